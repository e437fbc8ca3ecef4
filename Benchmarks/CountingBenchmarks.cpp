#include <benchmark/benchmark.h>

#include <vector>

#include "QuorlCore/Counting/Counter.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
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
