// Calendars in zones given by their offsets, and the two ways of resolving a
// wall time that the clocks skip.

#include <gtest/gtest.h>

#include <limits>

#include "QuorlCore/Platform/Calendar.hpp"

namespace quorl {
namespace {

Instant utcAt(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
              std::int64_t minute) {
    return *Calendar::utc().instant({year, month, day, hour, minute, 0, 0, 0});
}

TEST(CalendarTransitionsTest, TabledZone) {
    // UTC+1; at 2026-03-29 01:00 UTC the clocks jump from 02:00 to 03:00; at
    // 2026-10-25 01:00 UTC they fall back from 03:00 to 02:00; midnight is
    // skipped on 2026-12-01 (23:00 UTC jumps to 01:00 local).
    const Calendar zone = Calendar::withTransitions("Test/Zone", 3600,
                                                    {{utcAt(2026, 10, 25, 1, 0), 3600},
                                                     {utcAt(2026, 3, 29, 1, 0), 7200},
                                                     {utcAt(2026, 11, 30, 23, 0), 7200}});
    EXPECT_EQ(zone.timeZoneName(), "Test/Zone");
    EXPECT_EQ(zone.utcOffsetSeconds(utcAt(2026, 3, 29, 0, 59)), 3600);
    EXPECT_EQ(zone.utcOffsetSeconds(utcAt(2026, 3, 29, 1, 0)), 7200);
    EXPECT_EQ(zone.components(utcAt(2026, 6, 1, 10, 0)).hour, 12);

    const DateParts skipped{2026, 3, 29, 2, 30, 0, 0, 0};
    EXPECT_EQ(zone.instant(skipped), utcAt(2026, 3, 29, 1, 30));  // 03:30 summer time
    EXPECT_EQ(zone.instant(skipped, SkippedTime::nextExisting), utcAt(2026, 3, 29, 1, 0));
    const DateParts repeated{2026, 10, 25, 2, 30, 0, 0, 0};
    EXPECT_EQ(zone.instant(repeated), utcAt(2026, 10, 25, 0, 30));
    EXPECT_EQ(zone.instant(repeated, SkippedTime::nextExisting), utcAt(2026, 10, 25, 0, 30));
    EXPECT_EQ(zone.instant({2026, 7, 1, 12, 0, 0, 0, 0}), utcAt(2026, 7, 1, 10, 0));

    EXPECT_EQ(zone.startOfDay(2026, 3, 29), utcAt(2026, 3, 28, 23, 0));
    EXPECT_EQ(zone.startOfDay(2026, 12, 1), utcAt(2026, 11, 30, 23, 0));  // the day begins at the jump
    EXPECT_EQ(zone.addingDays(utcAt(2026, 3, 28, 11, 0), 1), utcAt(2026, 3, 29, 10, 0));  // 12:00 kept

    const Calendar fixed = Calendar::withTransitions("Test/Fixed", -5 * 3600, {});
    EXPECT_EQ(fixed.components(utcAt(2026, 1, 1, 3, 0)).day, 31);
}

TEST(CalendarTransitionsTest, SystemZonesResolveSkippedTimesBothWays) {
    const auto berlin = Calendar::inZone("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const DateParts skipped{2026, 3, 29, 2, 30, 0, 0, 0};
    EXPECT_EQ(berlin->instant(skipped), utcAt(2026, 3, 29, 1, 30));
    EXPECT_EQ(berlin->instant(skipped, SkippedTime::nextExisting), utcAt(2026, 3, 29, 1, 0));
}

TEST(CalendarTransitionsTest, EarliestInstant) {
    // The first instant has a fraction of a second below it: no overflow on the way.
    const DateParts parts = Calendar::utc().components(Instant{std::numeric_limits<std::int64_t>::min()});
    EXPECT_EQ(parts.year, 1677);
    EXPECT_GE(parts.nanosecond, 0);
    EXPECT_LT(parts.nanosecond, 1'000'000'000);
}

}  // namespace
}  // namespace quorl
