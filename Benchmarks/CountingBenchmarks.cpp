#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Counter.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/TextTable.hpp"
#include "Support/AllocationCounter.hpp"
#include "Support/DenseDay.hpp"

namespace quorl {
namespace {

void BM_CounterPress(benchmark::State& state) {
    Counter counter;
    std::uint16_t code = 0;
    auto before = bench::allocations();
    for (auto _ : state) {
        counter.press(code, (code & 8) != 0 ? Modifiers::command : Modifiers{});
        code = static_cast<std::uint16_t>((code + 7) & 127);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(bench::allocations() - before);
    benchmark::DoNotOptimize(counter.pending());
}
BENCHMARK(BM_CounterPress);

void BM_CounterMoved(benchmark::State& state) {
    Counter counter;
    double distance = 0.5;
    auto before = bench::allocations();
    for (auto _ : state) {
        counter.moved(distance);
        distance = distance < 100 ? distance + 1.25 : 0.5;
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(bench::allocations() - before);
}
BENCHMARK(BM_CounterMoved);

void BM_CounterClickScrollCloseMinute(benchmark::State& state) {
    Counter counter;
    auto before = bench::allocations();
    for (auto _ : state) {
        counter.click(Counter::Button::left);
        counter.scroll();
        counter.closeMinute();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(bench::allocations() - before);
}
BENCHMARK(BM_CounterClickScrollCloseMinute);

void BM_DayFileRead(benchmark::State& state) {
    bench::keepHeap();
    auto text = bench::denseDay().text(FileFormat::org, Day{2026, 3, 5});
    for (auto _ : state) benchmark::DoNotOptimize(DayFile::fromText(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DayFileRead);

/// The line endings a day file may come with; "mixed" takes them in turn.
struct LineEnding {
    std::string_view name;
    std::string_view bytes;
};
constexpr std::array<LineEnding, 8> lineEndings{{{"LF", "\n"},
                                                 {"CRLF", "\r\n"},
                                                 {"CR", "\r"},
                                                 {"VT", "\v"},
                                                 {"FF", "\f"},
                                                 {"NEL", "\u0085"},
                                                 {"LS", "\u2028"},
                                                 {"PS", "\u2029"}}};

/// An Org day file of at least 4 MiB (7,000 key codes in each hour besides
/// the dense day's chords and mouse rows), its line feeds replaced by the
/// line ending at `index` of `lineEndings`, or by all of them in turn when
/// `index` is past the last.
std::string largeDay(std::size_t index) {
    DayFile file = bench::denseDay();
    std::uint64_t state = 7;
    for (std::int64_t hour = 0; hour < Tally::hours; ++hour) {
        for (std::uint16_t code = 100; code < 7000; ++code) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            file.tally.add(code, hour, static_cast<std::int64_t>((state >> 33) % 5000) + 1);
        }
    }
    const std::string lf = file.text(FileFormat::org, Day{2026, 3, 5});
    std::string out;
    out.reserve(lf.size() * 3);
    std::size_t line = 0;
    for (char c : lf) {
        if (c != '\n') {
            out += c;
            continue;
        }
        out += lineEndings[index < lineEndings.size() ? index : line++ % lineEndings.size()].bytes;
    }
    return out;
}

/// Reads the large day with the line ending of the benchmark's argument
/// through `read`: every ending should read about as fast as line feeds.
template <class Read>
void readLargeDay(benchmark::State& state, Read read) {
    bench::keepHeap();
    const auto index = static_cast<std::size_t>(state.range(0));
    const std::string text = largeDay(index);
    for (auto _ : state) benchmark::DoNotOptimize(read(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.SetLabel(std::string(index < lineEndings.size() ? lineEndings[index].name : "mixed"));
}

/// The day-file reader (a day of the store).
void BM_LargeDayFileReadLineEnding(benchmark::State& state) {
    readLargeDay(state, [](const std::string& text) { return DayFile::fromText(text); });
}
BENCHMARK(BM_LargeDayFileReadLineEnding)
    ->DenseRange(0, static_cast<int>(lineEndings.size()))
    ->Unit(benchmark::kMillisecond);

/// The general table reader of every other data file.
void BM_LargeDaySectionsLineEnding(benchmark::State& state) {
    readLargeDay(state, [](const std::string& text) { return TextTable::sections(text); });
}
BENCHMARK(BM_LargeDaySectionsLineEnding)
    ->DenseRange(0, static_cast<int>(lineEndings.size()))
    ->Unit(benchmark::kMillisecond);

void BM_DayFileWrite(benchmark::State& state) {
    // Each call returns a fresh buffer of about 80 KB; without keepHeap the
    // allocator gives the freed top of its heap back to the system after every
    // call and faults it in again on the next, which is not the writer's work.
    bench::keepHeap();
    auto file = bench::denseDay();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = file.text(FileFormat::markdown, Day{2026, 3, 5});
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DayFileWrite);

void BM_TallyMergeYear(benchmark::State& state) {
    std::vector<Tally> days;
    for (std::uint64_t i = 0; i < 365; ++i) days.push_back(bench::denseDay(i + 1).tally);
    for (auto _ : state) {
        Tally year;
        for (const auto& day : days) year.merge(day);
        benchmark::DoNotOptimize(year);
    }
}
BENCHMARK(BM_TallyMergeYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorl
