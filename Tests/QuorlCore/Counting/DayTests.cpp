#include "QuorlCore/Counting/Day.hpp"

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

}  // namespace
}  // namespace quorl
