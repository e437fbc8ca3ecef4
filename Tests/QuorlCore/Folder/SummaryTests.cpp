#include "QuorlCore/Folder/Summary.hpp"

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

DayFile dayWith(std::int64_t count, std::int64_t hour = 9, std::int64_t peak = 0) {
    DayFile file;
    file.tally.add(std::uint16_t{0}, hour, count);
    file.peakPerMinute = peak;
    return file;
}

class SummaryStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    Store store(const Calendar& calendar, std::optional<std::string> mac = std::nullopt) const {
        Store::Services services;
        services.calendar = calendar;
        return Store(folder.path(), FileFormat::org, std::move(mac), services);
    }
};

std::vector<Day> rowDays(const Summary& summary) {
    std::vector<Day> days;
    for (const auto& row : summary.byDay) days.push_back(row.day);
    return days;
}

TEST_F(SummaryStoreTest, NoDaysGiveTheEmptySummary) {
    const Store utc = store(Calendar::utc());
    for (std::int64_t days : {0, -3}) {
        SCOPED_TRACE(days);
        Summary summary = utc.summary(days, Day{2024, 5, 1});
        EXPECT_EQ(summary, Summary());
        EXPECT_TRUE(summary.byDay.empty());
        EXPECT_EQ(summary.byHour, (std::array<std::int64_t, 24>{}));
        EXPECT_EQ(summary.mouse, (std::array<Tally::MouseHour, 24>{}));
    }
    EXPECT_EQ(rowDays(utc.summary(1, Day{2024, 5, 1})), (std::vector<Day>{{2024, 5, 1}}));
}

TEST_F(SummaryStoreTest, PeriodsAreConsecutiveCalendarDaysOldestFirst) {
    auto berlin = Calendar::inZone("Europe/Berlin");
    auto auckland = Calendar::inZone("Pacific/Auckland");
    ASSERT_TRUE(berlin && auckland);
    struct Case {
        const char* name;
        Calendar calendar;
        Day end;
        std::vector<Day> expected;
    };
    const Case cases[] = {
        {"year end",
         Calendar::utc(),
         Day{2025, 1, 2},
         {{2024, 12, 27},
          {2024, 12, 28},
          {2024, 12, 29},
          {2024, 12, 30},
          {2024, 12, 31},
          {2025, 1, 1},
          {2025, 1, 2}}},
        {"spring forward",
         *berlin,
         Day{2024, 4, 2},
         {{2024, 3, 27},
          {2024, 3, 28},
          {2024, 3, 29},
          {2024, 3, 30},
          {2024, 3, 31},
          {2024, 4, 1},
          {2024, 4, 2}}},
        {"fall back",
         *auckland,
         Day{2024, 4, 9},
         {{2024, 4, 3}, {2024, 4, 4}, {2024, 4, 5}, {2024, 4, 6}, {2024, 4, 7}, {2024, 4, 8}, {2024, 4, 9}}},
        {"leap day",
         Calendar::utc(),
         Day{2024, 3, 2},
         {{2024, 2, 25},
          {2024, 2, 26},
          {2024, 2, 27},
          {2024, 2, 28},
          {2024, 2, 29},
          {2024, 3, 1},
          {2024, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowDays(store(c.calendar).summary(7, c.end)), c.expected);
    }
}

TEST_F(SummaryStoreTest, SumsDaysFoldedOverEveryMac) {
    test::markMac(folder.path(), "Ann");
    const Store desk = store(Calendar::utc(), "Desk");
    Store(folder.path(), FileFormat::org).write(dayWith(100, 9, 40), Day{2024, 5, 1});
    Store(folder.path() / "Ann", FileFormat::markdown).write(dayWith(20, 10, 70), Day{2024, 5, 1});
    DayFile mouseOnly;
    mouseOnly.tally.add(Tally::MouseHour{3, 1, 1, 9, 1000}, 14);
    desk.write(mouseOnly, Day{2024, 5, 1});
    desk.write(dayWith(5, 9, 10), Day{2024, 5, 3});

    Summary summary = desk.summary(3, Day{2024, 5, 3});
    EXPECT_EQ(summary.keystrokes, 125);
    EXPECT_EQ(summary.activeHours,
              3);  // hours 9 and 10 on the first, 9 on the third; mouse alone is not active
    EXPECT_EQ(summary.peakPerMinute, 70);
    EXPECT_EQ(summary.byHour[9], 105);
    EXPECT_EQ(summary.byHour[10], 20);
    EXPECT_EQ(summary.byDay,
              (std::vector<Summary::DayRow>{{{2024, 5, 1}, 120}, {{2024, 5, 2}, 0}, {{2024, 5, 3}, 5}}));
    EXPECT_EQ(summary.byKey, (Tally::KeyCounts{{0, 125}}));
    EXPECT_EQ(summary.mouse[14], (Tally::MouseHour{3, 1, 1, 9, 1000}));
    EXPECT_EQ(summary.clicks(), 5);
}

TEST(SummaryTest, AddingCountsEveryDayAsGiven) {
    Summary summary;
    DayFile day = dayWith(30, 9, 50);
    day.tally.add(std::uint16_t{1}, 10, 20);
    day.tally.add(std::uint16_t{1}, 11, 10);
    day.tally.addUnkeyed(4, 11);
    day.tally.add(Tally::Chord{Modifiers::command, 1}, 10, 2);
    day.pausedMinutes = 600;
    summary.add(Day{2024, 5, 1}, day);
    summary.add(Day{2024, 5, 1}, day);  // a second time counts twice
    summary.add(Day{2024, 5, 2}, dayWith(1, 0, 20));
    EXPECT_EQ(summary.keystrokes, 129);
    EXPECT_EQ(summary.activeHours, 7);
    EXPECT_EQ(summary.peakPerMinute, 50);
    EXPECT_EQ(summary.byHour[11], 28);
    EXPECT_EQ(summary.byDay.size(), 3u);
    EXPECT_EQ(summary.byKey, (Tally::KeyCounts{{0, 61}, {1, 60}}));
    EXPECT_EQ(summary.byChord, (Tally::ChordCounts{{Tally::Chord{Modifiers::command, 1}, 4}}));
    std::int64_t perKey = 0;
    for (const auto& [key, count] : summary.byKey) perKey += count;
    EXPECT_LT(perKey, summary.keystrokes);  // unkeyed presses count in the hours only
}

TEST(SummaryTest, DerivedValues) {
    Summary summary;
    EXPECT_EQ(summary.averagePerActiveHour(), 0);
    summary.keystrokes = 100;
    summary.activeHours = 3;
    EXPECT_EQ(summary.averagePerActiveHour(), 33);

    Summary mouse;
    mouse.mouse[1] = Tally::MouseHour{1, 2, 3, 50, 400000};
    mouse.mouse[20] = Tally::MouseHour{4, 0, 0, 7, 600000};
    EXPECT_EQ(mouse.clicks(), 10);
    EXPECT_DOUBLE_EQ(mouse.movedMetres(), 264.0);
    EXPECT_EQ(mouse.mouseTotal(), (Tally::MouseHour{5, 2, 3, 57, 1000000}));
    EXPECT_EQ(mouse.clicksByHour()[1], 6);
    EXPECT_EQ(mouse.clicksByHour()[20], 4);
    EXPECT_EQ(mouse.clicksByHour()[0], 0);
}

TEST(SummaryTest, KeyboardShare) {
    struct Case {
        std::int64_t keystrokes;
        Tally::MouseHour mouse;
        std::optional<std::int64_t> share;
    };
    const Case cases[] = {
        {0, {}, std::nullopt},
        {0, {0, 0, 0, 40, 900}, std::nullopt},  // scrolls and movement are no clicks
        {0, {5, 0, 0, 0, 0}, 0},
        {1, {2, 0, 0, 0, 0}, 33},
        {2, {1, 0, 0, 0, 0}, 67},
        {1, {7, 0, 0, 0, 0}, 13},  // 12.5 % rounds away from zero
        {1, {1, 3, 3, 0, 0}, 13},  // right and middle clicks count
        {5, {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keystrokes);
        Summary summary;
        summary.keystrokes = c.keystrokes;
        summary.mouse[3] = c.mouse;
        EXPECT_EQ(summary.keyboardShare(), c.share);
    }
}

}  // namespace
}  // namespace quorl
