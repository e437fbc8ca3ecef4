// The store on the main roads: a year's summary over a shared folder of three
// Macs (against merely reading the same files' bytes), a week's summary in
// folders of a week's to eight years' days, recording one hour into a dense
// day, and refreshing three years of month roll-ups.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/AllocationCounter.hpp"
#include "Support/BenchFolder.hpp"
#include "Support/DenseDay.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using SteadyClock = std::chrono::steady_clock;

/// Writes without flushing to disk: a temporary file renamed over the target.
/// It lets a benchmark tell the store's own work from the flush.
class NoFlushFileSystem : public FileSystem {
public:
    void writeAtomically(const fs::path& path, std::string_view bytes) const override {
        fs::path temporary = path;
        temporary += ".tmp-bench";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        fs::rename(temporary, path);
    }
    void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                std::string_view bytes) const override {
        writeAtomically(root / below, bytes);
    }
};

/// Reads the real files and drops every write: what is left of `Store::add`
/// is the library's own work (listing, reading, parsing, merging, rendering).
class DroppedWriteFileSystem : public FileSystem {
public:
    void writeAtomically(const fs::path&, std::string_view bytes) const override {
        benchmark::DoNotOptimize(bytes.data());
    }
    void writeAtomicallyBeneath(const fs::path&, const fs::path&, std::string_view bytes) const override {
        benchmark::DoNotOptimize(bytes.data());
    }
};

