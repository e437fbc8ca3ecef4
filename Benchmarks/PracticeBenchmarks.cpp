// Lessons on the main roads: the worst lesson the rules allow (the longest
// length, a rare focus letter among few open letters, on the largest model),
// a letter-model cache hit and miss, the first lesson of each language in a
// process, and key-click synthesis against the sounds' own playing time; the
// practice record over three years of days; the letters of a very long
// practise line.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/KeySound.hpp"
#include "QuorlCore/Practice/LetterModel.hpp"
#include "QuorlCore/Practice/PracticeRecord.hpp"
#include "QuorlCore/Practice/PracticeRequest.hpp"
#include "QuorlCore/Practice/PracticeRules.hpp"

namespace quorl {
namespace {

constexpr std::int64_t longestLesson = 200;

/// The largest shipped model (most contexts and entries).
std::shared_ptr<const LetterModel> largestModel() {
    std::shared_ptr<const LetterModel> largest;
    std::size_t size = 0;
    for (const std::string& code : LetterModel::available()) {
        auto model = LetterModel::load(code);
        std::size_t entries = 0;
        for (const auto& [context, nexts] : model->transitions()) entries += nexts.size();
        if (entries > size) {
            size = entries;
            largest = model;
        }
    }
    return largest;
}

/// The first six letters and the rarest one, which is the focus.
void worstLesson(benchmark::State& state) {
    auto model = largestModel();
    const auto& order = model->order();
    std::set<std::string> open(order.begin(), order.begin() + 6);
    const std::string focus = order.back();
    open.insert(focus);
    std::uint64_t seed = 0;
    std::size_t words = 0;
    for (auto _ : state) {
        SeededRandom rng(seed++);
        auto lesson = model->lesson(open, focus, longestLesson, rng);
        words += lesson.size();
        benchmark::DoNotOptimize(lesson);
    }
    state.SetLabel(model->language() + ", focus " + focus);
    state.counters["words"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kAvgIterations);
}
BENCHMARK(worstLesson)->Unit(benchmark::kMillisecond);

/// A focus that no word can hold: every word is rejected until count × 30 attempts.
void lessonWithUnreachableFocus(benchmark::State& state) {
    auto model = largestModel();
    const auto& order = model->order();
    const std::set<std::string> open(order.begin(), order.begin() + 6);
    std::uint64_t seed = 0;
    for (auto _ : state) {
        SeededRandom rng(seed++);
        benchmark::DoNotOptimize(model->lesson(open, order.back(), longestLesson, rng));
    }
    state.SetLabel(model->language());
}
BENCHMARK(lessonWithUnreachableFocus)->Unit(benchmark::kMillisecond);

void modelCacheHit(benchmark::State& state) {
    benchmark::DoNotOptimize(LetterModel::load("uk"));
    for (auto _ : state) benchmark::DoNotOptimize(LetterModel::load("uk"));
}
BENCHMARK(modelCacheHit);

/// A miss: reading and indexing the largest model file.
void modelCacheMiss(benchmark::State& state) {
    for (auto _ : state) {
        LetterModelCache cache(ResourceBundle::located());
        benchmark::DoNotOptimize(cache.load("uk"));
    }
}
BENCHMARK(modelCacheMiss)->Unit(benchmark::kMillisecond);

/// The first lesson of `language` with nothing cached: the bundle located,
/// the model read into an empty cache, then the opening lesson (the letters
/// the rules open first, the last of them the focus, the usual length).
/// Gives the seconds it took.
double timedFirstLesson(std::string_view language) {
    const auto start = std::chrono::steady_clock::now();
    LetterModelCache cache(ResourceBundle::located());
    const auto model = cache.load(language);
    const auto& order = model->order();
    const auto opened = static_cast<std::ptrdiff_t>(PracticeRules().start);
    const std::set<std::string> open(order.begin(), order.begin() + opened);
    SeededRandom rng(1);
    benchmark::DoNotOptimize(model->lesson(open, order[opened - 1], LessonLength::usual, rng));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The first lesson of each shipped language, every cache cleared before each one.
void firstLesson(benchmark::State& state) {
    const std::string_view language = Words::supportedLocales[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) state.SetIterationTime(timedFirstLesson(language));
    state.SetLabel(std::string(language));
}
BENCHMARK(firstLesson)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The same in a process forked for each lesson, whose heap starts out as
/// the parent's (run it alone for a parent that has read no model yet).
void firstLessonInNewProcess(benchmark::State& state) {
    const std::string_view language = Words::supportedLocales[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const double seconds = timedFirstLesson(language);
            const bool written = ::write(ends[1], &seconds, sizeof seconds) == sizeof seconds;
            ::_exit(written ? 0 : 1);
        }
        ::close(ends[1]);
        double seconds = 0;
        const bool read = child > 0 && ::read(ends[0], &seconds, sizeof seconds) == sizeof seconds;
        ::close(ends[0]);
        if (child > 0) ::waitpid(child, nullptr, 0);
        if (!read) {
            state.SkipWithError("the child gave no time");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(std::string(language));
}
BENCHMARK(firstLessonInNewProcess)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

/// One synthesised sound per style and kind. "realtime" is playing time over
/// synthesis time: how many times faster than it plays a sound is made.
void synthesis(benchmark::State& state) {
    const KeySound::Style style = KeySound::Style::allCases[static_cast<std::size_t>(state.range(0))];
    const auto kind = state.range(1) == 0 ? KeySound::Kind::right : KeySound::Kind::wrong;
    std::size_t samples = 0;
    for (auto _ : state) {
        auto buffer = KeySound::samples(kind, 0, 1.0F, style);
        samples = buffer.size();
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(samples) * state.iterations());
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(samples) / KeySound::sampleRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(std::string(style.rawValue()) + (kind == KeySound::Kind::right ? " right" : " wrong"));
}
BENCHMARK(synthesis)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMicrosecond);

/// Three years of daily practice on three Macs, merged by day as the store
/// gives it: 30 letters a day on two layouts. Reading the files is not included.
void practiceRecord(benchmark::State& state) {
    const Calendar calendar = Calendar::utc();
    const Day today{2026, 9, 20};
    std::map<Day, PracticeDay> days;
    const std::string letters = "etaoinshrdlcumwfgypbvkjxqz";
    for (std::int64_t back = 0; back < 3 * 365; ++back) {
        PracticeDay merged;
        for (int mac = 0; mac < 3; ++mac) {
            PracticeDay day;
            day.seconds = 200 + (back * 7 + mac) % 300;
            day.lessons = 2;
            day.layout = mac == 0 ? "qwerty" : "colemak";
            day.best = 30 + (back + mac) % 40;
            for (std::size_t i = 0; i < letters.size(); ++i) {
                const auto n = static_cast<std::int64_t>(20 + (i * 13 + static_cast<std::size_t>(back)) % 50);
                day.letters[std::string(1, letters[i])] = LetterStats{n, n / 10, n, n * 250, 1};
            }
            merged.merge(day);
        }
        days[today.adding(-back, calendar)] = std::move(merged);
    }
    for (auto _ : state) benchmark::DoNotOptimize(PracticeRecord(days, today, 300, calendar));
    state.SetLabel(std::to_string(days.size()) + " days");
}
BENCHMARK(practiceRecord)->Unit(benchmark::kMicrosecond);

/// A practise line of 35,000 distinct letters (CJK ideographs and Hangul
/// syllables, one each), as a model's reply or a practice link may hold.
void practiseLineOfDistinctLetters(benchmark::State& state) {
    constexpr std::size_t count = 35'000;
    std::string line = "Practise: ";
    std::size_t letters = 0;
    for (const auto& [first, last] : {std::pair{U'\u4E00', U'\u9FFF'}, std::pair{U'\uAC00', U'\uD7A3'},
                                      std::pair{U'\u3400', U'\u4DBF'}}) {
        for (char32_t c = first; c <= last && letters < count; ++c) {
            if (!text::isAlphabetic(c)) continue;
            if (letters++ > 0) line += ", ";
            line += text::encode(c);
        }
    }
    std::size_t taken = 0;
    for (auto _ : state) {
        auto result = PracticeRequest::letters(line);
        taken = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["letters"] = static_cast<double>(taken);
    state.counters["line_bytes"] = static_cast<double>(line.size());
}
BENCHMARK(practiseLineOfDistinctLetters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorl
