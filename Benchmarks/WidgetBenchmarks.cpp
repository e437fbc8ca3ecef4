#include <benchmark/benchmark.h>

#include <map>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "QuorlWidgets/Provider.hpp"
#include "Support/DenseDay.hpp"
#include "Support/LargestBoard.hpp"

#include <stdlib.h>

namespace quorl {
namespace {

const Day today{2026, 9, 20};

// The host's inputs for one snapshot: a dense day, a summary of seven dense
// days ending on it, and that day's heatmap on the full-size board.
struct Inputs {
    DayFile day = bench::denseDay();
    Summary week;
    Board board;
    Heatmap heatmap;

    Inputs() {
        const Catalog catalog = Catalog::bundled();
        board = bench::largestBoard(catalog);
        for (std::uint64_t i = 0; i < 7; ++i) {
            week.add(today.adding(static_cast<std::int64_t>(i) - 6, Calendar::utc()), bench::denseDay(i + 1));
        }
        heatmap = Heatmap(board, catalog.legends("qwerty"), day.tally.byKey());
    }

    WidgetSnapshot build() const {
        return WidgetSnapshot::build(today, day.tally, 12, week, heatmap, board, Locale{"en_US"}, "en",
                                     Calendar::utc());
    }
};

void BM_WidgetSnapshotBuild(benchmark::State& state) {
    const Inputs inputs;
    for (auto _ : state) {
        WidgetSnapshot snapshot = inputs.build();
        benchmark::DoNotOptimize(snapshot.heat.data());
    }
    state.counters["keys"] = static_cast<double>(inputs.board.keys.size());
}
BENCHMARK(BM_WidgetSnapshotBuild)->Unit(benchmark::kMicrosecond);

void BM_WidgetSnapshotEncode(benchmark::State& state) {
    const WidgetSnapshot snapshot = Inputs().build();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string data = snapshot.data();
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WidgetSnapshotEncode)->Unit(benchmark::kMicrosecond);

// The provider's whole reading path: Info dictionary, location, file read,
// decoding and the freshness test, on a snapshot file of the full-size board.
void BM_ProviderRead(benchmark::State& state) {
    char pattern[] = "/tmp/quorl-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path home = pattern;
    const auto location = home / "Library/Application Support/Dorvane/widget.json";
    WidgetSnapshot::write(Inputs().build().data(), location);

    struct Home final : Environment {
        std::filesystem::path folder;
        std::filesystem::path homeDirectory() const override { return folder; }
    } environment;
    environment.folder = home;
    const FixedClock clock(*Calendar::utc().instant(DateParts{2026, 9, 20, 12, 0, 0, 0, 0}));
    widgets::Provider::Services services;
    services.environment = &environment;
    services.clock = &clock;
    services.calendar = Calendar::utc();
    services.infoDictionary = home / "Info.plist";
    for (auto _ : state) {
        auto snapshot = widgets::Provider::read(services);
        if (!snapshot) state.SkipWithError("no snapshot read");
        benchmark::DoNotOptimize(snapshot);
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProviderRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorl
