#include "QuorlCore/Platform/Calendar.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Support/FakeEnvironment.hpp"
#include "Support/Instants.hpp"

namespace quorl {
namespace {

// Instants below are UTC seconds since 1970; the zone facts were checked with `zdump -v`.
constexpr std::int64_t hour = 3600;

using test::at;

Calendar zone(const char* name) {
    auto calendar = Calendar::inZone(name);
    EXPECT_TRUE(calendar.has_value()) << name;
    return calendar.value_or(Calendar::utc());
}

TEST(Calendar, ComponentsInZones) {
    struct Case {
        const char* zone;
        Instant instant;
        DateParts expected;
        std::int64_t offset;
    };
    const Case cases[] = {
        {"UTC", at(1685620800), {2023, 6, 1, 12, 0, 0, 5, 0}, 0},
        {"America/New_York", at(1685620800, 250), {2023, 6, 1, 8, 0, 0, 5, 250}, -4 * hour},
        {"Asia/Kathmandu", at(1685620800), {2023, 6, 1, 17, 45, 0, 5, 0}, 5 * hour + 45 * 60},
        {"Pacific/Kiritimati", at(1685620800), {2023, 6, 2, 2, 0, 0, 6, 0}, 14 * hour},
        // Mexico City kept daylight saving time until October 2022 and has not since.
        {"America/Mexico_City", at(1654084800), {2022, 6, 1, 7, 0, 0, 4, 0}, -5 * hour},
        {"America/Mexico_City", at(1685620800), {2023, 6, 1, 6, 0, 0, 5, 0}, -6 * hour},
        {"America/New_York", at(1909137600), {2030, 7, 1, 8, 0, 0, 2, 0}, -4 * hour},
        {"America/New_York", at(2130062400), {2037, 7, 1, 8, 0, 0, 4, 0}, -4 * hour},
        // After the zone files' last transition (2037) their rule for later years holds.
        {"Europe/Berlin", at(2224756800), {2040, 7, 1, 14, 0, 0, 1, 0}, 2 * hour},
        {"America/New_York", at(2224756800), {2040, 7, 1, 8, 0, 0, 1, 0}, -4 * hour},
        {"Europe/Berlin", at(2210241600), {2040, 1, 15, 13, 0, 0, 1, 0}, hour},
        {"Australia/Sydney", at(2210241600), {2040, 1, 15, 23, 0, 0, 1, 0}, 11 * hour},
        // Dublin's summer time is its standard time: "winter time" saves -1 hour.
        {"Europe/Dublin", at(2224756800), {2040, 7, 1, 13, 0, 0, 1, 0}, hour},
        // Before 1970, with a fraction of a second: floor, not truncation.
        {"UTC", Instant{-500'000'000}, {1969, 12, 31, 23, 59, 59, 4, 500'000'000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.instant.nanosecondsSince1970));
        const Calendar calendar = zone(c.zone);
        EXPECT_EQ(calendar.components(c.instant), c.expected);
        EXPECT_EQ(calendar.utcOffsetSeconds(c.instant), c.offset);
        EXPECT_EQ(calendar.instant(c.expected), c.instant);
    }
}

TEST(Calendar, StartOfDay) {
    struct Case {
        const char* name;
        const char* zone;
        std::int64_t year, month, day;
        std::optional<Instant> expected;
    };
    const Case cases[] = {
        {"plain", "Europe/Berlin", 2023, 6, 1, at(1685570400)},
        {"gap not at midnight", "America/New_York", 2023, 3, 12, at(1678597200)},
        // Santiago skips 00:00-01:00 on 2023-09-03: the day begins at 01:00 -03.
        {"midnight skipped", "America/Santiago", 2023, 9, 3, at(1693713600)},
        {"midnight skipped in Havana", "America/Havana", 2023, 3, 12, at(1678597200)},
        // Havana turns 01:00 CDT back to 00:00 CST on 2023-11-05: the first midnight counts.
        {"two midnights", "America/Havana", 2023, 11, 5, at(1699156800)},
        {"the day after two midnights", "America/Havana", 2023, 11, 6, at(1699246800)},
        // Apia skipped 2011-12-30 entirely: it begins when the clocks reach the 31st.
        {"whole day skipped", "Pacific/Apia", 2011, 12, 30, at(1325239200)},
        {"summer time of 2040", "Europe/Berlin", 2040, 3, 26, at(2216325600)},
        {"February 31 in a common year", "UTC", 2023, 2, 31, at(1677801600)},
        {"February 31 in a leap year", "UTC", 2024, 2, 31, at(1709337600)},
        {"month 13", "UTC", 2023, 13, 1, at(1704067200)},
        {"month 0", "UTC", 2023, 0, 1, at(1669852800)},
        {"day 0", "UTC", 2023, 3, 0, at(1677542400)},
        {"negative day", "UTC", 2023, 1, -30, at(1669852800)},
        {"before 1970", "UTC", 1969, 12, 31, at(-86400)},
        {"beyond the instant range", "UTC", 3000, 1, 1, std::nullopt},
        {"huge year", "UTC", std::numeric_limits<std::int64_t>::max(), 1, 1, std::nullopt},
        {"huge month", "UTC", 2023, std::numeric_limits<std::int64_t>::min(), 1, std::nullopt},
        {"huge day", "Europe/Berlin", 2023, 1, std::numeric_limits<std::int64_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zone(c.zone).startOfDay(c.year, c.month, c.day), c.expected);
    }
}

TEST(Calendar, TwoMidnightsBothReadAsTheSameDay) {
    const Calendar havana = zone("America/Havana");
    const auto first = havana.components(at(1699156800));
    const auto second = havana.components(at(1699156800 + hour));
    EXPECT_EQ(first, (DateParts{2023, 11, 5, 0, 0, 0, 1, 0}));
    EXPECT_EQ(second, first);
}

TEST(Calendar, AddingDaysKeepsWallTime) {
    struct Case {
        const char* name;
        const char* zone;
        Instant from;
        std::int64_t days;
        std::optional<Instant> expected;
    };
    const Case cases[] = {
        // New York noon before and after the March 2023 change: 23 hours apart.
        {"across spring forward", "America/New_York", at(1678554000), 1, at(1678636800)},
        {"back across spring forward", "America/New_York", at(1678636800), -1, at(1678554000)},
        // Noon EST on 2023-03-11, a year later noon EDT on 2024-03-11.
        {"across a whole year", "America/New_York", at(1678554000), 366,
         at(1678554000 + 366 * 24 * hour - hour)},
        {"nanoseconds kept", "America/New_York", at(1678554000, 7), 1, at(1678636800, 7)},
        // 00:30 does not exist in Santiago on 2023-09-03: moved later by the hour skipped.
        {"into a skipped time", "America/Santiago", at(1693629000), 1, at(1693715400)},
        // 00:30 occurs twice in Havana on 2023-11-05: from daylight time, the first.
        {"into a repeated time", "America/Havana", at(1699072200), 1, at(1699158600)},
        {"the second of a repeated time stays", "America/Havana", at(1699158600 + hour), 0,
         at(1699158600 + hour)},
        {"zero days", "Europe/Berlin", at(1685620800, 1), 0, at(1685620800, 1)},
        // Noon before and after the change of clocks on 2040-03-11.
        {"across spring forward in 2040", "America/New_York", at(2215011600), 1, at(2215094400)},
        {"beyond the instant range", "UTC", at(1685620800), 200'000, std::nullopt},
        {"huge", "UTC", at(0), std::numeric_limits<std::int64_t>::min(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zone(c.zone).addingDays(c.from, c.days), c.expected);
    }
}

TEST(Calendar, InstantOfPartsCarriesAndResolves) {
    const Calendar newYork = zone("America/New_York");
    // 02:30 on 2023-03-12 is skipped: read as 03:30 EDT.
    EXPECT_EQ(newYork.instant({2023, 3, 12, 2, 30, 0, 0, 0}), at(1678606200));
    // 01:30 on 2023-11-05 occurs twice: the first, EDT.
    EXPECT_EQ(newYork.instant({2023, 11, 5, 1, 30, 0, 0, 0}), at(1699162200));
    // The same after the zone file's last transition, from its rule.
    EXPECT_EQ(newYork.instant({2040, 3, 11, 2, 30, 0, 0, 0}), at(2215063800));
    EXPECT_EQ(newYork.instant({2040, 11, 4, 1, 30, 0, 0, 0}), at(2235619800));
    // Fields out of range carry, and the weekday is ignored.
    const Calendar utc = Calendar::utc();
    EXPECT_EQ(utc.instant({2023, 5, 31, 36, 0, 0, 3, 0}), at(1685620800));
    EXPECT_EQ(utc.instant({2023, 6, 1, 12, 0, -1, 0, 1'500'000'000}), at(1685620800, 500'000'000));
    EXPECT_EQ(utc.instant({2023, 6, 1, std::numeric_limits<std::int64_t>::max(), 0, 0, 0, 0}), std::nullopt);
}

TEST(Calendar, SkippedDays) {
    const Calendar apia = zone("Pacific/Apia");
    const std::int64_t skipped = daysSince1970(2011, 12, 30);
    EXPECT_EQ(apia.skippedDays(skipped, skipped), 1);
    EXPECT_EQ(apia.skippedDays(skipped - 400, skipped + 400), 1);
    EXPECT_EQ(apia.skippedDays(skipped + 1, skipped + 400), 0);
    EXPECT_EQ(apia.skippedDays(skipped, skipped - 1), 0);
    EXPECT_EQ(
        apia.skippedDays(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
        1);
    // Zones that only change their clocks by an hour skip no day.
    for (const char* name : {"UTC", "Europe/Berlin", "America/Santiago"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(zone(name).skippedDays(daysSince1970(1900, 1, 1), daysSince1970(2100, 1, 1)), 0);
    }
}

TEST(Calendar, CivilDays) {
    struct Case {
        std::int64_t year, month, day;
        std::int64_t days;
    };
    const Case cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1},        {2000, 3, 1, 11017},   {2011, 12, 30, 15338},
        {2024, 2, 29, 19782}, {-4713, 11, 24, -2440588}, {1600, 1, 1, -135140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(daysSince1970(c.year, c.month, c.day), c.days);
        const DateParts date = civilDate(c.days);
        EXPECT_EQ((std::array{date.year, date.month, date.day}), (std::array{c.year, c.month, c.day}));
    }
    // Out-of-range months and days carry; 1970-01-01 was a Thursday.
    EXPECT_EQ(daysSince1970(2023, 2, 31), daysSince1970(2023, 3, 3));
    EXPECT_EQ(daysSince1970(2023, 0, 1), daysSince1970(2022, 12, 1));
    EXPECT_EQ(daysSince1970(2023, -11, 1), daysSince1970(2022, 1, 1));
    EXPECT_EQ(civilDate(0).weekday, 5);
    EXPECT_EQ(civilDate(-1).weekday, 4);
}

TEST(Calendar, Zones) {
    EXPECT_EQ(Calendar::utc().timeZoneName(), "UTC");
    EXPECT_EQ(zone("Asia/Tokyo").timeZoneName(), "Asia/Tokyo");
    for (const char* unknown : {"", "Mars/Olympus_Mons", "../../../etc/passwd", "america/new_york"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(Calendar::inZone(unknown).has_value());
    }
    // Copies share their zone and agree.
    const Calendar original = zone("Europe/Berlin");
    const Calendar copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.timeZoneName(), original.timeZoneName());
    EXPECT_EQ(copy.components(at(1685620800)), original.components(at(1685620800)));
}

TEST(Calendar, CurrentFollowsTheTimeZoneVariable) {
    const std::string system = Calendar::current(test::FakeEnvironment{}).timeZoneName();
    EXPECT_FALSE(system.empty());
    struct Case {
        const char* variable;
        std::string expected;
    };
    const Case cases[] = {
        {"Asia/Tokyo", "Asia/Tokyo"},
        {":Europe/Paris", "Europe/Paris"},
        {"Not/A_Zone", system},
        {"", system},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EQ(Calendar::current(test::FakeEnvironment{{"TZ", c.variable}}).timeZoneName(), c.expected);
    }
}

TEST(Clock, SystemAndFixed) {
    const auto before = std::chrono::system_clock::now();
    const Instant now = Clock::system().now();
    const auto after = std::chrono::system_clock::now();
    const auto nanoseconds = [](auto time) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    };
    EXPECT_LE(nanoseconds(before), now.nanosecondsSince1970);
    EXPECT_GE(nanoseconds(after), now.nanosecondsSince1970);

    FixedClock fixed(at(1685620800));
    const Clock& clock = fixed;
    EXPECT_EQ(clock.now(), at(1685620800));
    fixed.set(at(1));
    EXPECT_EQ(clock.now(), at(1));
}

}  // namespace
}  // namespace quorl

namespace quorl {
namespace {

TEST(CalendarRangeTest, TheEndsOfTheInstantRangeHaveLocalTimes) {
    for (std::int64_t nanoseconds : {INT64_MIN, INT64_MIN + 1, INT64_MAX}) {
        SCOPED_TRACE(nanoseconds);
        const DateParts parts = Calendar::utc().components(Instant{nanoseconds});
        EXPECT_GE(parts.nanosecond, 0);
        EXPECT_LT(parts.nanosecond, 1000000000);
    }
    EXPECT_EQ(Calendar::utc().components(Instant{INT64_MIN}).year, 1677);
}

}  // namespace
}  // namespace quorl
