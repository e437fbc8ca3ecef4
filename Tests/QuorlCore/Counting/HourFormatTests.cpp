#include "QuorlCore/Counting/HourFormat.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(HourFormatTest, TwelveHourClockByLocale) {
    struct Case {
        const char* locale;
        bool twelveHour;
    };
    const Case cases[] = {{"en_US", true},
                          {"en", true},
                          {"en_GB", false},
                          {"de_DE", false},
                          {"uk", false},
                          {"ru_RU", false},
                          {"es", false},
                          // No locale at all: no hour pattern, so a 24-hour clock.
                          {"abcdefghijklmnop", false},
                          {"not a locale", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(HourFormat::twelveHour(Locale{c.locale}), c.twelveHour);
    }
}

TEST(HourFormatTest, Labels) {
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t hour;
        std::int64_t minute;
        bool twelveHour;
        const char* expected;
    };
    const Case cases[] = {
        {9, 5, false, "9:05"},         {0, 0, false, "0:00"},   {18, 0, false, "18:00"},
        {24, 75, false, "0:59"},       {-1, 0, false, "23:00"}, {25, -3, false, "1:00"},
        {smallest, 0, false, "16:00"}, {0, 0, true, "12 AM"},   {9, 30, true, "9:30 AM"},
        {12, 0, true, "12 PM"},        {13, 0, true, "1 PM"},   {11, 59, true, "11:59 AM"},
        {23, 7, true, "11:07 PM"},     {6, -5, true, "6 AM"},   {-12, 0, true, "12 PM"},
        {36, 120, true, "12:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HourFormat::label(c.hour, c.minute, c.twelveHour, Locale{"en"}), c.expected);
    }
}

TEST(HourFormatTest, DayPeriodWordsComeFromTheLanguage) {
    const Locale ukrainian{"uk"};
    EXPECT_EQ(HourFormat::label(9, 0, true, ukrainian), "9 " + ukrainian.amSymbol());
    EXPECT_EQ(HourFormat::label(21, 15, true, ukrainian), "9:15 " + ukrainian.pmSymbol());
    EXPECT_EQ(HourFormat::label(21, 15, false, ukrainian), "21:15");
}

}  // namespace
}  // namespace quorl
