// Reading, rebuilding and refreshing month roll-ups through the store.

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::readFile;
using test::writeFile;
using Line = MonthRollup::DayLine;
using Operation = test::FaultyFileSystem::Operation;

DayFile dayWith(std::int64_t count) {
    DayFile file;
    file.tally.add(std::uint16_t{0}, 9, count);
    return file;
}

Line lineWith(Day day, std::int64_t count) {
    return Line{day, count, count > 0 ? 1 : 0, 0, 0};
}

std::vector<Day> linedDays(const std::optional<MonthRollup>& rollup) {
    std::vector<Day> result;
    if (rollup) {
        for (const Line& line : rollup->days) result.push_back(line.day);
    }
    return result;
}

class StoreRollupTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
    Store store(FileFormat format = FileFormat::org, const Store::Services& services = {}) const {
        return Store(root(), format, std::nullopt, services);
    }
    void record(const Store& into, Day day, std::int64_t count) const { into.write(dayWith(count), day); }
};

TEST_F(StoreRollupTest, NothingBeforeTodayRollsNothingUp) {
    store().refreshRollups(Day{2024, 5, 10});
    record(store(), Day{2024, 5, 10}, 5);
    record(store(), Day{2024, 5, 12}, 5);
    store().refreshRollups(Day{2024, 5, 10});
    EXPECT_FALSE(fs::exists(root() / "months"));
}

TEST_F(StoreRollupTest, RefreshBuildsMissingAndCurrentMonthsFromPastDays) {
    record(store(), Day{2024, 4, 30}, 1);
    record(store(), Day{2024, 5, 2}, 2);
    record(store(), Day{2024, 5, 10}, 3);
    store().refreshRollups(Day{2024, 5, 10});
    EXPECT_EQ(entryNames(root() / "months"), (std::set<std::string>{"2024-04.org", "2024-05.org"}));
    EXPECT_EQ(store().readRollup("2024-04")->days, std::vector<Line>{lineWith({2024, 4, 30}, 1)});
    EXPECT_EQ(store().readRollup("2024-05")->days, std::vector<Line>{lineWith({2024, 5, 2}, 2)});
    EXPECT_EQ(
        readFile(root() / "months/2024-04.org"),
        MonthRollup(std::map<Day, DayFile>{{Day{2024, 4, 30}, dayWith(1)}}).text(FileFormat::org, "2024-04"));

    // The next day: the finished month is only read, the current one is rebuilt.
    test::FaultyFileSystem files;
    files.fail(Operation::write, root() / "months/2024-04.org");
    store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 5, 11});
    EXPECT_EQ(linedDays(store().readRollup("2024-05")), (std::vector<Day>{{2024, 5, 2}, {2024, 5, 10}}));
}

TEST_F(StoreRollupTest, AFinishedMonthMissingItsLastDaysIsRebuilt) {
    record(store(), Day{2024, 5, 2}, 2);
    store().refreshRollups(Day{2024, 5, 10});
    record(store(), Day{2024, 5, 31}, 4);  // recorded after the last refresh of May
    record(store(), Day{2024, 6, 1}, 1);
    store().refreshRollups(Day{2024, 6, 1});
    EXPECT_EQ(store().readRollup("2024-05")->days,
              (std::vector<Line>{lineWith({2024, 5, 2}, 2), lineWith({2024, 5, 31}, 4)}));
    EXPECT_FALSE(fs::exists(root() / "months/2024-06.org"));
}

TEST_F(StoreRollupTest, AMonthWithADayStillInTheCloudKeepsItsRollup) {
    test::FakeCloud cloud;
    const Store withCloud = store(FileFormat::org, test::withCloud(cloud));
    record(withCloud, Day{2024, 5, 2}, 2);
    record(withCloud, Day{2024, 5, 3}, 3);
    withCloud.refreshRollups(Day{2024, 5, 10});
    const std::string good = readFile(root() / "months/2024-05.org");
    cloud.evict(withCloud.url(Day{2024, 5, 3}));

    withCloud.refreshRollups(Day{2024, 5, 11});
    EXPECT_EQ(readFile(root() / "months/2024-05.org"), good);
    EXPECT_EQ(withCloud.rebuildRollup("2024-05", Day{2024, 5, 11}), MonthRollup::fromText(good));

    // A month with no roll-up yet gets none while its day is a placeholder.
    record(withCloud, Day{2024, 4, 9}, 9);
    cloud.evict(withCloud.url(Day{2024, 4, 9}));
    withCloud.refreshRollups(Day{2024, 5, 11});
    EXPECT_FALSE(fs::exists(root() / "months/2024-04.org"));

    EXPECT_EQ(cloud.completeRequested(), 2u);
    withCloud.refreshRollups(Day{2024, 5, 11});
    EXPECT_EQ(withCloud.readRollup("2024-04")->days, std::vector<Line>{lineWith({2024, 4, 9}, 9)});
    EXPECT_EQ(linedDays(withCloud.readRollup("2024-05")), (std::vector<Day>{{2024, 5, 2}, {2024, 5, 3}}));
}

TEST_F(StoreRollupTest, ADayThatFailsToReadLeavesTheRollupAsItWas) {
    record(store(), Day{2024, 5, 2}, 2);
    record(store(), Day{2024, 5, 3}, 3);
    store().refreshRollups(Day{2024, 5, 10});
    const std::string good = readFile(root() / "months/2024-05.org");
    test::FaultyFileSystem files;
    files.fail(Operation::read, root() / "days/2024-05-03.org", std::errc::io_error);
    const Store faulty = store(FileFormat::org, test::services(files));
    faulty.refreshRollups(Day{2024, 5, 11});
    EXPECT_EQ(readFile(root() / "months/2024-05.org"), good);
    EXPECT_EQ(faulty.rebuildRollup("2024-05", Day{2024, 5, 11}), MonthRollup::fromText(good));
    // A stray byte is no failure: that day is rolled up with its counts.
    writeFile(root() / "days/2024-05-04.org", "* Keys\n| 9 | 0 | 4 |\n\xff");
    store().refreshRollups(Day{2024, 5, 11});
    EXPECT_EQ(
        store().readRollup("2024-05")->days,
        (std::vector<Line>{lineWith({2024, 5, 2}, 2), lineWith({2024, 5, 3}, 3), lineWith({2024, 5, 4}, 4)}));
}

TEST_F(StoreRollupTest, ARollupThatCannotBeReadIsSetAsideBeforeItIsRebuilt) {
    record(store(), Day{2024, 5, 2}, 2);
    writeFile(root() / "months/2024-05.org", "unreadable roll-up");
    test::FaultyFileSystem files;
    files.fail(Operation::read, root() / "months/2024-05.org", std::errc::io_error);
    store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 5, 10});
    EXPECT_EQ(store().readRollup("2024-05")->days, std::vector<Line>{lineWith({2024, 5, 2}, 2)});
    const auto names = test::entryNames(root() / "months");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.begin()->starts_with(".2024-05.org.unreadable-"));
    EXPECT_EQ(readFile(root() / "months" / *names.begin()), "unreadable roll-up");
}

TEST_F(StoreRollupTest, ADayChangedAfterItsMonthWasRolledUpIsRolledUpAgain) {
    record(store(), Day{2024, 5, 2}, 2);
    record(store(), Day{2024, 5, 31}, 4);
    store().refreshRollups(Day{2024, 6, 1});
    const fs::path month = root() / "months/2024-05.org";
    ASSERT_EQ(store().readRollup("2024-05")->days.back(), lineWith({2024, 5, 31}, 4));
    // As written a while ago; then a late press lands on the month's last day.
    fs::last_write_time(month, fs::last_write_time(month) - std::chrono::minutes(5));
    store().add(dayWith(1).tally, 0, 0, std::nullopt, std::nullopt, Day{2024, 5, 31});
    store().refreshRollups(Day{2024, 6, 1});
    EXPECT_EQ(store().readRollup("2024-05")->days.back(), lineWith({2024, 5, 31}, 5));

    // Up to date again: the finished month is only read.
    test::FaultyFileSystem files;
    files.fail(Operation::write, month);
    EXPECT_NO_THROW(store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 6, 2}));
}

// File times as a clock of coarse ticks gives them: a day written within the
// tick in which its roll-up was written may have been written after it, while
// a roll-up written later than its days stays current, however often the
// refresh runs.
TEST_F(StoreRollupTest, ADayAsNewAsItsRollupOrOfUnknownTimeRebuildsTheMonth) {
    record(store(), Day{2024, 5, 2}, 2);
    record(store(), Day{2024, 5, 31}, 200);
    store().refreshRollups(Day{2024, 6, 1});
    const fs::path month = root() / "months/2024-05.org";
    const fs::path lastDay = root() / "days/2024-05-31.org";
    // Built right after its last day was written, the roll-up is newer than it.
    EXPECT_GT(fs::last_write_time(month), fs::last_write_time(lastDay));
    const auto rolledUp = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto setTimes = [&](fs::file_time_type days) {
        fs::last_write_time(month, rolledUp);
        fs::last_write_time(root() / "days/2024-05-02.org", days);
        fs::last_write_time(lastDay, days);
    };
    // A refresh that would rebuild May throws instead.
    test::FaultyFileSystem files;
    files.fail(Operation::write, month);
    const Store refusing = store(FileFormat::org, test::services(files));

    setTimes(rolledUp - std::chrono::nanoseconds(1));
    EXPECT_NO_THROW(refusing.refreshRollups(Day{2024, 6, 2}));
    EXPECT_NO_THROW(refusing.refreshRollups(Day{2024, 6, 3}));

    // A late add in the roll-up's own tick.
    store().add(dayWith(50).tally, 0, 0, std::nullopt, std::nullopt, Day{2024, 5, 31});
    setTimes(rolledUp - std::chrono::minutes(1));
    fs::last_write_time(lastDay, rolledUp);
    EXPECT_THROW(refusing.refreshRollups(Day{2024, 6, 2}), FileError);
    store().refreshRollups(Day{2024, 6, 2});
    EXPECT_EQ(store().readRollup("2024-05")->days.back(), lineWith({2024, 5, 31}, 250));

    // A day whose time cannot be read may be newer too.
    setTimes(rolledUp - std::chrono::minutes(1));
    EXPECT_NO_THROW(refusing.refreshRollups(Day{2024, 6, 2}));
    files.fail(Operation::examine, lastDay);
    EXPECT_THROW(refusing.refreshRollups(Day{2024, 6, 2}), FileError);
    // And a roll-up whose time cannot be read.
    files.heal();
    files.fail(Operation::write, month);
    files.fail(Operation::examine, month);
    EXPECT_THROW(refusing.refreshRollups(Day{2024, 6, 2}), FileError);
}

// A day file whose time is ahead of the clock (copied from a machine whose
// clock was ahead) is newer than any roll-up written now: its month is built
// once per refresh, with no wait for a tick that the clock will not reach.
TEST_F(StoreRollupTest, ADayAheadOfTheClockIsRolledUpOncePerRefresh) {
    class CountingFileSystem : public FileSystem {
    public:
        explicit CountingFileSystem(fs::path month) : month_(std::move(month)) {}
        void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                    std::string_view bytes) const override {
            if ((root / below).lexically_normal() == month_) ++writes;
            FileSystem::writeAtomicallyBeneath(root, below, bytes);
        }
        mutable int writes = 0;

    private:
        fs::path month_;
    };
    record(store(), Day{2024, 5, 2}, 2);
    fs::last_write_time(root() / "days/2024-05-02.org",
                        fs::file_time_type::clock::now() + std::chrono::hours(2));
    const CountingFileSystem files(root() / "months/2024-05.org");
    const Store counted = store(FileFormat::org, test::services(files));
    counted.refreshRollups(Day{2024, 6, 1});
    EXPECT_EQ(files.writes, 1);
    counted.refreshRollups(Day{2024, 6, 2});
    EXPECT_EQ(files.writes, 2);
    EXPECT_EQ(linedDays(store().readRollup("2024-05")), (std::vector<Day>{{2024, 5, 2}}));
}

