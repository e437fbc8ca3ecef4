#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "QuorlWidgets/Provider.hpp"
#include "Support/SnapshotInputs.hpp"

namespace quorl {
namespace {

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
    WidgetSnapshot::write(bench::SnapshotInputs().build().data(), location);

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
