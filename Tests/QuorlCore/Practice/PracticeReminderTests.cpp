#include "QuorlCore/Practice/PracticeReminder.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Times = std::vector<std::int64_t>;
using Instants = std::vector<Instant>;

Instant utcAt(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
              std::int64_t minute) {
    return *Calendar::utc().instant({year, month, day, hour, minute, 0, 0, 0});
}

/// A zone built for the test: UTC+1, with the clocks jumping from 14:00 to
/// 15:00 on 2026-03-29 (over the 14:30 reminder) and falling back from 20:00
/// to 19:00 on 2026-10-25 (so 19:30 happens twice).
Calendar testZone() {
    return Calendar::withTransitions("Test/Reminders", 3600,
                                     {{utcAt(2026, 3, 29, 13, 0), 7200}, {utcAt(2026, 10, 25, 18, 0), 3600}});
}

TEST(PracticeReminderTest, Minutes) {
    struct Case {
        std::int64_t count;
        Times expected;
    };
    const Case cases[] = {
        {-3, {870}},
        {0, {870}},
        {1, {870}},
        {2, {570, 1170}},
        {3, {570, 870, 1170}},
        {4, {570, 770, 970, 1170}},
        {5, {570, 720, 870, 1020, 1170}},
        {6, {570, 690, 810, 930, 1050, 1170}},
        {9, {570, 690, 810, 930, 1050, 1170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(PracticeReminder::minutes(c.count), c.expected);
    }
}

TEST(PracticeReminderTest, Plans) {
    const Calendar utc = Calendar::utc();
    const Instant noon = utcAt(2026, 5, 6, 12, 0);
    struct Case {
        const char* name;
        Instant now;
        std::int64_t count;
        bool todayDone;
        std::int64_t days;
        Instants expected;
    };
    const Case cases[] = {
        {"rest of today", noon, 3, false, 1, {utcAt(2026, 5, 6, 14, 30), utcAt(2026, 5, 6, 19, 30)}},
        {"today done",
         noon,
         3,
         true,
         2,
         {utcAt(2026, 5, 7, 9, 30), utcAt(2026, 5, 7, 14, 30), utcAt(2026, 5, 7, 19, 30)}},
        {"a time equal to now is past", utcAt(2026, 5, 6, 14, 30), 3, false, 1, {utcAt(2026, 5, 6, 19, 30)}},
        {"no days plan one", noon, 1, false, 0, {utcAt(2026, 5, 6, 14, 30)}},
        {"negative days plan one", noon, 1, false, -5, {utcAt(2026, 5, 6, 14, 30)}},
        {"after the last", utcAt(2026, 5, 6, 20, 0), 2, false, 1, {}},
        {"over a month end", utcAt(2026, 5, 31, 20, 0), 1, false, 2, {utcAt(2026, 6, 1, 14, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PracticeReminder::plan(c.now, c.count, c.todayDone, c.days, utc), c.expected);
    }
    EXPECT_EQ(PracticeReminder::plan(noon, 6, true, 30, utc).size(), 6u * 29);
}

TEST(PracticeReminderTest, ClocksThatJumpOrRepeat) {
    const Calendar zone = testZone();
    // 14:30 does not exist on 2026-03-29: the reminder falls at 15:00 (UTC+2),
    // the first time after the jump; 19:30 is already summer time.
    EXPECT_EQ(PracticeReminder::plan(utcAt(2026, 3, 29, 7, 0), 3, false, 1, zone),
              (Instants{utcAt(2026, 3, 29, 8, 30), utcAt(2026, 3, 29, 13, 0), utcAt(2026, 3, 29, 17, 30)}));
    // 19:30 happens twice on 2026-10-25: the first one (still UTC+2) counts.
    EXPECT_EQ(
        PracticeReminder::plan(utcAt(2026, 10, 25, 6, 0), 3, false, 1, zone),
        (Instants{utcAt(2026, 10, 25, 7, 30), utcAt(2026, 10, 25, 12, 30), utcAt(2026, 10, 25, 17, 30)}));
    // Planned from the evening before, the days still start at local midnight.
    EXPECT_EQ(PracticeReminder::plan(utcAt(2026, 3, 28, 20, 0), 2, false, 2, zone),
              (Instants{utcAt(2026, 3, 29, 8, 30), utcAt(2026, 3, 29, 17, 30)}));
    // Between the two 19:30s, the second one is not planned.
    EXPECT_EQ(PracticeReminder::plan(utcAt(2026, 10, 25, 18, 0), 3, false, 1, zone), Instants{});
}

}  // namespace
}  // namespace quorl
