#include "QuorlCore/Counting/TapStats.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

const Instant start = Instant::fromSecondsSince1970(1'700'000'000);

TEST(TapStatsTest, TwinsAreCountedPressesOfOneKeyWithinTheWindow) {
    struct Press {
        std::uint16_t key;
        const char* verdict;
        double at;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::int64_t twins;
    };
    const Case cases[] = {
        {"10 ms apart", {{0, "counted", 0}, {0, "counted", 0.010}}, 1},
        {"exactly the window apart", {{0, "counted", 0}, {0, "counted", 0.015}}, 0},
        {"time going back", {{0, "counted", 0.010}, {0, "counted", 0.005}}, 0},
        {"same time stamp", {{3, "counted", 2}, {3, "counted", 2}}, 1},
        {"another key between", {{0, "counted", 0}, {1, "counted", 0.004}, {0, "counted", 0.008}}, 0},
        {"a repeat is no candidate", {{0, "counted", 0}, {0, "repeated", 0.005}}, 0},
        {"a repeat does not become last",
         {{0, "counted", 0}, {1, "repeated", 0.004}, {0, "counted", 0.008}},
         1},
        {"three in a row", {{7, "counted", 0}, {7, "counted", 0.01}, {7, "counted", 0.02}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapStats stats(start);
        for (const Press& p : c.presses) stats.note(p.key, p.verdict, "hardware", p.at);
        EXPECT_EQ(stats.twins, c.twins);
        EXPECT_EQ(stats.keys, static_cast<std::int64_t>(c.presses.size()));
        EXPECT_EQ(stats.clicks, 0);
    }
}

TEST(TapStatsTest, ClicksCountVerdictsAndOriginsButNeverTwins) {
    TapStats stats(start);
    stats.note(std::nullopt, "counted", "hardware", 0);
    stats.note(std::nullopt, "counted", "hardware", 0.001);
    stats.note(5, "password field", "posted", 0.002);
    EXPECT_EQ(stats.clicks, 2);
    EXPECT_EQ(stats.keys, 1);
    EXPECT_EQ(stats.twins, 0);
    EXPECT_FALSE(stats.last.has_value());
    EXPECT_EQ(stats.verdicts, (decltype(stats.verdicts){{"counted", 2}, {"password field", 1}}));
    EXPECT_EQ(stats.origins, (decltype(stats.origins){{"hardware", 2}, {"posted", 1}}));
}

TEST(TapStatsTest, PerMinuteRoundsAndCountsAtLeastOneSecond) {
    struct Case {
        double seconds;
        int counted;
        std::int64_t perMinute;
    };
    const Case cases[] = {
        {0, 3, 180},                   // under a second counts as one second's worth of minutes
        {0.5, 3, 180}, {-30, 3, 180},  // a clock that went back
        {60, 0, 0},    {120, 3, 2},    // 1.5 rounds away from zero
        {180, 4, 1},                   // 1.33 rounds down
        {90, 100, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TapStats stats(start);
        for (int i = 0; i < c.counted; ++i) stats.note(1, "counted", "hardware", i);
        stats.note(1, "held", "hardware", 0);  // only "counted" counts
        EXPECT_EQ(stats.perMinute(start.adding(c.seconds)), c.perMinute);
    }
}

TEST(TapStatsTest, ReportListsCountsLargestFirstThenByText) {
    TapStats stats(start);
    for (int i = 0; i < 9; ++i) stats.note(static_cast<std::uint16_t>(i), "counted", "hardware", i);
    for (int i = 0; i < 5; ++i) stats.note(1, "secure", "hardware", 0);
    for (int i = 0; i < 5; ++i) stats.note(std::nullopt, "mouse off", "Remote", 0);
    const std::vector<std::string> expected = {
        "since 2 min: 14 key events, 5 clicks, 4 counted per minute",
        "twins (one key twice within 15 ms): 0",
        "what became of them:",
        "  9  counted",
        "  5  mouse off",
        "  5  secure",
        "where they came from:",
        "  14  hardware",
        "  5  Remote",
    };
    EXPECT_EQ(stats.report(start.adding(150)), expected);
}

TEST(TapStatsTest, ReportRightAfterStart) {
    TapStats stats(start);
    for (int i = 0; i < 3; ++i) stats.note(static_cast<std::uint16_t>(i), "counted", "hardware", 0);
    const std::vector<std::string> expected = {
        "since 0 min: 3 key events, 0 clicks, 180 counted per minute",
        "twins (one key twice within 15 ms): 0",
        "what became of them:",
        "  3  counted",
        "where they came from:",
        "  3  hardware",
    };
    EXPECT_EQ(stats.report(start), expected);
}

}  // namespace
}  // namespace quorl
