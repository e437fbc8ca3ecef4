// The widget kit's costs: laying a widget out into its display list against
// rendering that list, the heat board of the full-size board, and the whole
// gallery of the four widgets.

#include <benchmark/benchmark.h>

#include <map>

#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/QuorlWidgets.hpp"
#include "QuorlWidgets/SampleSnapshot.hpp"

namespace {

using namespace quorl;
using namespace quorl::kit;

const widgets::Entry& entry() {
    static const widgets::Entry value{Instant{}, test::sampleSnapshot("mac-full-ansi")};
    return value;
}

// The views are built once (building reads the word tables from the
// resources); the benchmarks measure laying them out and drawing them.
const View& hoursView() {
    static const View view = widgets::wrapContent(widgets::hoursContent(entry(), Locale{"en_US"}));
    return view;
}

const View& heatmapView() {
    static const View view = widgets::wrapContent(widgets::heatmapContent(entry()));
    return view;
}

DisplayList hours() {
    return renderWidget(hoursView(), WidgetFamily::systemMedium, EnvironmentValues{});
}

DisplayList heatmap(WidgetFamily family) {
    return renderWidget(heatmapView(), family, EnvironmentValues{});
}

void LayoutHoursWidget(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hours());
}
BENCHMARK(LayoutHoursWidget)->Unit(benchmark::kMicrosecond);

void RenderHoursWidgetPNGAtScale2(benchmark::State& state) {
    const DisplayList list = hours();
    for (auto _ : state) benchmark::DoNotOptimize(render::png(list, 2));
}
BENCHMARK(RenderHoursWidgetPNGAtScale2)->Unit(benchmark::kMicrosecond);

void LayoutHeatmapFullBoardLarge(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(heatmap(WidgetFamily::systemLarge));
}
BENCHMARK(LayoutHeatmapFullBoardLarge)->Unit(benchmark::kMicrosecond);

void RenderHeatmapPNGAtScale2(benchmark::State& state) {
    const DisplayList list = heatmap(WidgetFamily::systemLarge);
    for (auto _ : state) benchmark::DoNotOptimize(render::png(list, 2));
}
BENCHMARK(RenderHeatmapPNGAtScale2)->Unit(benchmark::kMicrosecond);

// Every widget in every family, scheme and rendering mode: layout and PNG at scale 2.
void WholeGalleryPNG(benchmark::State& state) {
    for (auto _ : state) {
        test::forEachGalleryWidget(
            entry(), Locale{"en_US"},
            [](const std::string&, WidgetFamily, ColorScheme, RenderingMode, const DisplayList& list) {
                benchmark::DoNotOptimize(render::png(list, 2));
            });
    }
}
BENCHMARK(WholeGalleryPNG)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void RasterHeatmapAtScale2(benchmark::State& state) {
    const DisplayList list = heatmap(WidgetFamily::systemLarge);
    for (auto _ : state) benchmark::DoNotOptimize(render::raster(list, 2));
}
BENCHMARK(RasterHeatmapAtScale2)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {

// A week of `bars` days, labelled with the seven day names in turn.
const View& weekView(std::size_t bars) {
    static std::map<std::size_t, View> views;
    auto found = views.find(bars);
    if (found != views.end()) return found->second;
    WidgetSnapshot snapshot = test::sampleSnapshot("mac-full-ansi");
    const auto days = snapshot.week;
    snapshot.week.clear();
    for (std::size_t i = 0; i < bars; ++i) {
        auto bar = days[i % days.size()];
        bar.keystrokes = static_cast<std::int64_t>((i * 7919) % 10'000);
        bar.today = i + 1 == bars;
        snapshot.week.push_back(bar);
    }
    const widgets::Entry week{Instant{}, snapshot};
    return views.emplace(bars, widgets::wrapContent(widgets::weekContent(week))).first->second;
}

// Laying out and drawing the medium week to a PNG at scale 2: the work grows
// with the bars it draws, so 10,000 bars stay within a small multiple of 7.
void RenderWeekWithBars(benchmark::State& state) {
    const View& view = weekView(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            render::png(renderWidget(view, WidgetFamily::systemMedium, EnvironmentValues{}), 2));
}
BENCHMARK(RenderWeekWithBars)->Arg(7)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