void writePlain(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

Store::Services utcServices(const FileSystem& files = FileSystem::real()) {
    Store::Services services;
    services.files = &files;
    services.calendar = Calendar::utc();
    return services;
}

const Day yearEnd{2025, 12, 31};

/// A shared folder of three Macs, each with a dense day file on each of the
/// 365 days ending on `yearEnd`, and the paths of all those files.
struct SharedYear {
    BenchFolder folder;
    std::vector<fs::path> files;

    SharedYear() {
        const char* macs[] = {"Ann", "Bob", "Cy"};
        std::uint64_t seed = 1;
        for (const char* mac : macs) {
            writePlain(folder.path() / mac / ".quorl-mac", "{\"id\": \"bench\", \"name\": \"bench\"}\n");
            for (std::int64_t offset = 0; offset < 365; ++offset) {
                Day day = yearEnd.adding(-offset, Calendar::utc());
                fs::path path = folder.path() / mac / "days" / (day.description() + ".org");
                writePlain(path, bench::denseDay(seed++).text(FileFormat::org, day));
                files.push_back(path);
            }
        }
    }

    static const SharedYear& get() {
        static const SharedYear year;
        return year;
    }
};

double readAllBytesSeconds(const std::vector<fs::path>& files, std::int64_t* bytes = nullptr) {
    const auto start = SteadyClock::now();
    std::int64_t total = 0;
    for (const fs::path& path : files)
        total += static_cast<std::int64_t>(FileSystem::real().readBytes(path).size());
    if (bytes != nullptr) *bytes = total;
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// The smallest of `values`, which must not be empty.
double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void BM_ReadYearBytes(benchmark::State& state) {
    const SharedYear& year = SharedYear::get();
    std::int64_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(readAllBytesSeconds(year.files, &bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["files"] = static_cast<double>(year.files.size());
}
BENCHMARK(BM_ReadYearBytes)->Unit(benchmark::kMillisecond);

/// The year's summary against the raw read of the same files, measured in
/// turns within each iteration so that both see the same load on the
/// machine: `x_read_bytes` is the ratio of the fastest summary to the fastest
/// read, `x_read_bytes_median` the median of the iterations' own ratios.
void BM_StoreSummaryYear(benchmark::State& state) {
    const SharedYear& year = SharedYear::get();
    const Store store(year.folder.path(), FileFormat::org, "Ann", utcServices());
    benchmark::DoNotOptimize(store.summary(365, yearEnd));
    std::vector<double> summaries;
    std::vector<double> reads;
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        const double bytesSeconds = readAllBytesSeconds(year.files);
        state.ResumeTiming();
        const auto start = SteadyClock::now();
        Summary summary = store.summary(365, yearEnd);
        const double summarySeconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        benchmark::DoNotOptimize(summary);
        summaries.push_back(summarySeconds);
        reads.push_back(bytesSeconds);
        ratios.push_back(summarySeconds / bytesSeconds);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["summary_ms"] = fastest(summaries) * 1000;
    state.counters["read_bytes_ms"] = fastest(reads) * 1000;
    state.counters["x_read_bytes"] = fastest(summaries) / fastest(reads);
    state.counters["x_read_bytes_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StoreSummaryYear)->Unit(benchmark::kMillisecond)->Iterations(15);

/// A folder of one Mac with a day file (a working day of some 40 keys an
/// hour) on each of the `days` days ending on `yearEnd`, made once per size.
const BenchFolder& daysFolder(std::int64_t days) {
    static std::map<std::int64_t, std::unique_ptr<BenchFolder>> made;
    auto& folder = made[days];
    if (folder) return *folder;
    folder = std::make_unique<BenchFolder>();
    DayFile file;
    for (std::int64_t hour = 8; hour < 18; ++hour) {
        for (std::uint16_t code = 0; code < 40; ++code) file.tally.add(code, hour, 3 + code % 11);
        file.tally.add(Tally::Chord{Modifiers::command, 8}, hour, 4);
        file.tally.add(Tally::MouseHour{40, 2, 0, 60, 9000}, hour);
    }
    file.peakPerMinute = 300;
    for (std::int64_t offset = 0; offset < days; ++offset) {
        const Day day = yearEnd.adding(-offset, Calendar::utc());
        writePlain(folder->path() / "days" / (day.description() + ".org"), file.text(FileFormat::org, day));
    }
    return *folder;
}

/// A week's summary, as the snapshot builder asks for it every hour, in a
/// folder of 7, 1,000 and 3,000 days: it should cost what the week does.
void BM_StoreSummaryWeek(benchmark::State& state) {
    const Store store(daysFolder(state.range(0)).path(), FileFormat::org, std::nullopt, utcServices());
    for (auto _ : state) benchmark::DoNotOptimize(store.summary(7, yearEnd));
    state.counters["folder_days"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StoreSummaryWeek)->Arg(7)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

/// Both ways of finding the copies, over periods of a week to a year in a
/// young and an old folder: where looking names up stops paying.
void BM_StoreSummaryByWay(benchmark::State& state) {
    const Store store(daysFolder(state.range(0)).path(), FileFormat::org, std::nullopt, utcServices());
    const auto lookup = state.range(2) == 0 ? Store::DayLookup::listing : Store::DayLookup::names;
    for (auto _ : state) benchmark::DoNotOptimize(store.summary(state.range(1), yearEnd, lookup));
    state.SetLabel(lookup == Store::DayLookup::listing ? "listing" : "names");
}
BENCHMARK(BM_StoreSummaryByWay)
    ->ArgsProduct({{7, 3000}, {7, 30, 60, 120, 365}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

/// Which heap an add benchmark runs with: the kept one of `bench::keepHeap`,
/// which shows the store's own work, or the default allocator's, whose
/// trimming and page faults a host pays on every add.
enum class Heap { kept, standard };

/// Counts the file-system lookups a call makes besides its reads and writes:
/// every existence, folder, link and presence test, examination, listing
/// and folder creation (a write beneath the data folder walks to its folder
/// itself). Every operation goes to `inner`, so that its writes are its own.
class CountingFileSystem : public FileSystem {
public:
    explicit CountingFileSystem(const FileSystem& inner) : inner_(&inner) {}
    bool exists(const fs::path& path) const override { return look(), inner_->exists(path); }
    bool isDirectory(const fs::path& path) const override { return look(), inner_->isDirectory(path); }
    bool isPresent(const fs::path& path) const override { return look(), inner_->isPresent(path); }
    bool isSymbolicLink(const fs::path& path) const override { return look(), inner_->isSymbolicLink(path); }
    std::optional<fs::file_time_type> modificationTime(const fs::path& path) const override {
        return look(), inner_->modificationTime(path);
    }
    std::vector<std::string> entries(const fs::path& folder) const override {
        return look(), inner_->entries(folder);
    }
    fs::path realPath(const fs::path& path) const override { return look(), inner_->realPath(path); }
    void createDirectories(const fs::path& folder) const override {
        look();
        inner_->createDirectories(folder);
    }
    void createDirectory(const fs::path& folder) const override {
        look();
        inner_->createDirectory(folder);
    }
    void createDirectoriesBeneath(const fs::path& root, const fs::path& below) const override {
        look();
        inner_->createDirectoriesBeneath(root, below);
    }
    void createDirectoryBeneath(const fs::path& root, const fs::path& below) const override {
        look();
        inner_->createDirectoryBeneath(root, below);
    }
    void readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const override {
        inner_->readBytes(path, bytes, limit);
    }
    void writeAtomically(const fs::path& path, std::string_view bytes) const override {
        inner_->writeAtomically(path, bytes);
    }
    void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                std::string_view bytes) const override {
        inner_->writeAtomicallyBeneath(root, below, bytes);
    }
    void move(const fs::path& from, const fs::path& to) const override { inner_->move(from, to); }
    void moveBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const override {
        inner_->moveBeneath(root, from, to);
    }
    void linkOrCopy(const fs::path& from, const fs::path& to) const override { inner_->linkOrCopy(from, to); }
    void linkOrCopyBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const override {
        inner_->linkOrCopyBeneath(root, from, to);
    }
    void copy(const fs::path& from, const fs::path& to) const override { inner_->copy(from, to); }
    void copyBeneath(const fs::path& from, const fs::path& root, const fs::path& to) const override {
        inner_->copyBeneath(from, root, to);
    }
    void remove(const fs::path& path) const override { inner_->remove(path); }
    void removeBeneath(const fs::path& root, const fs::path& below) const override {
        inner_->removeBeneath(root, below);
    }
    void removeTree(const fs::path& path) const override { inner_->removeTree(path); }
    void removeTreeBeneath(const fs::path& root, const fs::path& below) const override {
        inner_->removeTreeBeneath(root, below);
    }
    void syncFolder(const fs::path& folder) const override { inner_->syncFolder(folder); }
    mutable std::int64_t lookups = 0;

private:
    void look() const { ++lookups; }
    const FileSystem* inner_;
};

void addHour(benchmark::State& state, const FileSystem& inner, Heap heap = Heap::kept) {
    if (heap == Heap::kept) {
        bench::keepHeap();
    } else if (bench::heapKept()) {
        state.SkipWithError("the heap was kept by an earlier benchmark: run this one alone");
        return;
    }
    const CountingFileSystem files(inner);
    BenchFolder folder;
    const Store store(folder.path(), FileFormat::org, "Desk", utcServices(files));
    const Day day{2025, 6, 1};
    Store(folder.path(), FileFormat::org, "Desk", utcServices()).write(bench::denseDay(7), day);
    Tally hour;
    for (std::uint16_t code = 0; code < 60; ++code) hour.add(code, 14, code + 1);
    hour.add(Tally::Chord{Modifiers::command, 8}, 14, 3);
    hour.add(Tally::MouseHour{10, 2, 0, 40, 9000}, 14);
    files.lookups = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.add(hour, 120, 0, std::string("macbook-ansi"), std::nullopt, day));
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(store.url(day)));
    state.counters["lookups_per_add"] =
        static_cast<double>(files.lookups) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Run alone (--benchmark_filter=DefaultHeap), before any benchmark keeps the heap.
void BM_StoreAddHourOwnWorkDefaultHeap(benchmark::State& state) {
    static const DroppedWriteFileSystem files;
    addHour(state, files, Heap::standard);
}
BENCHMARK(BM_StoreAddHourOwnWorkDefaultHeap)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum);

void BM_StoreAddHourDefaultHeap(benchmark::State& state) {
    addHour(state, FileSystem::real(), Heap::standard);
}
BENCHMARK(BM_StoreAddHourDefaultHeap)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

void BM_StoreAddHour(benchmark::State& state) {
    addHour(state, FileSystem::real());
}
BENCHMARK(BM_StoreAddHour)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

void BM_StoreAddHourWithoutFlush(benchmark::State& state) {
    static const NoFlushFileSystem files;
    addHour(state, files);
}
BENCHMARK(BM_StoreAddHourWithoutFlush)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

void BM_StoreAddHourOwnWork(benchmark::State& state) {
    static const DroppedWriteFileSystem files;
    addHour(state, files);
}
BENCHMARK(BM_StoreAddHourOwnWork)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);

/// One unshared folder with a dense day file on every day of 2023 to 2025.
struct ThreeYears {
    BenchFolder folder;
    std::size_t days = 0;
    ThreeYears() {
        for (Day day{2023, 1, 1}; day <= yearEnd; day = day.adding(1, Calendar::utc())) {
            writePlain(folder.path() / "days" / (day.description() + ".org"),
                       bench::denseDay(++days).text(FileFormat::org, day));
        }
    }
    static const ThreeYears& get() {
        static const ThreeYears years;
        return years;
    }
};

const Day afterThreeYears{2026, 1, 1};

void BM_RefreshRollupsFromScratch(benchmark::State& state) {
    const ThreeYears& years = ThreeYears::get();
    const Store store(years.folder.path(), FileFormat::org, std::nullopt, utcServices());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(years.folder.path() / "months");
        state.ResumeTiming();
        store.refreshRollups(afterThreeYears);
    }
    state.counters["days"] = static_cast<double>(years.days);
}
BENCHMARK(BM_RefreshRollupsFromScratch)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RefreshRollupsCurrent(benchmark::State& state) {
    const ThreeYears& years = ThreeYears::get();
    const Store store(years.folder.path(), FileFormat::org, std::nullopt, utcServices());
    store.refreshRollups(afterThreeYears);
    for (auto _ : state) store.refreshRollups(afterThreeYears);
    state.counters["days"] = static_cast<double>(years.days);
}
BENCHMARK(BM_RefreshRollupsCurrent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorl
