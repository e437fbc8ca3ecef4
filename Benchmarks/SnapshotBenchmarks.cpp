#include <benchmark/benchmark.h>

#include <string>

#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "Support/SnapshotInputs.hpp"

namespace quorl {
namespace {

using bench::SnapshotInputs;

void BM_WidgetSnapshotBuild(benchmark::State& state) {
    const SnapshotInputs inputs;
    for (auto _ : state) {
        WidgetSnapshot snapshot = inputs.build();
        benchmark::DoNotOptimize(snapshot.heat.data());
    }
    state.counters["keys"] = static_cast<double>(inputs.board.keys.size());
}
BENCHMARK(BM_WidgetSnapshotBuild)->Unit(benchmark::kMicrosecond);

void BM_WidgetSnapshotEncode(benchmark::State& state) {
    const WidgetSnapshot snapshot = SnapshotInputs().build();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string data = snapshot.data();
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WidgetSnapshotEncode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorl
