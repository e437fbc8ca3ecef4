#include "QuorlCore/Practice/PracticeReview.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorl {
namespace {

using News = LessonResult::News;
using Letters = std::vector<std::string>;
constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();

/// `timed` timed presses averaging `average` ms, with `misses` misses.
LetterStats timed(std::int64_t count, std::int64_t average, std::int64_t misses = 0, std::int64_t days = 1) {
    return LetterStats{count, misses, count, count * average, days};
}

PracticeDay lessonOf(LetterTable letters, std::int64_t seconds = 60) {
    PracticeDay day;
    day.letters = std::move(letters);
    day.seconds = seconds;
    return day;
}

const Letters order{"e", "t", "a", "o", "i", "n", "s", "h"};
/// Learned statistics for the whole order but its last letter.
LetterTable learnedAllBut(std::size_t open) {
    LetterTable table;
    for (std::size_t i = 0; i < open; ++i) table[order[i]] = timed(60, 300, 0, 2);
    return table;
}

LessonResult review(const PracticeDay& lesson, const LetterTable& before, const LetterTable& after,
                    std::int64_t bestEver, std::int64_t bestWeek, std::int64_t opened = 0) {
    return PracticeReview::review(lesson, before, after, order, PracticeRules(), bestEver, bestWeek, 100, 300,
                                  4, opened);
}

TEST(PracticeReviewTest, SpeedAndAccuracy) {
    EXPECT_EQ(PracticeReview::wpm(lessonOf({{"e", timed(10, 240)}})), 50);
    EXPECT_EQ(PracticeReview::wpm(lessonOf({{"e", timed(10, 0)}})), 0);
    EXPECT_EQ(PracticeReview::wpm(lessonOf({})), 0);
    EXPECT_EQ(PracticeReview::wpm(lessonOf({{"e", timed(10, 200)}, {"t", timed(10, 280)}})), 50);
    const auto mixed = lessonOf({{"e", LetterStats{7, 1, 0, 0, 1}}});
    EXPECT_DOUBLE_EQ(PracticeReview::accuracy(mixed), 0.875);
    EXPECT_EQ(review(mixed, {}, {}, 0, 0).accuracy, 88);
    EXPECT_EQ(PracticeReview::usual({"e", "t"}, {{"e", timed(10, 240)}, {"t", timed(9, 240)}}), std::nullopt);
    EXPECT_EQ(PracticeReview::usual({"e", "t", "x"}, {{"e", timed(10, 240)}, {"t", timed(10, 240)}}), 50);
    EXPECT_EQ(PracticeReview::usual({"e"}, {{"e", timed(20, 0)}}), 0);
}

TEST(PracticeReviewTest, News) {
    const LetterTable before = learnedAllBut(5);  // six letters open, the sixth unlearned
    struct Case {
        const char* name;
        PracticeDay lesson;
        LetterTable after;
        std::int64_t bestEver;
        std::int64_t bestWeek;
        std::optional<News> expected;
    };
    LetterTable opensOne = learnedAllBut(6);
    const Case cases[] = {
        {"no timed presses: focus", lessonOf({{"e", LetterStats{5, 0, 0, 0, 1}}}), before, 1, 1,
         News::focus("n", 0)},
        {"19 timed presses are no best", lessonOf({{"e", timed(19, 100)}}), before, 10, 10,
         News::focus("n", 0)},
        {"20 timed presses beat the best", lessonOf({{"e", timed(20, 100)}}), before, 100, 90,
         News::personalBest(20)},
        {"no best yet", lessonOf({{"e", timed(20, 100)}}), before, 0, 90, News::weekBest()},
        {"no best of the week", lessonOf({{"e", timed(20, 100)}}), before, 0, 0, News::focus("n", 0)},
        {"equal to the best", lessonOf({{"e", timed(20, 100)}}), before, 120, 119, News::weekBest()},
        {"too many misses", lessonOf({{"e", timed(20, 100, 5)}}), before, 100, 90, News::focus("n", 0)},
        {"a new letter wins", lessonOf({{"e", timed(20, 100)}}), opensOne, 100, 90, News::newLetter("s")},
        {"focus speed from after", lessonOf({{"n", timed(5, 400)}}),
         [&] {
             LetterTable t = before;
             t["n"] = timed(5, 400);
             return t;
         }(),
         0, 0, News::focus("n", 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(review(c.lesson, before, c.after, c.bestEver, c.bestWeek).news, c.expected);
    }
    // With every letter learned the focus is the last open letter.
    const LetterTable all = learnedAllBut(order.size());
    EXPECT_EQ(review(lessonOf({}), all, all, 0, 0).news, News::focus("h", 40));
    // `opened` keeps letters open: the seventh letter is then the focus.
    EXPECT_EQ(review(lessonOf({}), {}, {}, 0, 0, 7).news, News::focus("e", 0));
}

TEST(PracticeReviewTest, StarsAndFigures) {
    const PracticeDay lesson = lessonOf({{"e", timed(20, 240)}}, 95);       // 50 wpm
    const auto result = review(lesson, {{"e", timed(20, 300)}}, {}, 0, 0);  // usual 40
    EXPECT_EQ(result.stars, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(result.starCount(), 3);
    EXPECT_EQ(result.wpm, 50);
    EXPECT_EQ(result.accuracy, 100);
    EXPECT_EQ(result.seconds, 95);
    EXPECT_EQ(result.todaySeconds, 100);
    EXPECT_EQ(result.goalSeconds, 300);
    EXPECT_EQ(result.streak, 4);
    // The progress star needs 20 timed presses of the lesson's letters before it.
    EXPECT_FALSE(review(lesson, {{"e", timed(19, 300)}}, {}, 0, 0).stars[2]);
    EXPECT_FALSE(review(lesson, {{"e", timed(20, 240)}}, {}, 0, 0).stars[2]);  // not faster
    EXPECT_EQ(review(lessonOf({{"e", timed(3, 0)}}), {}, {}, 0, 0).stars,
              (std::array<bool, 3>{true, false, false}));
}

TEST(PracticeReviewTest, MinutesLeft) {
    struct Case {
        std::int64_t today;
        std::int64_t goal;
        std::int64_t minutes;
    };
    const Case cases[] = {
        {0, 300, 5},
        {299, 300, 1},
        {0, 301, 6},
        {300, 300, 0},
        {500, 300, 0},
        {-60, 0, 1},  // The remaining seconds saturate at the int64 limit before they become minutes.
        {std::numeric_limits<std::int64_t>::min(), maxCount, 153722867280912928}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        LessonResult result;
        result.todaySeconds = c.today;
        result.goalSeconds = c.goal;
        EXPECT_EQ(result.minutesLeft(), c.minutes);
    }
}

TEST(PracticeReviewTest, ExtremeCountsSaturate) {
    const LetterStats huge{maxCount, maxCount, maxCount, maxCount, maxCount};
    const PracticeDay lesson = lessonOf({{"e", huge}, {"t", huge}}, maxCount);
    const LetterTable table{{"e", huge}, {"t", huge}, {"a", huge}};
    const auto result = review(lesson, table, table, maxCount, maxCount, maxCount);
    EXPECT_GE(result.wpm, 0);
    EXPECT_GE(result.accuracy, 0);
    EXPECT_LE(result.accuracy, 100);
    EXPECT_EQ(result.seconds, maxCount);
    const LetterStats negative{-5, -5, -5, -5, 0};
    const auto odd = review(lessonOf({{"e", negative}}), {{"e", negative}}, {{"e", negative}}, -1, -1, -3);
    EXPECT_EQ(odd.wpm, 0);
    EXPECT_GE(odd.accuracy, 0);
    EXPECT_LE(odd.accuracy, 100);
}

TEST(PracticeReviewTest, Slowest) {
    const LetterTable stats{
        {"e", timed(3, 200)}, {"t", timed(3, 300)}, {"a", timed(3, 200)}, {"o", {5, 0, 0, 0, 1}}};
    struct Case {
        Letters open;
        std::int64_t count;
        Letters expected;
    };
    const Case cases[] = {
        {{"e", "t", "a"}, 2, {"t", "e"}},
        {{"a", "t", "e"}, 2, {"t", "a"}},
        {{"e", "t", "a", "o", "x"}, 10, {"t", "e", "a"}},
        {{"e", "e", "t"}, 5, {"t", "e"}},
        {{"e", "t"}, 0, {}},
        {{"e", "t"}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(PracticeReview::slowest(c.open, stats, c.count), c.expected);
    }
}

// The review looks letters up as characters: statistics kept under one form
// of a letter serve the letter given in the other, both ways round.
TEST(PracticeReviewTest, LettersAreComparedAsCharacters) {
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    struct Case {
        const char* why;
        std::string inTables;
        std::string given;
    };
    const Case cases[] = {
        {"tables composed, letter decomposed", composed, decomposed},
        {"tables decomposed, letter composed", decomposed, composed},
        {"both composed", composed, composed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const LetterTable stats{{c.inTables, timed(20, 240)}, {"t", timed(20, 300)}};
        EXPECT_EQ(PracticeReview::usual({c.given}, stats), 50);
        EXPECT_EQ(PracticeReview::slowest({c.given, "t", c.given}, stats, 5), (Letters{"t", composed}));

        // A lesson of the letter alone, faster than its usual 50: the progress star.
        const PracticeDay lesson = lessonOf({{c.given, timed(20, 200)}});
        const LessonResult result =
            PracticeReview::review(lesson, stats, stats, {"t", c.given}, PracticeRules(), 0, 0, 0, 300, 0, 0);
        EXPECT_TRUE(result.stars[2]);

        // The focus, the slower of two unlearned letters, carries its speed.
        const LetterTable slower{{c.inTables, timed(10, 400)}, {"t", timed(10, 300)}};
        const LessonResult focus = PracticeReview::review(lessonOf({}), slower, slower, {"t", c.given},
                                                          PracticeRules(), 0, 0, 0, 300, 0, 2);
        EXPECT_EQ(focus.news, News::focus(composed, 30));
    }
}

}  // namespace
}  // namespace quorl
