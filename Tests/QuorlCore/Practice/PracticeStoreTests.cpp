#include "QuorlCore/Practice/PracticeStore.hpp"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::markMac;
using test::readFile;
using test::writeFile;

const Day today{2026, 9, 20};

/// A practice day of `seconds` seconds with one letter "a" of `presses` presses on `layout`.
PracticeDay practice(std::int64_t seconds, std::int64_t presses = 1,
                     std::optional<std::string> layout = "qwerty", std::int64_t best = 0) {
    PracticeDay day;
    day.seconds = seconds;
    day.lessons = 1;
    day.layout = std::move(layout);
    day.letters = {{"a", {presses, 0, presses, presses * 200, presses > 0 ? 1 : 0}}};
    day.best = best;
    return day;
}

class PracticeStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }

    Store::Services services(const FileSystem& files = FileSystem::real(),
                             const CloudDrive& cloud = CloudDrive::real()) const {
        Store::Services result = test::services(files, cloud);
        result.calendar = Calendar::utc();
        return result;
    }
    Store store(FileFormat format = FileFormat::org, std::optional<std::string> mac = std::nullopt) const {
        return Store(root(), format, std::move(mac), services());
    }
    void put(const fs::path& part, const Day& day, const PracticeDay& content, FileFormat format) const {
        writeFile(part / "practice" / (day.description() + "." + std::string(format.fileExtension())),
                  content.text(format, day));
    }
};

TEST_F(PracticeStoreTest, ReadsTheOwnFormatFirstAndNeverTsv) {
    put(root(), today, practice(100), FileFormat::org);
    put(root(), today, practice(200), FileFormat::markdown);
    EXPECT_EQ(readPractice(store(FileFormat::org), today).seconds, 100);
    EXPECT_EQ(readPractice(store(FileFormat::markdown), today).seconds, 200);

    const Day other{2026, 9, 19};
    writeFile(root() / "practice" / "2026-09-19.tsv", practice(300).text(FileFormat::org, other));
    EXPECT_EQ(readPractice(store(), other), PracticeDay{});
    EXPECT_EQ(practiceTotals(store(), std::nullopt).at("a").presses, 1);
}

TEST_F(PracticeStoreTest, AStrayByteKeepsTheOwnCopyTheOneRead) {
    writeFile(root() / "practice" / "2026-09-20.org", "* Day\n| seconds | 70 |\n\xff\xfe not text\n");
    put(root(), today, practice(5), FileFormat::markdown);
    EXPECT_EQ(readPractice(store(), today).seconds, 70);
}

TEST_F(PracticeStoreTest, AddWritesTheOwnFormatAndRemovesTheOther) {
    put(root(), today, practice(50), FileFormat::markdown);
    writeFile(root() / "practice" / "2026-09-20.tsv", "legacy");
    PracticeDay result = addPractice(store(), practice(10, 2), today);
    EXPECT_EQ(result.seconds, 60);
    EXPECT_EQ(result.letters.at("a").presses, 3);
    EXPECT_EQ(test::entryNames(root() / "practice"),
              (std::set<std::string>{"2026-09-20.org", "2026-09-20.tsv"}));
    EXPECT_EQ(readFile(root() / "practice" / "2026-09-20.org"), result.text(FileFormat::org, today));
    EXPECT_EQ(practiceURL(store(), today), root() / "practice" / "2026-09-20.org");
}

TEST_F(PracticeStoreTest, AddReturnsWhatTheFileHolds) {
    PracticeDay lesson = practice(10);
    lesson.letters.emplace("|", LetterStats{3, 0, 3, 300, 1});
    lesson.letters.emplace("e\xCC\x81", LetterStats{2, 0, 2, 200, 1});
    const PracticeDay added = addPractice(store(), lesson, today);
    EXPECT_EQ(added.letters.count("|"), 0u);
    EXPECT_EQ(added.byLayout.at("qwerty").count("|"), 0u);
    EXPECT_EQ(added.letters.at("\xC3\xA9").presses, 2);
    EXPECT_EQ(readPractice(store(), today), added);
}

TEST_F(PracticeStoreTest, SharedFoldersWriteThisMacOnlyAndReadEveryMac) {
    markMac(root(), "Ann");
    put(root(), today, practice(1, 1, "qwerty", 30), FileFormat::org);
    put(root() / "Ann", today, practice(10, 2, "dvorak", 50), FileFormat::markdown);
    const Store desk = store(FileFormat::org, "Desk");
    PracticeDay added = addPractice(desk, practice(100, 4, "colemak", 40), today);
    EXPECT_EQ(added.seconds, 100);  // only this Mac's own copy was read
    EXPECT_EQ(practiceURL(desk, today), root() / "Desk" / "practice" / "2026-09-20.org");
    EXPECT_TRUE(fs::exists(root() / "Desk" / "practice" / "2026-09-20.org"));
    EXPECT_TRUE(fs::exists(root() / "Ann" / "practice" / "2026-09-20.md"));

    PracticeDay all = readPractice(desk, today);
    EXPECT_EQ(all.seconds, 111);
    EXPECT_EQ(all.letters.at("a").presses, 7);
    EXPECT_EQ(all.letters.at("a").days, 1);
    EXPECT_EQ(all.layout, "colemak");  // the last part's layout
    EXPECT_EQ(all.best, 50);
    EXPECT_EQ(all.bests,
              (std::map<std::string, std::int64_t>{{"colemak", 40}, {"dvorak", 50}, {"qwerty", 30}}));
    // The unshared view of the same root sees the root's copy and the marked Mac.
    EXPECT_EQ(readPractice(store(), today).seconds, 11);
}

TEST_F(PracticeStoreTest, APlaceholderReadsAsNothingAndIsRequested) {
    test::FakeCloud cloud;
    put(root(), today, practice(100), FileFormat::org);
    cloud.evict(root() / "practice" / "2026-09-20.org");
    const Store cloudy(root(), FileFormat::org, std::nullopt, services(FileSystem::real(), cloud));
    EXPECT_EQ(readPractice(cloudy, today), PracticeDay{});
    EXPECT_EQ(cloud.requests(), std::vector<fs::path>{root() / "practice" / "2026-09-20.org"});
}

TEST_F(PracticeStoreTest, FailedWritesThrowAndLeaveThePreviousFile) {
    put(root(), today, practice(50), FileFormat::markdown);
    test::FaultyFileSystem files;
    files.fail(test::FaultyFileSystem::Operation::write, root() / "practice" / "2026-09-20.org");
    const Store faulty(root(), FileFormat::org, std::nullopt, services(files));
    EXPECT_THROW(addPractice(faulty, practice(1), today), FileError);
    EXPECT_EQ(test::entryNames(root() / "practice"), std::set<std::string>{"2026-09-20.md"});

    test::FaultyFileSystem noFolder;
    noFolder.fail(test::FaultyFileSystem::Operation::createDirectories, root() / "Desk" / "practice");
    const Store desk(root(), FileFormat::org, "Desk", services(noFolder));
    EXPECT_THROW(addPractice(desk, practice(1), today), FileError);

    // A failed removal of the other copy is ignored: the new file is in place.
    test::FaultyFileSystem noRemove;
    noRemove.fail(test::FaultyFileSystem::Operation::remove, root() / "practice" / "2026-09-20.md");
    const Store stubborn(root(), FileFormat::org, std::nullopt, services(noRemove));
    EXPECT_EQ(addPractice(stubborn, practice(1), today).seconds, 51);
    EXPECT_EQ(readPractice(store(), today).seconds, 51);
}

// A day whose file would pass what its readers read is refused, and the
// previous file stays: read back, it would be an unreadable copy.
TEST_F(PracticeStoreTest, ADayPastWhatIsReadIsNeverWritten) {
    put(root(), today, practice(50), FileFormat::org);
    const std::string before = test::readFile(root() / "practice/2026-09-20.org");
    PracticeDay huge = practice(1, 1, std::string(std::size_t{1} << 20, 'L'));
    // Seventeen letters on a layout of a 1 MiB name: a row each, past 16 MiB.
    for (const char* letter :
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"})
        huge.byLayout[*huge.layout][letter] = LetterStats{1, 0, 1, 200, 1};
    try {
        addPractice(store(), huge, today);
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    EXPECT_EQ(test::readFile(root() / "practice/2026-09-20.org"), before);
    EXPECT_EQ(readPractice(store(), today).seconds, 50);
}

TEST_F(PracticeStoreTest, AddRefusesOnlyWhileACopyIsInTheCloud) {
    const fs::path org = root() / "Desk" / "practice" / "2026-09-20.org";
    const fs::path md = root() / "Desk" / "practice" / "2026-09-20.md";
    struct Case {
        const char* name;
        std::function<void(test::FaultyFileSystem&, test::FakeCloud&)> setUp;
        std::int64_t seconds;  // after adding a lesson of 10 s; 0: refused
        bool setAside;
    };
    const Case cases[] = {
        {"own copy cannot be read",
         [&](test::FaultyFileSystem& files, test::FakeCloud&) {
             writeFile(org, practice(500).text(FileFormat::org, today));
             files.fail(test::FaultyFileSystem::Operation::read, org, std::errc::io_error);
             writeFile(md, practice(5).text(FileFormat::markdown, today));
         },
         15, true},
        {"own copy is not UTF-8",
         [&](test::FaultyFileSystem&, test::FakeCloud&) { writeFile(org, "* Day\n| seconds | 500 |\n\xc3"); },
         510, true},
        {"own copy in the cloud, an older md copy on disk",
         [&](test::FaultyFileSystem&, test::FakeCloud& cloud) {
             writeFile(org, practice(500).text(FileFormat::org, today));
             cloud.evict(org);
             writeFile(md, practice(5).text(FileFormat::markdown, today));
         },
         0, false},
    };
    auto contents = [&] {
        std::map<std::string, std::string> result;
        for (const auto& name : test::entryNames(org.parent_path()))
            result[name] = readFile(org.parent_path() / name);
        return result;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root() / "Desk");
        test::FaultyFileSystem files;
        test::FakeCloud cloud;
        c.setUp(files, cloud);
        const auto before = contents();
        const Store desk(root(), FileFormat::org, "Desk", services(files, cloud));
        if (c.seconds == 0) {
            try {
                addPractice(desk, practice(10), today);
                ADD_FAILURE() << "no error";
            } catch (const Store::UnreadableCopy& error) {
                EXPECT_EQ(error.kind(), Store::UnreadableCopy::Kind::notDownloaded);
                EXPECT_EQ(error.path(), org);
            }
            EXPECT_EQ(contents(), before);
            // Converting the folder leaves the day as it is too.
            EXPECT_EQ(convert(desk), 0u);
            EXPECT_NO_THROW(readPractice(desk, today));
            continue;
        }
        EXPECT_EQ(addPractice(desk, practice(10), today).seconds, c.seconds);
        files.heal();
        EXPECT_EQ(readPractice(desk, today).seconds, c.seconds);
        const auto after = contents();
        const auto hidden = std::count_if(after.begin(), after.end(), [&](const auto& entry) {
            return entry.first.starts_with(".2026-09-20.org.unreadable-") &&
                   entry.second == before.at("2026-09-20.org");
        });
        EXPECT_EQ(hidden, c.setAside ? 1 : 0);
        EXPECT_EQ(after.size(), c.setAside ? 2u : 1u);
    }
    // Once the copy is downloaded, the lesson is added to what it holds.
    test::FakeCloud cloud;
    writeFile(org, practice(500).text(FileFormat::org, today));
    cloud.evict(org);
    const Store desk(root(), FileFormat::org, "Desk", services(FileSystem::real(), cloud));
    EXPECT_THROW(addPractice(desk, practice(10), today), Store::UnreadableCopy);
    EXPECT_EQ(cloud.completeRequested(), 1u);
    EXPECT_EQ(addPractice(desk, practice(10), today).seconds, 510);
}

TEST_F(PracticeStoreTest, Streak) {
    const Calendar utc = Calendar::utc();
    put(root(), today, practice(100), FileFormat::org);
    put(root(), today.adding(-1, utc), practice(300), FileFormat::org);
    put(root(), today.adding(-2, utc), practice(0), FileFormat::org);
    put(root(), today.adding(-3, utc), practice(500), FileFormat::org);
    struct Case {
        std::int64_t goal;
        std::int64_t limit;
        PracticeStreak expected;
    };
    const Case cases[] = {
        {300, 30, {1, false}}, {100, 30, {2, true}}, {0, 30, {2, true}},
        {100, 0, {1, true}},   {400, 0, {0, false}}, {100, 1, {1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goal << " " << c.limit);
        EXPECT_EQ(practiceStreak(store(), today, c.goal, c.limit), c.expected);
    }
}

TEST_F(PracticeStoreTest, RecentTotalsAndBests) {
    const Calendar utc = Calendar::utc();
    put(root(), today, practice(10, 2, "qwerty", 40), FileFormat::org);
    put(root(), today.adding(-1, utc), practice(10, 3, "dvorak", 45), FileFormat::markdown);
    put(root(), today.adding(-8, utc), practice(10, 5, "qwerty", 70), FileFormat::org);
    writeFile(root() / "practice" / "notes.org", "not a day");

    const LetterTable recent = practiceRecent(store(), today, 7, std::nullopt);
    EXPECT_EQ(recent.at("a"), (LetterStats{5, 0, 5, 1000, 2}));
    EXPECT_EQ(practiceRecent(store(), today, 0, std::nullopt).at("a").presses, 2);
    EXPECT_EQ(practiceRecent(store(), today, -4, std::nullopt).at("a").presses, 2);
    EXPECT_EQ(practiceRecent(store(), today, 7, std::string("qwerty")).at("a").presses, 2);

    EXPECT_EQ(practiceTotals(store(), std::nullopt).at("a"), (LetterStats{10, 0, 10, 2000, 3}));
    EXPECT_EQ(practiceTotals(store(), std::string("qwerty")).at("a").presses, 7);
    EXPECT_TRUE(practiceTotals(store(), std::string("workman")).empty());
    EXPECT_EQ(practiceDays(store()).size(), 3u);

    EXPECT_EQ(practiceBests(store(), today, std::nullopt), (PracticeBests{70, 45}));
    EXPECT_EQ(practiceBests(store(), today, std::string("qwerty")), (PracticeBests{70, 40}));
}

TEST_F(PracticeStoreTest, EmptyFolderHasNoBests) {
    EXPECT_EQ(practiceBests(store(), today, std::nullopt), (PracticeBests{0, 0}));
    EXPECT_TRUE(practiceDays(store()).empty());
}

}  // namespace
}  // namespace quorl
