#include "QuorlCore/Practice/PracticeRecord.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorl {
namespace {

using Days = std::map<Day, PracticeDay>;
constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();

const Calendar utc = Calendar::utc();

PracticeDay practised(std::int64_t seconds, std::int64_t timed = 0, std::int64_t average = 0,
                      std::int64_t best = 0) {
    PracticeDay day;
    day.seconds = seconds;
    day.best = best;
    if (timed > 0) day.letters["e"] = LetterStats{timed, 0, timed, timed * average, 1};
    return day;
}

TEST(PracticeRecordTest, Figures) {
    const Day today{2026, 3, 4};
    struct Case {
        const char* name;
        Days days;
        std::int64_t goal;
        PracticeRecord expected;
    };
    auto record = [](std::int64_t best, std::int64_t longest, std::int64_t week,
                     std::optional<std::int64_t> change, std::optional<std::int64_t> wpm) {
        PracticeRecord r;
        r.bestWPM = best;
        r.longestStreak = longest;
        r.daysThisWeek = week;
        r.weekChange = change;
        r.weekWPM = wpm;
        return r;
    };
    const Case cases[] = {
        {"nothing", {}, 300, record(0, 0, 0, {}, {})},
        {"today alone", {{today, practised(600)}}, 300, record(0, 1, 1, {}, {})},
        {"goal 0 counts a second",
         {{today, practised(1)}, {{2026, 3, 3}, practised(1)}},
         0,
         record(0, 2, 2, {}, {})},
        {"1st, 2nd and 4th",
         {{{2026, 3, 1}, practised(300)},
          {{2026, 3, 2}, practised(300)},
          {{2026, 3, 3}, practised(299)},
          {today, practised(300)}},
         300,
         record(0, 2, 4, {}, {})},
        {"across a month end",
         {{{2026, 2, 27}, practised(300)}, {{2026, 2, 28}, practised(300)}, {{2026, 3, 1}, practised(300)}},
         300,
         record(0, 3, 3, {}, {})},
        {"letters without seconds are ignored",
         {{today, practised(0, 50, 240)}},
         300,
         record(0, 0, 0, {}, {})},
        {"only the week before",
         {{{2026, 2, 25}, practised(60, 50, 240, 55)}},
         300,
         record(55, 0, 0, {}, {})},
        {"40 against 45",
         {{today, practised(60, 10, 300, 41)}, {{2026, 2, 24}, practised(60, 10, 266)}},
         300,
         record(41, 0, 1, -5, 40)},
        {"seven days ago is last week",
         {{{2026, 2, 25}, practised(60, 10, 240)}, {{2026, 2, 26}, practised(60, 10, 300)}},
         300,
         record(0, 0, 1, -10, 40)},
        {"days after today", {{{2026, 3, 5}, practised(900, 0, 0, 70)}}, 300, record(70, 0, 0, {}, {})},
        {"a stray day long ago",
         {{{1, 1, 1}, practised(900)}, {today, practised(900)}},
         300,
         record(0, 1, 1, {}, {})},
        // 2026-02-29 is no date: neither the run nor the week ever visits it.
        {"no such date",
         {{{2026, 2, 29}, practised(900)}, {{2026, 3, 1}, practised(900)}},
         300,
         record(0, 1, 1, {}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PracticeRecord(c.days, today, c.goal, utc), c.expected);
    }
}

TEST(PracticeRecordTest, DaysOfTheUsersCalendar) {
    // Around the spring and autumn changes of clocks every date is one day.
    const auto berlin = Calendar::inZone("Europe/Berlin");
    ASSERT_TRUE(berlin);
    Days days;
    for (Day day = {2026, 3, 25}; day <= Day{2026, 4, 2}; day = day.adding(1, *berlin))
        days[day] = practised(300);
    for (Day day = {2026, 10, 22}; day <= Day{2026, 10, 30}; day = day.adding(1, *berlin))
        days[day] = practised(300);
    EXPECT_EQ(PracticeRecord(days, {2026, 4, 2}, 300, *berlin).longestStreak, 9);
    EXPECT_EQ(PracticeRecord(days, {2026, 10, 30}, 300, *berlin).longestStreak, 9);
    EXPECT_EQ(PracticeRecord(days, {2026, 10, 30}, 300, *berlin).daysThisWeek, 7);

    // Samoa skipped 2011-12-30: the 29th and the 31st were consecutive days there.
    const auto apia = Calendar::inZone("Pacific/Apia");
    ASSERT_TRUE(apia);
    const Days samoa{{{2011, 12, 29}, practised(300)}, {{2011, 12, 31}, practised(300)}};
    EXPECT_EQ(PracticeRecord(samoa, {2011, 12, 31}, 300, *apia).longestStreak, 2);
    EXPECT_EQ(PracticeRecord(samoa, {2011, 12, 31}, 300, utc).longestStreak, 1);
}

TEST(PracticeRecordTest, ExtremeCountsSaturate) {
    PracticeDay huge;
    huge.seconds = maxCount;
    huge.best = maxCount;
    huge.letters["e"] = LetterStats{maxCount, maxCount, maxCount, maxCount, maxCount};
    huge.letters["t"] = huge.letters["e"];
    Days days;
    const Day today{2026, 3, 4};
    for (int back = 0; back < 14; ++back) days[today.adding(-back, utc)] = huge;
    const PracticeRecord record(days, today, maxCount, utc);
    EXPECT_EQ(record.bestWPM, maxCount);
    EXPECT_EQ(record.longestStreak, 14);
    EXPECT_EQ(record.daysThisWeek, 7);
    ASSERT_TRUE(record.weekWPM);
    EXPECT_GE(*record.weekWPM, 0);
    EXPECT_EQ(record.weekChange, 0);
}

}  // namespace
}  // namespace quorl
