#include "QuorlCore/Practice/LetterStats.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorl {
namespace {

constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minCount = std::numeric_limits<std::int64_t>::min();

TEST(LetterStatsTest, AverageAndAccuracy) {
    struct Case {
        LetterStats stats;
        std::optional<std::int64_t> average;
        double accuracy;
    };
    const Case cases[] = {
        {{}, std::nullopt, 1.0},
        {{3, 1, 0, 0, 0}, std::nullopt, 0.75},
        {{0, 4, 3, 1000, 1}, 333, 0.0},
        {{57, 3, 60, 20520, 2}, 342, 0.95},
        // Values no file can hold any more, but callers may build.
        {{1, -1, -1, minCount, 0}, std::nullopt, 1.0},
        {{-5, 0, 1, minCount, 0}, minCount, 1.0},
        {{maxCount, maxCount, 1, maxCount, 0}, maxCount, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stats.presses) + "/" + testing::PrintToString(c.stats.misses));
        EXPECT_EQ(c.stats.averageMilliseconds(), c.average);
        EXPECT_DOUBLE_EQ(c.stats.accuracy(), c.accuracy);
    }
}

TEST(LetterStatsTest, AdditionSumsEveryFieldAndSaturates) {
    EXPECT_EQ((LetterStats{1, 2, 3, 4, 1} + LetterStats{10, 20, 30, 40, 1}),
              (LetterStats{11, 22, 33, 44, 2}));
    EXPECT_EQ((LetterStats{maxCount, 0, maxCount - 1, 5, 0} + LetterStats{1, 0, 5, 5, 0}),
              (LetterStats{maxCount, 0, maxCount, 10, 0}));
}

}  // namespace
}  // namespace quorl
