#include "QuorlCore/Practice/PracticeRules.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorl {
namespace {

constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();

/// Statistics of `timed` timed presses averaging `average` ms, with `misses` misses over `days` days.
LetterStats timedStats(std::int64_t timed, std::int64_t average, std::int64_t misses = 0,
                       std::int64_t days = 2) {
    return LetterStats{timed, misses, timed, timed * average, days};
}

const LetterStats learnedStats = timedStats(60, 300);

TEST(PracticeRulesTest, TargetsAndSpeeds) {
    EXPECT_EQ(PracticeRules().targetMilliseconds(), 342);
    EXPECT_EQ(PracticeRules(5).targetWPM, 10);
    EXPECT_EQ(PracticeRules(400).targetWPM, 150);
    PracticeRules sixty;
    sixty.targetWPM = 60;
    EXPECT_EQ(PracticeRules(60), sixty);
    EXPECT_EQ(PracticeRules::wpm(0), 0);
    EXPECT_EQ(PracticeRules::wpm(-3), 0);
    EXPECT_EQ(PracticeRules::wpm(200), 60);
    EXPECT_EQ(PracticeRules::wpm(maxCount), 0);  // no overflow of the product
    PracticeRules zero;
    zero.targetWPM = 0;
    EXPECT_EQ(zero.targetMilliseconds(), 12000);  // a target below 1 counts as 1
    EXPECT_EQ(PracticeRules::speedTag(45), 45);
    EXPECT_EQ(PracticeRules::speedTag(50), PracticeRules::customTag);
    EXPECT_EQ(PracticeRules::speed(60, 35), 60);
    EXPECT_EQ(PracticeRules::speed(0, 35), 50);
    EXPECT_EQ(PracticeRules::speed(0, 72), 72);
}

TEST(PracticeRulesTest, MarkAndLearned) {
    const PracticeRules rules;
    // 57 of 60 correct is exactly the target accuracy.
    const LetterStats atMark{57, 3, 60, 60 * 342, 2};
    EXPECT_TRUE(rules.meetsMark(atMark));
    EXPECT_TRUE(rules.learned(atMark));
    const LetterStats oneDay = timedStats(60, 341, 0, 1);
    EXPECT_TRUE(rules.meetsMark(oneDay));
    EXPECT_FALSE(rules.learned(oneDay));
    EXPECT_FALSE(rules.meetsMark(timedStats(60, 343)));
    EXPECT_FALSE(rules.meetsMark(timedStats(59, 100)));
    EXPECT_FALSE(rules.meetsMark(LetterStats{60, 4, 60, 60 * 300, 2}));
    EXPECT_TRUE(rules.calibrated(timedStats(60, 1000)));
    EXPECT_FALSE(rules.calibrated(timedStats(59, 1)));
}

TEST(PracticeRulesTest, Progress) {
    const PracticeRules rules;
    struct Case {
        const char* name;
        LetterStats stats;
        double progress;
    };
    const Case cases[] = {
        {"empty", {}, 0.0},
        {"half the samples at half the speed", timedStats(30, 684), 0.5},
        {"unlearned at full speed", timedStats(60, 100, 0, 1), 0.95},
        {"learned", learnedStats, 1.0},
        // Counts a sane file never holds stay inside 0...1.
        {"negative timed", {0, 0, -60, -60, 0}, 0.0},
        {"huge", {maxCount, 0, maxCount, maxCount, 1}, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(rules.progress(c.stats), c.progress);
    }
}

TEST(PracticeRulesTest, StateAndLevel) {
    const PracticeRules rules;
    const LetterStats slowRecent = timedStats(60, 500);
    EXPECT_EQ(rules.state(false, learnedStats, {}), LetterState::notStarted);
    EXPECT_EQ(rules.state(true, timedStats(10, 300), {}), LetterState::learning);
    EXPECT_EQ(rules.state(true, learnedStats, timedStats(59, 900)), LetterState::learned);
    EXPECT_EQ(rules.state(true, learnedStats, slowRecent), LetterState::slipping);
    EXPECT_EQ(rules.state(true, learnedStats, learnedStats), LetterState::learned);
    EXPECT_DOUBLE_EQ(rules.level(learnedStats, timedStats(10, 900)), 1.0);
    EXPECT_DOUBLE_EQ(rules.level(learnedStats, slowRecent), rules.progress(slowRecent));
    EXPECT_DOUBLE_EQ(rules.level(timedStats(30, 684), timedStats(10, 300)), 0.5);
    for (LetterState state :
         {LetterState::notStarted, LetterState::learning, LetterState::learned, LetterState::slipping}) {
        EXPECT_EQ(fromRawValue<LetterState>(rawValue(state)), state);
    }
    EXPECT_EQ(rawValue(LetterState::notStarted), "notStarted");
    EXPECT_FALSE(fromRawValue<LetterState>("Learned").has_value());
}

TEST(PracticeRulesTest, NeedsWorkPutsSlippingFirstThenMisses) {
    const PracticeRules rules;
    const std::vector<std::string> open{"a", "s", "d", "f", "j"};
    const LetterTable total{{"a", learnedStats}, {"s", learnedStats}};
    const LetterTable recent{{"a", timedStats(60, 300, 0)},  // fine
                             {"s", timedStats(60, 600, 0)},  // slipping, no misses
                             {"d", timedStats(5, 300, 2)},
                             {"f", timedStats(5, 300, 5)},
                             {"j", timedStats(5, 300, 2)}};
    using Work = PracticeRules::Work;
    EXPECT_EQ(rules.needsWork(open, total, recent, 10),
              (std::vector<Work>{{"s", 0, true}, {"f", 5, false}, {"d", 2, false}, {"j", 2, false}}));
    EXPECT_EQ(rules.needsWork(open, total, recent, 2), (std::vector<Work>{{"s", 0, true}, {"f", 5, false}}));
    EXPECT_TRUE(rules.needsWork(open, total, recent, 0).empty());
}

// Equal entries keep to the letter's first position in `open`: a letter given
// twice is listed twice, side by side, where it first stood.
TEST(PracticeRulesTest, NeedsWorkSortsByTheFirstPositionInOpen) {
    const PracticeRules rules;
    const LetterTable recent{{"a", timedStats(5, 300, 2)}, {"b", timedStats(5, 300, 2)}};
    using Work = PracticeRules::Work;
    const Work a{"a", 2, false};
    const Work b{"b", 2, false};
    struct Case {
        const char* why;
        std::vector<std::string> open;
        std::int64_t limit;
        std::vector<Work> expected;
    };
    const Case cases[] = {
        {"a, b, a", {"a", "b", "a"}, 10, {a, a, b}},
        {"b, a, b", {"b", "a", "b"}, 10, {b, b, a}},
        {"a, b, b, a", {"a", "b", "b", "a"}, 10, {a, a, b, b}},
        {"cut after the first two", {"a", "b", "a"}, 2, {a, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(rules.needsWork(c.open, {}, recent, c.limit), c.expected);
    }
    // The same letter in its two forms is one letter.
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    const LetterTable accented{{composed, timedStats(5, 300, 2)}, {"b", timedStats(5, 300, 2)}};
    EXPECT_EQ(rules.needsWork({composed, "b", decomposed}, {}, accented, 10),
              (std::vector<Work>{{composed, 2, false}, {composed, 2, false}, b}));
}

TEST(PracticeRulesTest, OpenLetters) {
    const PracticeRules rules;
    const std::vector<std::string> order{"e", "n", "i", "t", "r", "l", "s", "a"};
    const auto first = [&](std::size_t n) {
        return std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
    };
    LetterTable all;
    for (const auto& letter : order) all[letter] = learnedStats;
    LetterTable sixLearned;
    for (std::size_t i = 0; i < 6; ++i) sixLearned[order[i]] = learnedStats;
    EXPECT_EQ(rules.open(order, {}, std::nullopt, 0), first(6));
    EXPECT_EQ(rules.open(order, all, std::nullopt, 0), order);
    EXPECT_EQ(rules.open(order, {}, std::nullopt, 20), order);
    EXPECT_EQ(rules.open(order, {}, 2, 0), first(2));
    EXPECT_EQ(rules.open(order, {}, 2, 3), first(3));
    EXPECT_EQ(rules.open(order, sixLearned, std::nullopt, 0), first(7));
}

TEST(PracticeRulesTest, Focus) {
    const PracticeRules rules;
    EXPECT_EQ(rules.focus({}, {}), std::nullopt);
    EXPECT_EQ(rules.focus({"a", "b"}, {{"a", learnedStats}, {"b", learnedStats}}), "b");
    EXPECT_EQ(rules.focus({"a", "b"}, {{"a", timedStats(100, 900, 0, 1)}, {"b", timedStats(10, 200)}}), "b");
    EXPECT_EQ(rules.focus({"a", "b"}, {{"a", timedStats(100, 400, 0, 1)}, {"b", timedStats(100, 400, 0, 1)}}),
              "a");
    EXPECT_EQ(rules.focus({"a", "b", "c"}, {{"a", timedStats(10, 400)}, {"b", timedStats(10, 700)}}), "c");
    EXPECT_EQ(rules.focus({"a", "b"}, {{"a", learnedStats}}), "b");
}

TEST(PracticeRulesTest, LettersAreComparedInTheirCanonicalComposition) {
    const PracticeRules rules;
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    // The teaching order in one form, the statistics in the other.
    const std::vector<std::string> order{"a", decomposed, "n"};
    const LetterTable stats{{"a", learnedStats}, {composed, learnedStats}};
    EXPECT_EQ(rules.open(order, stats, 1, 0), (std::vector<std::string>{"a", composed, "n"}));
    EXPECT_EQ(rules.focus({"a", decomposed}, {{"a", timedStats(10, 300)}}), composed);
    EXPECT_EQ(rules.focus({"a", composed}, {{"a", learnedStats}, {decomposed, learnedStats}}), composed);
    const LetterTable recent{{decomposed, timedStats(5, 300, 3)}};
    EXPECT_EQ(rules.needsWork({composed}, {}, recent, 5),
              (std::vector<PracticeRules::Work>{{composed, 3, false}}));
    EXPECT_EQ(PracticeCourse::of("\xCD\xBE"), PracticeCourse(PracticeCourse::marks));  // U+037E is ";"
}

TEST(LessonLengthTest, StoredAndPicked) {
    EXPECT_EQ(LessonLength::words(std::optional<std::int64_t>{}), 30);
    EXPECT_EQ(LessonLength::words(std::optional<std::int64_t>{0}), 30);
    EXPECT_EQ(LessonLength::words(std::optional<std::int64_t>{3}), 5);
    EXPECT_EQ(LessonLength::words(std::optional<std::int64_t>{500}), 200);
    EXPECT_EQ(LessonLength::words(std::optional<std::int64_t>{42}), 42);
    EXPECT_EQ(LessonLength::words(-1, 30), 45);
    EXPECT_EQ(LessonLength::words(-1, 42), 42);
    EXPECT_EQ(LessonLength::words(60, 42), 60);
    EXPECT_EQ(LessonLength::tag(15), 15);
    EXPECT_EQ(LessonLength::tag(16), LessonLength::customTag);
    EXPECT_EQ(LessonLength::fromStored(std::nullopt), LessonLength::medium);
    EXPECT_EQ(LessonLength::fromStored(15), LessonLength::shortLesson);
    EXPECT_EQ(LessonLength::fromStored(60), LessonLength::longLesson);
    EXPECT_EQ(LessonLength::fromStored(45), LessonLength::medium);
    EXPECT_EQ(LessonLength::fromRawValue(60), LessonLength::longLesson);
    EXPECT_FALSE(LessonLength::fromRawValue(45).has_value());
}

TEST(PracticeCourseTest, OrdersKeysAndMembership) {
    EXPECT_EQ(PracticeCourse(PracticeCourse::digits).order(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
    EXPECT_EQ(PracticeCourse(PracticeCourse::marks).order(),
              (std::vector<std::string>{",", ".", "'", "-", "?", "!", ";", ":", "\"", "(", ")"}));
    EXPECT_EQ(PracticeCourse::of("7"), PracticeCourse::digits);
    EXPECT_EQ(PracticeCourse::of("("), PracticeCourse::marks);
    EXPECT_EQ(PracticeCourse::of("a"), std::nullopt);
    EXPECT_EQ(PracticeCourse(PracticeCourse::marks).openedKey(std::string("abc")),
              "practice.opened.marks.abc");
    EXPECT_EQ(PracticeCourse(PracticeCourse::digits).openedKey(std::nullopt), "practice.opened.digits");
    EXPECT_EQ(PracticeCourse::fromRawValue("marks"), PracticeCourse::marks);
    EXPECT_FALSE(PracticeCourse::fromRawValue("Marks").has_value());
}

TEST(PracticeOpenedTest, KeysAndForget) {
    EXPECT_EQ(PracticeOpened::key("en"), "practice.opened.en");
    EXPECT_EQ(PracticeOpened::key("en", std::string("dvorak")), "practice.opened.en.dvorak");
    EXPECT_EQ(PracticeOpened::key("en", std::nullopt), "practice.opened.en");
    MemorySettings settings;
    settings.set("practice.opened.en", std::int64_t{8});
    settings.set("practice.opened.digits.qwerty", std::int64_t{4});
    settings.set("practice.openedness", std::string("kept"));
    settings.set("practice.length", std::int64_t{30});
    PracticeOpened::forget(settings);
    auto keys = settings.keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"practice.length", "practice.openedness"}));
}

TEST(PracticePauseTest, PausedRule) {
    const Instant now = Instant::fromSecondsSince1970(1000);
    EXPECT_TRUE(PracticePause::paused(true, false, true, now.adding(-5.0), now));
    EXPECT_FALSE(PracticePause::paused(true, false, true, now.adding(-4.9), now));
    EXPECT_FALSE(PracticePause::paused(true, false, true, std::nullopt, now));
    EXPECT_TRUE(PracticePause::paused(true, false, false, now, now));
    EXPECT_FALSE(PracticePause::paused(false, false, false, std::nullopt, now));
    EXPECT_FALSE(PracticePause::paused(true, true, true, now.adding(-60), now));
}

}  // namespace
}  // namespace quorl
