#include "QuorlCore/Counting/Day.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(DayTest, ParsesDayTexts) {
    struct Case {
        const char* text;
        std::optional<Day> expected;
    };
    const Case cases[] = {
        {"2026-03-05", Day{2026, 3, 5}},  {"-2026--03-05-", Day{2026, 3, 5}},
        {"2026-3-05", std::nullopt},      {"26-03-05", std::nullopt},
        {"2026-03-5", std::nullopt},      {"2026/03/05", std::nullopt},
        {"2026-13-01", std::nullopt},     {"2026-00-10", std::nullopt},
        {"2026-03-00", std::nullopt},     {"2026-03-32", std::nullopt},
        {"2026-02-31", Day{2026, 2, 31}}, {"+999-01-01", Day{999, 1, 1}},
        {" 2026-03-05", std::nullopt},    {"2026-03-05-01", std::nullopt},
        {"2026-0x-05", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Day::parse(c.text), c.expected);
    }
}

TEST(DayTest, TextForms) {
    EXPECT_EQ((Day{2026, 3, 5}).description(), "2026-03-05");
    EXPECT_EQ((Day{999, 1, 1}).description(), "0999-01-01");
    EXPECT_EQ((Day{2026, 3, 5}).monthName(), "2026-03");
    // Years that are not four digits do not read back.
    for (Day day : {Day{-5, 1, 1}, Day{12345, 1, 1}}) {
        SCOPED_TRACE(day.description());
        EXPECT_FALSE(Day::parse(day.description()));
    }
}

TEST(DayTest, OrdersByYearMonthDay) {
    EXPECT_LT((Day{2025, 12, 31}), (Day{2026, 1, 1}));
    EXPECT_LT((Day{2026, 2, 1}), (Day{2026, 10, 1}));
    EXPECT_EQ((Day{2026, 2, 1}), (Day{2026, 2, 1}));
}

TEST(DayTest, CalendarArithmetic) {
    auto calendar = Calendar::inZone("Europe/Berlin").value();
    EXPECT_EQ((Day{2026, 3, 5}).adding(0, calendar), (Day{2026, 3, 5}));
    EXPECT_EQ((Day{2026, 1, 31}).adding(1, calendar), (Day{2026, 2, 1}));
    EXPECT_EQ((Day{2026, 1, 1}).adding(-1, calendar), (Day{2025, 12, 31}));
    // Across the spring change of clocks the day still moves by one.
    EXPECT_EQ((Day{2026, 3, 28}).adding(2, calendar), (Day{2026, 3, 30}));
    auto start = (Day{2026, 3, 5}).date(calendar);
    EXPECT_EQ(Day::from(start, calendar), (Day{2026, 3, 5}));
    EXPECT_EQ(Day::from(start.adding(-1), calendar), (Day{2026, 3, 4}));
}

TEST(DayTest, ArithmeticPassesOverADayTheZoneSkipped) {
    // Samoa moved across the date line: 2011-12-29 was followed by 2011-12-31.
    const Calendar apia = Calendar::inZone("Pacific/Apia").value();
    struct Case {
        Day from;
        std::int64_t days;
        Day expected;
    };
    const Case cases[] = {
        {{2011, 12, 31}, -1, {2011, 12, 29}}, {{2011, 12, 31}, -2, {2011, 12, 28}},
        {{2011, 12, 29}, 1, {2011, 12, 31}},  {{2011, 12, 28}, 2, {2011, 12, 31}},
        {{2012, 1, 1}, -3, {2011, 12, 28}},   {{2011, 12, 1}, 31, {2012, 1, 2}},
        {{2011, 12, 31}, 0, {2011, 12, 31}},  {{2011, 12, 30}, 0, {2011, 12, 30}},
        {{2011, 12, 30}, -1, {2011, 12, 29}}, {{2011, 12, 30}, 1, {2011, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.description() + " " + std::to_string(c.days));
        EXPECT_EQ(c.from.adding(c.days, apia), c.expected);
    }
    // A walk back one day at a time and single jumps back agree, and every
    // step reaches another day: a week ending on the 31st has six other days.
    Day walked{2012, 1, 2};
    for (std::int64_t offset = 1; offset <= 6; ++offset) {
        walked = walked.adding(-1, apia);
        EXPECT_EQ((Day{2012, 1, 2}).adding(-offset, apia), walked) << offset;
    }
    EXPECT_EQ(walked, (Day{2011, 12, 26}));
}

TEST(DayTest, ExtremeFieldsGiveResultsWithoutOverflow) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    const Calendar berlin = Calendar::inZone("Europe/Berlin").value();
    const Day extremes[] = {
        {largest, largest, largest},
        {smallest, smallest, smallest},
        {largest, 1, 1},
        {smallest, 1, 1},
        {2026, largest, 1},
        {2026, smallest, 1},
        {2026, 1, largest},
        {2026, 1, smallest},
        {largest, smallest, largest},
        {smallest, largest, smallest},
    };
    for (const Day& day : extremes) {
        SCOPED_TRACE(day.description());
        for (const Calendar& calendar : {Calendar::utc(), berlin}) {
            const Instant start = day.date(calendar);
            // Far in the future or the past: held to the ends of the instants.
            EXPECT_TRUE(start == Instant{largest} || start == Instant{smallest})
                << start.nanosecondsSince1970;
            for (std::int64_t days :
                 {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, largest, smallest}) {
                const Day moved = day.adding(days, calendar);
                EXPECT_GE(moved.month, 1);
                EXPECT_LE(moved.month, 12);
                EXPECT_GE(moved.day, 1);
                EXPECT_LE(moved.day, 31);
            }
        }
    }
    // The held range still orders: far future days come after far past ones.
    EXPECT_GT((Day{largest, 1, 1}).adding(0, berlin), (Day{smallest, 1, 1}).adding(0, berlin));
}

}  // namespace
}  // namespace quorl
