// Recording and reading day files through the store.

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::readFile;
using test::writeFile;
using Operation = test::FaultyFileSystem::Operation;

const Day may1{2024, 5, 1};

Tally keys(std::uint16_t code, std::int64_t hour, std::int64_t count) {
    Tally tally;
    tally.add(code, hour, count);
    return tally;
}

DayFile dayWith(std::int64_t count) {
    DayFile file;
    file.tally = keys(0, 9, count);
    return file;
}

class StoreDayFileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
    fs::path day(std::string_view extension, const fs::path& part = {}) const {
        return root() / part / "days" / ("2024-05-01." + std::string(extension));
    }
};

TEST_F(StoreDayFileTest, NothingToRecordCreatesNoFile) {
    Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(store.read(may1), DayFile());
    EXPECT_EQ(store.add(Tally(), 0, 0, std::nullopt, std::nullopt, may1), DayFile());
    DayFile peakOnly = store.add(Tally(), 12, -5, std::nullopt, std::nullopt, may1);
    EXPECT_EQ(peakOnly.peakPerMinute, 12);
    EXPECT_EQ(peakOnly.pausedMinutes, 0);
    EXPECT_FALSE(fs::exists(root() / "Desk"));
}

TEST_F(StoreDayFileTest, ABoardAloneIsWorthAFile) {
    Store store(root(), FileFormat::org, "Desk");
    DayFile file = store.add(Tally(), 0, 0, std::string("ansi"), std::nullopt, may1);
    EXPECT_EQ(file.board, "ansi");
    EXPECT_EQ(readFile(day("org", "Desk")), file.text(FileFormat::org, may1));
    EXPECT_EQ(entryNames(root() / "Desk" / "days"), std::set<std::string>{"2024-05-01.org"});
}

TEST_F(StoreDayFileTest, MetadataThatIsNotUTF8IsWrittenAsReplacementCharacters) {
    Store store(root(), FileFormat::org, "Desk");
    store.add(keys(0, 9, 5), 0, 0, std::string("desk\xff"), std::string("\xc3qwerty"), may1);
    EXPECT_TRUE(text::isValidUTF8(readFile(day("org", "Desk"))));
    const DayFile first = store.read(may1);
    EXPECT_EQ(first.tally.keys(9)[0], 5);
    EXPECT_EQ(first.board, "desk\uFFFD");
    EXPECT_EQ(first.layout, "\uFFFDqwerty");
    // The file still reads, so the next hour adds to it instead of failing.
    EXPECT_EQ(store.add(keys(0, 9, 2), 0, 0, std::nullopt, std::nullopt, may1).tally.keys(9)[0], 7);
    EXPECT_EQ(store.read(may1).tally.keys(9)[0], 7);
}

TEST_F(StoreDayFileTest, AddMergesIntoTheFileOfThisMacOnly) {
    writeFile(day("org"), dayWith(100).text(FileFormat::org, may1));
    Store store(root(), FileFormat::org, "Desk");
    DayFile first = store.add(keys(0, 9, 3), 40, 10, std::string("ansi"), std::string("qwerty"), may1);
    DayFile second = store.add(keys(1, 10, 2), 20, -5, std::nullopt, std::string("dvorak"), may1);
    DayFile expected;
    expected.tally = keys(0, 9, 3);
    expected.tally.add(std::uint16_t{1}, 10, 2);
    expected.peakPerMinute = 40;
    expected.pausedMinutes = 10;
    expected.board = "ansi";
    expected.layout = "dvorak";
    EXPECT_EQ(first.tally, keys(0, 9, 3));
    EXPECT_EQ(second, expected);
    EXPECT_EQ(store.readOwn(may1), expected);
    EXPECT_EQ(readFile(day("org", "Desk")), expected.text(FileFormat::org, may1));
    // The root's counts are read by the fold, never copied into this Mac's file.
    EXPECT_EQ(readFile(day("org")), dayWith(100).text(FileFormat::org, may1));
    EXPECT_EQ(store.read(may1).tally.total(), 105);
}

TEST_F(StoreDayFileTest, AnEmptyCallRewritesAnExistingFileInTheStoreFormat) {
    writeFile(day("org"), "#+title: 2024-05-01\n* keys\n|9|0|12|\n* day\n| note | kept |\n");
    Store store(root(), FileFormat::org);
    DayFile file = store.add(Tally(), 0, 0, std::nullopt, std::nullopt, may1);
    EXPECT_EQ(file.otherMeta.at("note"), "kept");
    EXPECT_EQ(readFile(day("org")), file.text(FileFormat::org, may1));
}

TEST_F(StoreDayFileTest, AddReadsTheOtherFormatAndRemovesEveryOtherCopy) {
    writeFile(day("md"), dayWith(7).text(FileFormat::markdown, may1));
    writeFile(day("tsv"), "# keys\n9\t0\t500\n");
    Store store(root(), FileFormat::org);
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(8));
    EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2024-05-01.org"});
    EXPECT_EQ(readFile(day("org")), dayWith(8).text(FileFormat::org, may1));
}

TEST_F(StoreDayFileTest, AStrayByteInTheOwnCopyHidesNoneOfItsCounts) {
    writeFile(day("org"), "* Keys\n| 9 | 0 | 5 |\n\xff\xfe\n");
    writeFile(day("md"), dayWith(3).text(FileFormat::markdown, may1));
    Store store(root(), FileFormat::org);
    EXPECT_EQ(store.read(may1), dayWith(5));
    store.write(dayWith(4), may1);
    // The copy's own bytes are kept aside, under a name no reader takes.
    const auto names = entryNames(root() / "days");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.begin()->starts_with(".2024-05-01.org.unreadable-"));
    EXPECT_EQ(readFile(root() / "days" / *names.begin()), "* Keys\n| 9 | 0 | 5 |\n\xff\xfe\n");
    EXPECT_EQ(store.read(may1), dayWith(4));
}

TEST_F(StoreDayFileTest, SharedReadFoldsEveryPartInPartsOrder) {
    test::markMac(root(), "Ann");
    test::markMac(root(), "Zed");
    writeFile(day("org"),
              "* Keys\n| 9 | 0 | 1 |\n* Day\n| peak | 10 |\n| paused | 0:05 |\n| note | root |\n");
    writeFile(
        day("md", "Ann"),
        "## Keys\n| 9 | 0 | 2 |\n## Day\n| peak | 30 |\n| paused | 0:-3 |\n| board | ansi |\n| note | ann |\n"
        "| only | ann |\n");
    writeFile(day("org", "Zed"),
              "* Keys\n| 10 | 0 | 4 |\n* Day\n| peak | 20 |\n| paused | 0:07 |\n| board | iso |\n"
              "| layout | colemak |\n");
    DayFile folded = Store(root(), FileFormat::org, "Zed").read(may1);
    DayFile expected;
    expected.tally = keys(0, 9, 3);
    expected.tally.add(std::uint16_t{0}, 10, 4);
    expected.peakPerMinute = 30;
    expected.pausedMinutes = 12;
    expected.board = "ansi";
    expected.layout = "colemak";
    expected.otherMeta = {{"note", "root"}, {"only", "ann"}};
    EXPECT_EQ(folded, expected);
    // One part: the part's day file as read, negative paused minutes included.
    EXPECT_EQ(Store(root() / "Ann", FileFormat::org).read(may1).pausedMinutes, -3);
}

TEST_F(StoreDayFileTest, WriteCreatesTheFolderAndLeavesNoTemporaryFile) {
    Store store(root() / "not" / "yet", FileFormat::markdown, "Desk");
    store.write(dayWith(2), may1);
    EXPECT_EQ(entryNames(root() / "not/yet/Desk/days"), std::set<std::string>{"2024-05-01.md"});
    EXPECT_EQ(store.read(may1), dayWith(2));
}

TEST_F(StoreDayFileTest, WriteFailuresLeaveTheOldFilesInPlace) {
    struct Case {
        const char* name;
        Operation operation;
        fs::path path;
        const char* expectedOrg;
        bool mdRemains;
    };
    const std::string old = dayWith(1).text(FileFormat::org, may1);
    const std::string fresh = dayWith(9).text(FileFormat::org, may1);
    const Case cases[] = {
        {"atomic write", Operation::write, "days/2024-05-01.org", old.c_str(), true},
        {"removal of the md copy", Operation::remove, "days/2024-05-01.md", fresh.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder scratch;
        writeFile(scratch / "days/2024-05-01.org", old);
        writeFile(scratch / "days/2024-05-01.md", "## Keys\n| 9 | 0 | 5 |\n");
        test::FaultyFileSystem files;
        files.fail(c.operation, scratch / c.path);
        Store store(scratch.path(), FileFormat::org, std::nullopt, test::services(files));
        try {
            store.write(dayWith(9), may1);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::permission_denied);
        }
        EXPECT_EQ(readFile(scratch / "days/2024-05-01.org"), c.expectedOrg);
        EXPECT_EQ(fs::exists(scratch / "days/2024-05-01.md"), c.mdRemains);
    }
    // The folder is made for a day's first copy; when that fails nothing is written.
    test::TempFolder scratch;
    test::FaultyFileSystem files;
    files.fail(Operation::createDirectories, scratch / "days");
    Store store(scratch.path(), FileFormat::org, std::nullopt, test::services(files));
    EXPECT_THROW(store.write(dayWith(9), may1), FileError);
    EXPECT_FALSE(fs::exists(scratch / "days"));
}

TEST_F(StoreDayFileTest, AddRefusesOnlyWhileACopyIsInTheCloudAndSetsAsideOneItCannotRead) {
    struct Case {
        const char* name;
        std::optional<Store::UnreadableCopy::Kind> refusal;
        std::function<void(test::FaultyFileSystem&, test::FakeCloud&)> setUp;
        const char* broken;     // the copy refused or set aside
        std::int64_t recorded;  // presses of the hour after the add
    };
    const fs::path desk = "Desk";
    const Case cases[] = {
        {"own copy cannot be read", std::nullopt,
         [&](test::FaultyFileSystem& files, test::FakeCloud&) {
             writeFile(day("org", desk), dayWith(50).text(FileFormat::org, may1));
             files.fail(Operation::read, day("org", desk));
         },
         "org", 1},
        {"own copy cannot be read, an older md copy on disk", std::nullopt,
         [&](test::FaultyFileSystem& files, test::FakeCloud&) {
             writeFile(day("org", desk), dayWith(50).text(FileFormat::org, may1));
             files.fail(Operation::read, day("org", desk));
             writeFile(day("md", desk), dayWith(4).text(FileFormat::markdown, may1));
         },
         "org", 5},
        {"own copy is not UTF-8", std::nullopt,
         [&](test::FaultyFileSystem&, test::FakeCloud&) {
             writeFile(day("org", desk), "* Keys\n| 9 | 0 | 50 |\n\xc3");
         },
         "org", 51},
        {"own copy is still in the cloud", Store::UnreadableCopy::Kind::notDownloaded,
         [&](test::FaultyFileSystem&, test::FakeCloud& cloud) {
             writeFile(day("org", desk), dayWith(50).text(FileFormat::org, may1));
             cloud.evict(day("org", desk));
         },
         "org", 0},
        {"own copy in the cloud, an older md copy on disk", Store::UnreadableCopy::Kind::notDownloaded,
         [&](test::FaultyFileSystem&, test::FakeCloud& cloud) {
             writeFile(day("org", desk), dayWith(50).text(FileFormat::org, may1));
             cloud.evict(day("org", desk));
             writeFile(day("md", desk), dayWith(1).text(FileFormat::markdown, may1));
         },
         "org", 0},
        {"only copy is an unreadable tsv", std::nullopt,
         [&](test::FaultyFileSystem& files, test::FakeCloud&) {
             writeFile(day("tsv", desk), "# keys\n9\t0\t50\n");
             files.fail(Operation::read, day("tsv", desk));
         },
         "tsv", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root() / desk);
        test::FaultyFileSystem files;
        test::FakeCloud cloud;
        c.setUp(files, cloud);
        const fs::path daysFolder = root() / desk / "days";
        std::map<std::string, std::string> before;
        for (const auto& name : entryNames(daysFolder)) before[name] = readFile(daysFolder / name);
        Store store(root(), FileFormat::org, "Desk", test::services(files, cloud));
        if (c.refusal) {
            try {
                store.add(keys(0, 9, 1), 5, 0, std::nullopt, std::nullopt, may1);
                ADD_FAILURE() << "no error";
            } catch (const Store::UnreadableCopy& error) {
                EXPECT_EQ(error.kind(), *c.refusal);
                EXPECT_EQ(error.path(), day(c.broken, desk));
            }
            std::map<std::string, std::string> after;
            for (const auto& name : entryNames(daysFolder)) after[name] = readFile(daysFolder / name);
            EXPECT_EQ(after, before);
            // `read` keeps its contract and never fails.
            EXPECT_NO_THROW(store.read(may1));
            continue;
        }
        EXPECT_EQ(store.add(keys(0, 9, 1), 5, 0, std::nullopt, std::nullopt, may1).tally.total(), c.recorded);
        files.heal();
        EXPECT_EQ(store.read(may1).tally.total(), c.recorded);
        std::set<std::string> expected{"2024-05-01.org"};
        for (const auto& name : entryNames(daysFolder)) {
            if (!name.starts_with(".")) continue;
            EXPECT_TRUE(c.broken && name.starts_with(".2024-05-01." + std::string(c.broken) + ".unreadable-"))
                << name;
            EXPECT_EQ(readFile(daysFolder / name), before.at("2024-05-01." + std::string(c.broken)));
            expected.insert(name);
        }
        EXPECT_EQ(entryNames(daysFolder), expected);
        EXPECT_EQ(expected.size(), c.broken ? 2u : 1u);
    }
}

TEST_F(StoreDayFileTest, ADayFileFarLargerThanAnyDayIsAnUnreadableCopy) {
    // A sparse 1 TiB file costs no disk; reading it whole would allocate its size.
    writeFile(day("org"), dayWith(50).text(FileFormat::org, may1));
    fs::resize_file(day("org"), std::uintmax_t{1} << 40);
    writeFile(day("md"), dayWith(3).text(FileFormat::markdown, may1));
    Store store(root(), FileFormat::org);
    EXPECT_EQ(store.read(may1), dayWith(3));
    EXPECT_EQ(store.summary(1, may1).keystrokes, 3);
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(4));
    const auto names = entryNames(root() / "days");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.begin()->starts_with(".2024-05-01.org.unreadable-"));
    EXPECT_EQ(fs::file_size(root() / "days" / *names.begin()), std::uintmax_t{1} << 40);
}

// A day file past what readers read would read back as an unreadable copy,
// its counts gone: writing and recording refuse it and keep the old file.
TEST_F(StoreDayFileTest, ADayFilePastWhatIsReadIsNeverWritten) {
    Store store(root(), FileFormat::org);
    store.write(dayWith(50), may1);
    const std::string before = readFile(day("org"));
    const std::string huge(std::size_t{16} << 20, 'x');
    DayFile past = dayWith(1);
    past.otherMeta["note"] = huge;
    // 6 MiB of stray bytes, each written as the three bytes of U+FFFD.
    DayFile stray = dayWith(1);
    stray.otherMeta["note"] = std::string(std::size_t{6} << 20, '\xff');
    const std::function<void()> writes[] = {
        [&] { store.write(past, may1); },
        [&] { store.write(stray, may1); },
        [&] { store.add(keys(0, 9, 1), 0, 0, huge, std::nullopt, may1); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
        }
        EXPECT_EQ(readFile(day("org")), before);
        EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2024-05-01.org"});
    }
    EXPECT_EQ(store.read(may1), dayWith(50));
}

TEST_F(StoreDayFileTest, AddGoesOnOnceThePlaceholderIsDownloaded) {
    test::FakeCloud cloud;
    Store store(root(), FileFormat::org, "Desk", test::withCloud(cloud));
    store.write(dayWith(50), may1);
    cloud.evict(store.url(may1));
    EXPECT_THROW(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), Store::UnreadableCopy);
    EXPECT_EQ(cloud.requests(), std::vector<fs::path>{store.url(may1)});
    EXPECT_EQ(cloud.completeRequested(), 1u);
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(51));
}

TEST_F(StoreDayFileTest, AFailedCleanUpAfterTheWriteStillRecordsTheHourOnce) {
    writeFile(day("md"), dayWith(7).text(FileFormat::markdown, may1));
    test::FaultyFileSystem files;
    files.fail(Operation::remove, day("md"));
    Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    // The counts are in the new file: reporting a failure would make the caller record them again.
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(8));
    EXPECT_EQ(entryNames(root() / "days"), (std::set<std::string>{"2024-05-01.md", "2024-05-01.org"}));
    EXPECT_EQ(store.read(may1), dayWith(8));
    files.heal();
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(9));
    EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2024-05-01.org"});
}

TEST_F(StoreDayFileTest, APlaceholderBehindTheReadCopyDoesNotStopRecording) {
    test::FakeCloud cloud;
    writeFile(day("org"), dayWith(10).text(FileFormat::org, may1));
    writeFile(day("md"), dayWith(1).text(FileFormat::markdown, may1));
    cloud.evict(day("md"));
    Store store(root(), FileFormat::org, std::nullopt, test::withCloud(cloud));
    EXPECT_EQ(store.add(keys(0, 9, 1), 0, 0, std::nullopt, std::nullopt, may1), dayWith(11));
    // The placeholder is not removed; its download is asked for, so the next write can remove it.
    EXPECT_TRUE(fs::exists(cloud::placeholderPath(day("md"))));
    EXPECT_EQ(cloud.requests().back(), day("md"));
}

}  // namespace
}  // namespace quorl
