// The first refresh of month roll-ups, in a folder of day files without any
// roll-up yet: 10,000 and 100,000 days (some 27 and 274 years). Each folder is
// made once and reused, its "months" folder removed before each refresh. The
// roll-ups are written without flushing to disk, so that the time is the
// store's own work; "seconds_per_day" stays the same from one size to the next
// while the refresh grows linearly with the days.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/BenchFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;

/// Writes without flushing to disk: a temporary file renamed over the target.
class NoFlushFileSystem : public FileSystem {
public:
    void writeAtomically(const fs::path& path, std::string_view bytes) const override {
        fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp-bench");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        fs::rename(temporary, path);
    }
};

/// A working day: eight hours of twenty keys, a few chords and clicks (about 2 KB as a day file).
DayFile workingDay(std::int64_t seed) {
    DayFile file;
    for (std::int64_t hour = 9; hour < 17; ++hour) {
        for (std::uint16_t code = 0; code < 20; ++code)
            file.tally.add(code, hour, (seed + code + hour) % 90 + 1);
        file.tally.add(Tally::Chord{Modifiers::command, static_cast<std::uint16_t>(hour)}, hour,
                       seed % 7 + 1);
        file.tally.add(Tally::MouseHour{seed % 40 + 1, 2, 0, 30, 9000}, hour);
    }
    file.peakPerMinute = 180 + seed % 60;
    return file;
}

const Day firstDay{1900, 1, 1};

/// An unshared folder with a day file on each of `count` days from `firstDay`,
/// written plainly once, and the day after the last.
struct DayFolder {
    BenchFolder folder;
    Day today = firstDay;
    explicit DayFolder(std::int64_t count) {
        const fs::path days = folder.path() / "days";
        fs::create_directories(days);
        for (std::int64_t i = 0; i < count; ++i, today = today.adding(1, Calendar::utc())) {
            const std::string text = workingDay(i).text(FileFormat::org, today);
            std::ofstream out(days / (today.description() + ".org"), std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }
    static const DayFolder& of(std::int64_t count) {
        static std::map<std::int64_t, std::unique_ptr<DayFolder>> made;
        auto& folder = made[count];
        if (!folder) folder = std::make_unique<DayFolder>(count);
        return *folder;
    }
};

void BM_FirstRefreshRollups(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const DayFolder& folder = DayFolder::of(count);
    static const NoFlushFileSystem files;
    Store::Services services;
    services.files = &files;
    services.calendar = Calendar::utc();
    const Store store(folder.folder.path(), FileFormat::org, std::nullopt, services);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder.folder.path() / "months");
        state.ResumeTiming();
        store.refreshRollups(folder.today);
    }
    state.counters["days"] = static_cast<double>(count);
    state.counters["seconds_per_day"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_FirstRefreshRollups)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace quorl
