#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Assistant/ContainedFolder.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "Support/DenseDay.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

// A data folder shared by three Macs, each with three years of dense day
// files (about 100 KB each), made once per run and removed at exit.
struct SharedFolder {
    fs::path root = fs::temp_directory_path() / ("quorl-bench-assistant-" + std::to_string(::getpid()));
    std::vector<std::string> macs{"Studio", "Mini", "Air"};
    std::vector<fs::path> files;
    std::int64_t bytes = 0;

    SharedFolder() {
        fs::remove_all(root);
        const Calendar utc = Calendar::utc();
        std::vector<DayFile> variants;
        for (std::uint64_t seed = 1; seed <= 7; ++seed) variants.push_back(bench::denseDay(seed));
        for (const auto& mac : macs) {
            fs::create_directories(root / mac / "days");
            Day day{2023, 1, 1};
            for (int i = 0; i < 3 * 365; ++i, day = day.adding(1, utc)) {
                const std::string text =
                    variants[static_cast<std::size_t>(i) % variants.size()].text(FileFormat::org, day);
                const fs::path path = root / mac / "days" / (day.description() + ".org");
                FileSystem::real().writeAtomically(path, text);
                files.push_back(path);
                bytes += static_cast<std::int64_t>(text.size());
            }
        }
    }
    ~SharedFolder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const SharedFolder& sharedFolder() {
    static const SharedFolder folder;
    return folder;
}

// The floor: reading every day file's bytes once.
void BM_ReadEveryDayFile(benchmark::State& state) {
    const auto& folder = sharedFolder();
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const auto& path : folder.files)
            total += static_cast<std::int64_t>(FileSystem::real().readBytes(path).size());
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * folder.bytes);
}
BENCHMARK(BM_ReadEveryDayFile)->Unit(benchmark::kMillisecond);

// Searches over the whole folder: a text no file holds (every file read and
// scanned), a chord on many lines (the line cap reached in the first file,
// the rest only counted) and a text with a non-ASCII letter.
void BM_Search(benchmark::State& state, std::string query) {
    const auto& folder = sharedFolder();
    const AssistantTools tools(folder.root, folder.macs, std::nullopt, Day{2025, 12, 31}, {});
    std::size_t length = 0;
    for (auto _ : state) {
        auto output = tools.run("search", {{"query", query}});
        length = output.text.size();
        benchmark::DoNotOptimize(output);
    }
    state.SetBytesProcessed(state.iterations() * folder.bytes);
    state.counters["answer"] = static_cast<double>(length);
}
BENCHMARK_CAPTURE(BM_Search, nothing, std::string("zebra"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, chord, std::string("SHIFT+cmd"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, nonAscii, std::string("Straße"))->Unit(benchmark::kMillisecond);

// A data folder with one day file of 64 MB of table rows, far more than an
// answer can use: read_file and search read only as far as their bound.
struct LargeFileFolder {
    fs::path root = fs::temp_directory_path() / ("quorl-bench-assistant-large-" + std::to_string(::getpid()));

    LargeFileFolder() {
        fs::remove_all(root);
        fs::create_directories(root / "days");
        std::string rows;
        while (rows.size() < (std::size_t{64} << 20)) rows += "| 9 | shift+cmd | 1 | 4 |\n";
        FileSystem::real().writeAtomically(root / "days/2026-09-17.org", rows);
    }
    ~LargeFileFolder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_LargeFile(benchmark::State& state, std::string tool, AssistantTools::Arguments arguments) {
    static const LargeFileFolder folder;
    const AssistantTools tools(folder.root, {}, std::nullopt, Day{2026, 9, 20}, {});
    std::size_t length = 0;
    for (auto _ : state) {
        auto output = tools.run(tool, arguments);
        length = output.text.size();
        benchmark::DoNotOptimize(output);
    }
    state.counters["answer"] = static_cast<double>(length);
}
BENCHMARK_CAPTURE(BM_LargeFile, read, std::string("read_file"),
                  AssistantTools::Arguments{{"path", "days/2026-09-17.org"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeFile, search, std::string("search"),
                  AssistantTools::Arguments{{"query", "SHIFT+cmd"}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorl
