#include "QuorlCore/Folder/Summary.hpp"

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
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
    /// The store of the Mac "Desk" in UTC, whose placeholders `cloud` downloads.
    Store deskWith(const CloudDrive& cloud) const {
        Store::Services services;
        services.calendar = Calendar::utc();
        services.cloud = &cloud;
        return Store(folder.path(), FileFormat::org, "Desk", services);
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

// A Mac's folder linked beside it, a day file linked under a second date or
// into another part: each file is counted once, on its first day and part,
// whichever way the copies are found.
TEST_F(SummaryStoreTest, AFileReachedTwiceIsCountedOnce) {
    const fs::path root = folder.path();
    test::markMac(root, "Studio");
    Store(root / "Studio", FileFormat::org).write(dayWith(100), Day{2024, 5, 1});
    fs::create_directory_symlink("Studio", root / "Studio alias");
    fs::create_symlink("2024-05-01.org", root / "Studio/days/2024-05-02.org");
    fs::create_hard_link(root / "Studio/days/2024-05-01.org", root / "Studio/days/2024-05-03.md");
    fs::create_directories(root / "days");
    fs::create_symlink("../Studio/days/2024-05-01.org", root / "days/2024-05-01.org");
    const Store utc = store(Calendar::utc());
    for (Store::DayLookup lookup : {Store::DayLookup::listing, Store::DayLookup::names}) {
        SCOPED_TRACE(lookup == Store::DayLookup::listing ? "listing" : "names");
        const Summary summary = utc.summary(3, Day{2024, 5, 3}, lookup);
        EXPECT_EQ(summary.keystrokes, 100);
        EXPECT_EQ(summary.byDay,
                  (std::vector<Summary::DayRow>{{{2024, 5, 1}, 100}, {{2024, 5, 2}, 0}, {{2024, 5, 3}, 0}}));
        EXPECT_EQ(summary.byKey, (Tally::KeyCounts{{0, 100}}));
    }
}

// The summary reads every day's copies straight into its sums; it must give
// what adding each day's folded read gives, whatever the copies look like.
TEST_F(SummaryStoreTest, StreamedSumsEqualAddingEachFoldedDay) {
    test::markMac(folder.path(), "Ann");
    test::markMac(folder.path(), "Zed");
    test::FakeCloud cloud;
    const Store desk = deskWith(cloud);
    const Day end{2024, 5, 6};
    auto rich = [](std::int64_t seed) {
        DayFile file;
        for (std::int64_t hour : {0, 9, 23}) {
            for (std::uint16_t code : {std::uint16_t{0}, std::uint16_t{49}, std::uint16_t{127},
                                       std::uint16_t{128}, std::uint16_t{300}, std::uint16_t{65535}})
                file.tally.add(code, hour, seed + code % 7);
            file.tally.add(Tally::Chord{Modifiers::command, 8}, hour, seed);
            file.tally.add(Tally::Chord{Modifiers::control | Modifiers::shift, 200}, hour, 2);
            file.tally.add(Tally::MouseHour{seed, 1, 0, -2, 50}, hour);
        }
        file.tally.addUnkeyed(seed * 3, 12);
        file.peakPerMinute = seed * 11 % 90;
        file.pausedMinutes = seed;
        return file;
    };
    const fs::path root = folder.path();
    auto put = [&](const fs::path& part, const Day& day, FileFormat format, const DayFile& file) {
        test::writeFile(part / "days" / format.fileName(day.description()), file.text(format, day));
    };
    put(root, Day{2024, 5, 1}, FileFormat::org, rich(1));
    put(root / "Ann", Day{2024, 5, 1}, FileFormat::markdown, rich(2));
    put(root / "Zed", Day{2024, 5, 1}, FileFormat::org, rich(3));
    put(root / "Desk", Day{2024, 5, 2}, FileFormat::org, rich(4));
    // A stray byte in the own format: that copy counts, not the Markdown one.
    test::writeFile(root / "Ann/days/2024-05-03.org", "* Keys\n| 9 | 0 | 5 |\n\xff\n");
    put(root / "Ann", Day{2024, 5, 3}, FileFormat::markdown, rich(5));
    // Only a placeholder for the own format, and a legacy copy after it.
    put(root / "Zed", Day{2024, 5, 4}, FileFormat::org, rich(6));
    cloud.evict(root / "Zed/days/2024-05-04.org");
    test::writeFile(root / "Zed/days/2024-05-04.tsv", "# keys\n9\t1\t12\n# day\npeak\t77\n");
    // Day files with odd lines: tolerant rules and repeated rows.
    test::writeFile(root / "days/2024-05-05.org",
                    "* Keys\r\n| 9 | 1 | 4 |\r\n| 9 | 1 | 4 |\n|\t10\t|\t2\t|\t3\t|\n* Day\n| peak | 9 |\n| "
                    "peak | x |\n");
    test::writeFile(root / "Desk/days/2024-05-06.org", "not a table");

    Summary expected;
    for (std::int64_t offset = 6; offset >= 0; --offset) {
        const Day day = end.adding(-offset, Calendar::utc());
        expected.add(day, desk.read(day));
    }
    const auto requestsBefore = cloud.requests().size();
    EXPECT_EQ(desk.summary(7, end), expected);
    EXPECT_EQ(cloud.requests().size(), 2 * requestsBefore);  // the same download requests as reading
    EXPECT_EQ(expected.byDay.size(), 7u);
    EXPECT_GT(expected.byKey.at(65535), 0);
    EXPECT_EQ(expected.peakPerMinute, 77);
}

// A short period looks up the names of its days' copies instead of listing
// each part: both ways must read the same copies and ask for the same downloads.
TEST_F(SummaryStoreTest, LookingNamesUpEqualsListing) {
    test::markMac(folder.path(), "Ann");
    test::FakeCloud cloud;
    const Store desk = deskWith(cloud);
    const fs::path root = folder.path();
    auto put = [&](const fs::path& part, const std::string& name, std::int64_t count) {
        const Day day = *Day::parse(name.substr(0, 10));
        const FileFormat format = name.ends_with(".md") ? FileFormat::markdown : FileFormat::org;
        test::writeFile(part / "days" / name, dayWith(count, 9, count).text(format, day));
    };
    put(root, "2024-05-03.org", 1);  // before every period but the longest
    put(root, "2024-05-04.org", 2);  // both formats: the own one is read
    put(root, "2024-05-04.md", 3);
    put(root / "Ann", "2024-05-05.md", 5);
    test::writeFile(root / "Ann/days/2024-05-06.org",
                    "* Keys\n| 9 | 0 | 5 |\n\xff\n");  // a stray byte: still read first
    put(root / "Ann", "2024-05-06.md", 7);
    put(root / "Desk", "2024-05-07.org", 11);  // only a placeholder; the other format is read
    cloud.evict(root / "Desk/days/2024-05-07.org");
    put(root / "Desk", "2024-05-07.md", 13);
    put(root / "Desk", "2024-05-08.org", 17);  // read before the other format's placeholder
    put(root / "Desk", "2024-05-08.md", 19);
    cloud.evict(root / "Desk/days/2024-05-08.md");
    test::writeFile(root / "days/2024-05-08.tsv", "# keys\n9\t0\t23\n");  // a legacy copy, only a placeholder
    cloud.evict(root / "days/2024-05-08.tsv");
    test::writeFile(root / "days/2024-05-09.tsv", "# keys\n9\t0\t29\n");
    put(root / "Desk", "2024-05-10.org", 31);  // a copy beside a placeholder of its own name
    test::writeFile(root / "Desk/days/.2024-05-10.org.icloud", "");
    test::writeFile(root / "Ann/days/.2024-05-10.md.icloud", "");  // a placeholder with no file behind it
    // After the period.
    put(root, "2024-05-11.org", 37);
    // Stray names around the days'.
    for (const char* stray : {"2024-05-05.txt", "2024-05-05.org.bak", "2024-05-05", "x.org", "2024-05-07.ORG",
                              ".2024-05-06.org.icloud.tmp", "..2024-05-09.org.icloud", "2024-05-09.org.md"}) {
        test::writeFile(root / "days" / stray, "* Keys\n| 9 | 0 | 1000 |\n");
    }
    fs::create_directories(root / "Ann/days/2024-05-09.org");  // a folder named as a copy

    struct Case {
        std::int64_t days;
        Day end;
    };
    const Case cases[] = {{7, {2024, 5, 10}}, {1, {2024, 5, 8}}, {12, {2024, 5, 13}}, {40, {2024, 5, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        auto requestsOf = [&](Store::DayLookup lookup, Summary& summary) {
            const std::size_t before = cloud.requests().size();
            summary = desk.summary(c.days, c.end, lookup);
            const auto all = cloud.requests();
            return std::vector<fs::path>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
        Summary listed;
        Summary looked;
        const auto listingRequests = requestsOf(Store::DayLookup::listing, listed);
        const auto lookupRequests = requestsOf(Store::DayLookup::names, looked);
        EXPECT_EQ(looked, listed);
        EXPECT_EQ(lookupRequests, listingRequests);
        EXPECT_EQ(desk.summary(c.days, c.end), listed);
    }
    const std::size_t before = cloud.requests().size();
    const Summary week = desk.summary(7, Day{2024, 5, 10}, Store::DayLookup::names);
    EXPECT_EQ(week.keystrokes, 2 + 5 + 5 + 13 + 17 + 29 + 31);
    const auto requests = cloud.requests();
    EXPECT_EQ(std::vector<fs::path>(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              (std::vector<fs::path>{root / "Desk/days/2024-05-07.org", root / "days/2024-05-08.tsv",
                                     root / "Ann/days/2024-05-10.md"}));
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
