#include "QuorlCore/Counting/Compare.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

// A tally with `count` keystrokes in `hour`, split between a key and presses
// kept without their key code, since both count.
struct Hours {
    Tally tally;
    static Hours at(std::int64_t hour, std::int64_t count) { return Hours{}.plus(hour, count); }
    Hours plus(std::int64_t hour, std::int64_t count) const {
        Hours next = *this;
        if (count > 1) next.tally.add(std::uint16_t{4}, hour, count / 2);
        next.tally.addUnkeyed(count - count / 2 * (count > 1 ? 1 : 0), hour);
        return next;
    }
};

std::vector<Tally> tallies(const std::vector<Hours>& days) {
    std::vector<Tally> result;
    for (const Hours& day : days) result.push_back(day.tally);
    return result;
}

struct Totals {
    std::int64_t keystrokes = 0;
};

TEST(CompareTest, TodayAgainstEarlierDays) {
    struct Case {
        const char* name;
        Hours today;
        std::int64_t throughHour;
        std::vector<Hours> earlier;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"no earlier days", Hours::at(9, 10), 10, {}, std::nullopt},
        {"earlier days without keystrokes", Hours::at(9, 10), 10, {Hours{}, Hours{}}, std::nullopt},
        {"half as much again", Hours::at(10, 150), 10, {Hours::at(10, 100)}, 50},
        {"days without keystrokes do not lower the average",
         Hours::at(10, 150),
         10,
         {Hours::at(10, 100), Hours{}},
         50},
        {"only keystrokes after the hour", Hours::at(3, 10), 10, {Hours::at(11, 500)}, std::nullopt},
        {"hours after the compared hour do not count",
         Hours::at(10, 100).plus(11, 900),
         10,
         {Hours::at(10, 100).plus(23, 5)},
         0},
        {"negative hour compares hour 0 only", Hours::at(0, 20).plus(1, 1000), -3, {Hours::at(0, 10)}, 100},
        {"hour past the day compares all of it", Hours::at(23, 30), 30, {Hours::at(23, 10)}, 200},
        {"average 10.5, today 10", Hours::at(5, 10), 5, {Hours::at(5, 10), Hours::at(5, 11)}, -5},
        {"-2.5 rounds away from zero", Hours::at(0, 39), 0, {Hours::at(0, 40)}, -3},
        {"+2.5 rounds away from zero", Hours::at(0, 41), 0, {Hours::at(0, 40)}, 3},
        {"nothing today", Hours{}, 12, {Hours::at(1, 7)}, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compare::today(c.today.tally, c.throughHour, tallies(c.earlier)), c.expected);
    }
}

TEST(CompareTest, TodayWithHugeCountsDoesNotOverflow) {
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    Tally huge;
    for (std::int64_t hour = 0; hour < Tally::hours; ++hour) huge.addUnkeyed(big, hour);
    EXPECT_EQ(Compare::today(huge, 23, std::vector<Tally>{huge, huge}), 0);
}

TEST(CompareTest, PeriodAgainstThePreviousPeriod) {
    struct Case {
        std::int64_t current;
        std::int64_t previous;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {150, 200, -25}, {100, 0, std::nullopt}, {100, -5, std::nullopt}, {0, 1, -100},
        {3, 1, 200},     {201, 200, 1},          {199, 200, -1},          {1005, 1000, 1},
        {995, 1000, -1}, {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " vs " + std::to_string(c.previous));
        EXPECT_EQ(Compare::period(Totals{c.current}, Totals{c.previous}), c.expected);
    }
}

TEST(EstimateTest, WordsPerMinute) {
    struct Case {
        std::int64_t peak;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, 0},    {4, 0},
        {5, 1},    {14, 2},
        {249, 49}, {-4, 0},
        {-6, -1},  {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() / 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        EXPECT_EQ(Estimate::wordsPerMinute(c.peak), c.expected);
    }
}

}  // namespace
}  // namespace quorl
