// The widget host's costs: the whole gallery as render-all makes it (every
// picture drawn, encoded and written, side by side on the machine's cores),
// and the PNG encoding of one drawn picture.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/SampleSnapshot.hpp"
#include "Support/TempFolder.hpp"

namespace {

using namespace quorl;
using namespace quorl::kit;

// Today on the full-size board: the largest heat board of the built-in ones.
widgets::Entry fullBoardDay() {
    return widgets::Entry{Instant{}, test::sampleSnapshot("mac-full-ansi")};
}

void RenderAllGalleryAtScale2(benchmark::State& state) {
    const auto bundle = test::sampleBundle(fullBoardDay(), Locale{"en_US"});
    test::TempFolder folder;
    for (auto _ : state) {
        std::ostringstream out, errors;
        const int status = WidgetBundle::run(bundle, {"render-all", folder.path().string()}, {}, out, errors);
        if (status != 0) state.SkipWithError(errors.str().c_str());
    }
}
BENCHMARK(RenderAllGalleryAtScale2)->Unit(benchmark::kMillisecond)->UseRealTime();

void EncodeHeatmapPNGAtScale2(benchmark::State& state) {
    const View view = widgets::wrapContent(widgets::heatmapContent(fullBoardDay()));
    const render::Raster raster =
        render::raster(renderWidget(view, WidgetFamily::systemLarge, EnvironmentValues{}), 2);
    for (auto _ : state) benchmark::DoNotOptimize(render::png(raster));
}
BENCHMARK(EncodeHeatmapPNGAtScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