// The first refresh of a folder without roll-ups lists the days once, not
// once more for every month it builds.
TEST_F(StoreRollupTest, ARefreshListsTheDaysOnce) {
    class CountingFileSystem : public FileSystem {
    public:
        explicit CountingFileSystem(fs::path days) : days_(std::move(days)) {}
        std::vector<std::string> entries(const fs::path& folder) const override {
            if (folder.lexically_normal() == days_) ++listings;
            return FileSystem::entries(folder);
        }
        mutable int listings = 0;

    private:
        fs::path days_;
    };
    for (Day day : {Day{2024, 1, 5}, Day{2024, 2, 5}, Day{2024, 3, 5}, Day{2024, 3, 6}, Day{2024, 4, 1}})
        record(store(), day, 1);
    const CountingFileSystem files(root() / "days");
    store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 4, 2});
    EXPECT_EQ(files.listings, 1);
    EXPECT_EQ(entryNames(root() / "months"),
              (std::set<std::string>{"2024-01.org", "2024-02.org", "2024-03.org", "2024-04.org"}));
    EXPECT_EQ(linedDays(store().readRollup("2024-03")), (std::vector<Day>{{2024, 3, 5}, {2024, 3, 6}}));
}

// A day file linked under a second date of the month is one file: the month
// counts it on its first day, and the second has a line of zeros.
TEST_F(StoreRollupTest, ADayFileLinkedUnderASecondDateCountsOnce) {
    record(store(), Day{2024, 5, 2}, 100);
    fs::create_symlink("2024-05-02.org", root() / "days/2024-05-03.org");
    fs::create_hard_link(root() / "days/2024-05-02.org", root() / "days/2024-05-04.org");
    EXPECT_EQ(store().rebuildRollup("2024-05", Day{2024, 6, 1}).days,
              (std::vector<Line>{lineWith({2024, 5, 2}, 100), lineWith({2024, 5, 3}, 0),
                                 lineWith({2024, 5, 4}, 0)}));
    // The lines match the day files: the month is current, not rebuilt again.
    fs::last_write_time(root() / "months/2024-05.org",
                        fs::last_write_time(root() / "days/2024-05-02.org") + std::chrono::seconds(1));
    test::FaultyFileSystem files;
    files.fail(Operation::write, root() / "months/2024-05.org");
    EXPECT_NO_THROW(store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 6, 2}));
}

TEST_F(StoreRollupTest, RebuildWithoutDaysRemovesTheMonthsCopies) {
    record(store(), Day{2024, 5, 2}, 2);
    writeFile(root() / "months/2024-05.org", "x");
    writeFile(root() / "months/2024-05.tsv", "x");
    writeFile(root() / "months/2024-04.org", "x");
    EXPECT_EQ(store().rebuildRollup("2024-05", Day{2024, 5, 2}), MonthRollup());
    EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{"2024-04.org"});

    // Failed removals are dropped.
    writeFile(root() / "months/2024-05.md", "x");
    test::FaultyFileSystem files;
    files.failEverywhere(Operation::remove);
    EXPECT_EQ(store(FileFormat::org, test::services(files)).rebuildRollup("2024-05", Day{2024, 5, 1}),
              MonthRollup());
    EXPECT_TRUE(fs::exists(root() / "months/2024-05.md"));
}

// Days that cannot be listed for now are no month without days: its roll-up
// stays as it is, while a days folder that is missing holds no day.
TEST_F(StoreRollupTest, DaysThatCannotBeListedLeaveTheRollupAsItIs) {
    record(store(), Day{2024, 5, 2}, 2);
    store().refreshRollups(Day{2024, 5, 10});
    const std::string rolledUp = readFile(root() / "months/2024-05.org");
    struct Case {
        const char* name;
        std::errc code;
        std::function<void(const Store&)> write;
    };
    const Case cases[] = {
        {"rebuild, out of descriptors", std::errc::too_many_files_open,
         [](const Store& store) {
             store.rebuildRollup("2024-05", Day{2024, 5, 11});
         }},
        {"rebuild, an I/O error", std::errc::io_error,
         [](const Store& store) {
             store.rebuildRollup("2024-05", Day{2024, 5, 11});
         }},
        {"refresh", std::errc::too_many_files_open,
         [](const Store& store) {
             store.refreshRollups(Day{2024, 5, 11});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FaultyFileSystem files;
        files.fail(Operation::list, root() / "days", c.code);
        test::expectThrows<FileError>([&] { c.write(store(FileFormat::org, test::services(files))); },
                                      [&](const FileError& error) {
                                          EXPECT_EQ(error.code(), c.code);
                                          EXPECT_EQ(error.path1(), root() / "days");
                                      });
        EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{"2024-05.org"});
        EXPECT_EQ(readFile(root() / "months/2024-05.org"), rolledUp);
    }
    fs::remove_all(root() / "days");
    EXPECT_EQ(store().rebuildRollup("2024-05", Day{2024, 5, 11}), MonthRollup());
    EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{});
}

TEST_F(StoreRollupTest, ReadsTheOwnFormatFirstAndRebuildRemovesTheOther) {
    MonthRollup fromMd;
    fromMd.days = {lineWith({2024, 5, 1}, 5)};
    writeFile(root() / "months/2024-05.org", MonthRollup().text(FileFormat::org, "2024-05"));
    writeFile(root() / "months/2024-05.md", fromMd.text(FileFormat::markdown, "2024-05"));
    EXPECT_EQ(store(FileFormat::markdown).readRollup("2024-05"), fromMd);
    EXPECT_EQ(store(FileFormat::org).readRollup("2024-05"), MonthRollup());
    EXPECT_EQ(store().readRollup("2024-06"), std::nullopt);

    record(store(FileFormat::markdown), Day{2024, 5, 1}, 6);
    store(FileFormat::markdown).rebuildRollup("2024-05", Day{2024, 5, 31});
    EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{"2024-05.md"});
    EXPECT_EQ(store().readRollup("2024-05")->days, std::vector<Line>{lineWith({2024, 5, 1}, 6)});
}

TEST_F(StoreRollupTest, SharedReadCombinesTheMacsRollups) {
    test::markMac(root(), "Ann");
    test::markMac(root(), "Zed");
    MonthRollup ann;
    ann.days = {lineWith({2024, 5, 2}, 100)};
    ann.keys = {{0, 100}};
    MonthRollup zed;
    zed.days = {lineWith({2024, 5, 2}, 50), lineWith({2024, 5, 1}, 1)};
    zed.keys = {{0, 51}};
    writeFile(root() / "Ann/months/2024-05.org", ann.text(FileFormat::org, "2024-05"));
    writeFile(root() / "Zed/months/2024-05.md", zed.text(FileFormat::markdown, "2024-05"));
    writeFile(root() / "Zed/months/2024-04.md", "# 2024-04\n");  // readable, so rolled up, with no lines
    auto combined = Store(root(), FileFormat::org, "Ann").readRollup("2024-05");
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->days,
              (std::vector<Line>{lineWith({2024, 5, 1}, 1), Line{{2024, 5, 2}, 150, 1, 0, 0}}));
    EXPECT_EQ(combined->keys, (Tally::KeyCounts{{0, 151}}));
    EXPECT_EQ(Store(root(), FileFormat::org, "Ann").readRollup("2024-04"), MonthRollup());
}

TEST_F(StoreRollupTest, AMacRollsUpOnlyItsOwnDaysIntoItsOwnPart) {
    test::markMac(root(), "Ann");
    record(Store(root(), FileFormat::org), Day{2024, 5, 1}, 100);
    record(Store(root() / "Ann", FileFormat::org), Day{2024, 5, 1}, 10);
    const Store desk(root(), FileFormat::org, "Desk");
    record(desk, Day{2024, 5, 1}, 1);
    desk.refreshRollups(Day{2024, 5, 2});
    EXPECT_FALSE(fs::exists(root() / "months"));
    EXPECT_FALSE(fs::exists(root() / "Ann/months"));
    EXPECT_EQ(desk.ownPart().readRollup("2024-05")->days, std::vector<Line>{lineWith({2024, 5, 1}, 1)});
    EXPECT_EQ(desk.rebuildRollup("2024-05", Day{2024, 6, 1}).days,
              std::vector<Line>{lineWith({2024, 5, 1}, 1)});
}

TEST_F(StoreRollupTest, TheFirstFailedRebuildStopsTheRefresh) {
    for (Day day : {Day{2024, 3, 1}, Day{2024, 4, 1}, Day{2024, 5, 1}}) record(store(), day, 1);
    test::FaultyFileSystem files;
    files.fail(Operation::write, root() / "months/2024-04.org", std::errc::no_space_on_device);
    EXPECT_THROW(store(FileFormat::org, test::services(files)).refreshRollups(Day{2024, 5, 2}), FileError);
    EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{"2024-03.org"});
}

}  // namespace
}  // namespace quorl
