#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "Support/LargestBoard.hpp"

namespace quorl {
namespace {

// Reading the shipped catalog, resolving every layout's legends and
// validating the whole set, as the host does when it opens its settings.
void BM_CatalogBundledLegendsProblems(benchmark::State& state) {
    for (auto _ : state) {
        Catalog catalog = Catalog::bundled();
        std::size_t entries = 0;
        for (const Layout& layout : catalog.layouts()) entries += catalog.legends(layout.id).size();
        auto problems = catalog.problems();
        benchmark::DoNotOptimize(entries);
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_CatalogBundledLegendsProblems)->Unit(benchmark::kMillisecond);

void BM_CatalogProblems(benchmark::State& state) {
    const Catalog catalog = Catalog::bundled();
    for (auto _ : state) {
        auto problems = catalog.problems();
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_CatalogProblems)->Unit(benchmark::kMicrosecond);

using bench::largestBoard;

// A heatmap of a busy period (every counted key code pressed) on the largest
// board, with the top-ten list and the bounds the widget snapshot stores.
void BM_HeatmapTopBounds(benchmark::State& state) {
    const Catalog catalog = Catalog::bundled();
    const Board board = largestBoard(catalog);
    const Legends legends = catalog.legends("qwerty");
    std::map<std::uint16_t, std::int64_t> counts;
    for (std::uint16_t code = 0; code < 128; ++code) counts[code] = 1 + (code * 7919) % 5000;
    for (auto _ : state) {
        Heatmap heatmap(board, legends, counts, {});
        auto top = heatmap.top(10);
        auto bounds = board.bounds();
        benchmark::DoNotOptimize(top.data());
        benchmark::DoNotOptimize(bounds);
    }
    state.counters["keys"] = static_cast<double>(board.keys.size());
}
BENCHMARK(BM_HeatmapTopBounds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorl
