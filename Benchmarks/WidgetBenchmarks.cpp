// The widget kit's costs: laying a widget out into its display list against
// rendering that list, the heat board of the full-size board, and the whole
// gallery of the four widgets.

#include <benchmark/benchmark.h>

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

DisplayList hours() {
    return renderWidget(widgets::wrapContent(widgets::hoursContent(entry(), Locale{"en_US"})),
                        WidgetFamily::systemMedium, EnvironmentValues{});
}

DisplayList heatmap(WidgetFamily family) {
    return renderWidget(widgets::wrapContent(widgets::heatmapContent(entry())), family, EnvironmentValues{});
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
    const auto& e = entry();
    const std::pair<View (*)(const widgets::Entry&), std::vector<WidgetFamily>> kinds[] = {
        {widgets::todayContent, {WidgetFamily::systemSmall}},
        {[](const widgets::Entry& x) { return widgets::hoursContent(x, Locale{"en_US"}); },
         {WidgetFamily::systemMedium}},
        {widgets::heatmapContent, {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
        {widgets::weekContent, {WidgetFamily::systemSmall, WidgetFamily::systemMedium}}};
    for (auto _ : state) {
        for (const auto& [content, families] : kinds) {
            for (auto family : families) {
                for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                    for (auto mode :
                         {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant}) {
                        EnvironmentValues environment;
                        environment.colorScheme = scheme;
                        environment.renderingMode = mode;
                        const DisplayList list =
                            renderWidget(widgets::wrapContent(content(e)), family, environment);
                        benchmark::DoNotOptimize(render::png(list, 2));
                    }
                }
            }
        }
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
