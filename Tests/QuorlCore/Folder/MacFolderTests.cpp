#include "QuorlCore/Folder/MacFolder.hpp"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::FaultyFileSystem;
using test::markMac;
using test::readFile;
using test::writeFile;

/// A day file of `day` holding `count` presses of one key.
std::string dayText(std::int64_t count, const Day& day = Day{2024, 5, 1}) {
    DayFile file;
    file.tally.add(std::uint16_t{4}, 9, count);
    return file.text(FileFormat::org, day);
}

/// A practice day file of `seconds` practised.
std::string practiceText(std::int64_t seconds, const Day& day = Day{2024, 5, 1},
                         FileFormat format = FileFormat::org) {
    PracticeDay practice;
    practice.seconds = seconds;
    return practice.text(format, day);
}

/// The presses a day file at `path` holds.
std::int64_t totalOf(const fs::path& path) {
    return DayFile::fromText(readFile(path)).tally.total();
}

class MacFolderTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
};

TEST_F(MacFolderTest, FindsItsMarkedFolderAndWritesNothing) {
    markMac(root(), "Office", R"({"name": "Old name", "id": "mac-1", "extra": 1})");
    markMac(root(), "Aaa", R"({"id": "mac-2", "name": "Other"})");
    const std::string before = readFile(root() / "Office/.quorl-mac");
    EXPECT_EQ(MacFolder::resolve(root(), "mac-1", "New name"), "Office");
    EXPECT_EQ(readFile(root() / "Office/.quorl-mac"), before);
    EXPECT_EQ(entryNames(root()), (std::set<std::string>{"Aaa", "Office"}));
}

TEST_F(MacFolderTest, TwoMarkersWithOneIdGiveTheFirstInOrder) {
    markMac(root(), "b", R"({"id": "m", "name": "x"})");
    markMac(root(), "B", R"({"id": "m", "name": "x"})");
    markMac(root(), "a", R"({"id": "m"})");  // no name: not a mark
    EXPECT_EQ(MacFolder::resolve(root(), "m", "x"), "B");
}

TEST_F(MacFolderTest, CreatesAMarkedFolder) {
    const fs::path inside = root() / "not yet/there";  // a missing root has no entries
    EXPECT_EQ(MacFolder::resolve(inside, "id-1", "Ann/Desk: 2"), "Ann-Desk- 2");
    EXPECT_EQ(readFile(inside / "Ann-Desk- 2/.quorl-mac"),
              "{\n  \"id\" : \"id-1\",\n  \"name\" : \"Ann/Desk: 2\"\n}\n");
    EXPECT_EQ(MacFolder::resolve(inside, "id-1", "whatever"), "Ann-Desk- 2");
}

TEST_F(MacFolderTest, NumbersPastTakenNames) {
    fs::create_directories(root() / "Mac");
    writeFile(root() / "Mac 2", "a plain file");
    markMac(root(), "Mac 4", "not JSON");  // an unreadable marker is passed over
    EXPECT_EQ(MacFolder::resolve(root(), "new", "Mac"), "Mac 3");
    EXPECT_EQ(MacFolder::resolve(root(), "newer", "Mac"), "Mac 5");
}

TEST_F(MacFolderTest, ListingErrorIsThrownNotTakenAsEmpty) {
    markMac(root(), "Mac", R"({"id": "other", "name": "Mac"})");
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Operation::list, root(), std::errc::io_error);
    try {
        MacFolder::resolve(root(), "mine", "Mac", files);
        ADD_FAILURE() << "resolved";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::io_error);
    }
    EXPECT_EQ(readFile(root() / "Mac/.quorl-mac"), R"({"id": "other", "name": "Mac"})");
}

// A folder made between the listing and the creation (here: the listing
// misses it) is never taken over; the next number is used.
TEST_F(MacFolderTest, NeverTakesAFolderThatAppearedAfterTheListing) {
    class HidingFileSystem : public FileSystem {
    public:
        std::vector<std::string> entries(const fs::path&) const override { return {}; }
    } files;
    markMac(root(), "Mac", R"({"id": "other", "name": "Mac"})");
    EXPECT_EQ(MacFolder::resolve(root(), "mine", "Mac", files), "Mac 2");
    EXPECT_EQ(readFile(root() / "Mac/.quorl-mac"), R"({"id": "other", "name": "Mac"})");
}

// A failure anywhere leaves no new folder behind, marked or not, and no
// folder it was built in.
TEST_F(MacFolderTest, FailuresAreThrownAndLeaveNothing) {
    using Operation = FaultyFileSystem::Operation;
    struct Case {
        const char* label;
        std::optional<Operation> failing;
        std::string name = "Mac";
        std::errc code = std::errc::io_error;
    };
    const Case cases[] = {
        {"the folder cannot be made", Operation::createDirectory},
        {"the marker cannot be written", Operation::write},
        {"the folder cannot be moved into place", Operation::move},
        {"a marker larger than is ever read", std::nullopt, std::string(MacFolder::maximumMarkerBytes, 'x'),
         std::errc::file_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder other;
        FaultyFileSystem files;
        if (c.failing) files.failEverywhere(*c.failing, c.code);
        test::expectThrows<FileError>([&] { MacFolder::resolve(other.path(), "id", c.name, files); },
                                      [&](const FileError& error) { EXPECT_EQ(error.code(), c.code); });
        EXPECT_TRUE(entryNames(other.path()).empty());
        files.heal();
        EXPECT_EQ(MacFolder::resolve(other.path(), "id", "Mac", files), "Mac");
    }
    // A name that is not UTF-8 cannot be encoded; nothing is created.
    EXPECT_THROW(MacFolder::resolve(root(), "id", "\xff"), json::WriteError);
    EXPECT_TRUE(entryNames(root()).empty());
}

// Launches of one Mac at the same moment find one folder; launches of
// several Macs of one name each get their own, numbered without a gap.
TEST_F(MacFolderTest, LaunchesAtTheSameMomentNeverMakeASecondFolder) {
    constexpr std::size_t launches = 8;
    constexpr int rounds = 10;
    for (const bool oneMac : {true, false}) {
        SCOPED_TRACE(oneMac ? "one Mac" : "several Macs");
        auto idOf = [&](std::size_t launch) { return oneMac ? "mac" : "mac-" + std::to_string(launch); };
        std::set<std::string> expected{"Studio"};
        if (!oneMac) {
            for (std::size_t n = 2; n <= launches; ++n) expected.insert("Studio " + std::to_string(n));
        }
        for (int round = 0; round < rounds; ++round) {
            test::TempFolder shared;
            std::vector<std::string> folders(launches);
            std::barrier start(static_cast<std::ptrdiff_t>(launches));
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < launches; ++i) {
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    folders[i] = MacFolder::resolve(shared.path(), idOf(i), "Studio");
                });
            }
            for (std::thread& thread : threads) thread.join();
            ASSERT_EQ(entryNames(shared.path()), expected) << "round " << round;
            ASSERT_EQ(std::set<std::string>(folders.begin(), folders.end()), expected) << "round " << round;
            for (std::size_t i = 0; i < launches; ++i) {
                ASSERT_EQ(MacFolder::resolve(shared.path(), idOf(i), "other"), folders[i]);
            }
        }
    }
}

// The cut leaves room for the largest number two Macs of one name can get.
TEST_F(MacFolderTest, NamesPastAFileNamesLimitAreCutToFitWithTheirNumber) {
    auto repeated = [](std::string_view character, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += character;
        return text;
    };
    const std::string marked = "e\u0301\u0302\u0303\u0304";                   // 9 bytes
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 18 bytes
    const std::string heavy = "e" + repeated("\u0301", 150);                  // one character of 301 bytes
    struct Case {
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {repeated(marked, 60), repeated(marked, 26)},  // 540 bytes cut to 234
        {repeated(family, 60), repeated(family, 13)},  // 1,080 bytes cut to 234
        {"x" + heavy, "x"},
        {heavy, "Mac"},
        {"days" + heavy, "days (Mac)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        test::TempFolder shared;
        EXPECT_EQ(MacFolder::sanitized(c.name), c.folder);
        EXPECT_EQ(MacFolder::resolve(shared.path(), "a", c.name), c.folder);
        EXPECT_EQ(MacFolder::resolve(shared.path(), "b", c.name), c.folder + " 2");
        EXPECT_EQ(MacFolder::resolve(shared.path(), "a", c.name), c.folder);
        EXPECT_TRUE(fs::create_directory(shared / (c.folder + " 18446744073709551615")));
    }
}

// A marker far larger than any marker is passed over like one that does not
// read, and so is an adoption marker: neither is taken whole into memory.
TEST_F(MacFolderTest, AStrayByteInAMarkerNeverSplitsAMacInTwo) {
    // A stray byte in a marker reads as U+FFFD, as in every file of the
    // folder: the marker still holds its Mac, whose next launch finds it.
    markMac(root(), "Studio",
            R"({"id": "id-1", "name": "St)"
            "\xfe"
            R"(udio"})");
    EXPECT_EQ(MacFolder::resolve(root(), "id-1", "Studio"), "Studio");
    EXPECT_EQ(entryNames(root()), std::set<std::string>{"Studio"});
}

TEST_F(MacFolderTest, AMarkerTooLargeToReadIsPassedOver) {
    test::writeSparseFile(root() / "Big/.quorl-mac", R"({"id": "mine", "name": "Big"})");
    EXPECT_EQ(MacFolder::resolve(root(), "mine", "Big"), "Big 2");
    EXPECT_EQ(MacFolder::resolve(root(), "mine", "Big"), "Big 2");

    test::TempFolder earlier;
    writeFile(earlier / "days/2024-05-01.org", dayText(1));
    test::writeSparseFile(root() / "Big 2/.quorl-adopting", earlier.path().string());
    const Store store(root(), FileFormat::org, "Big 2");
    EXPECT_EQ(MacFolder::adopt(earlier.path(), store), 1u);
    EXPECT_EQ(totalOf(root() / "Big 2/days/2024-05-01.org"), 1);
}

// A marker that cannot be read for a reason of the process may well be this
// Mac's: resolve refuses and makes no second folder, in its first lookup and
// in the one after the name it chose was found taken, so that no earlier
// folder is adopted twice into one Mac's days.
TEST_F(MacFolderTest, AMarkerThatCannotBeReadForNowIsThrownAndNoSecondFolderIsMade) {
    class ForgetfulFileSystem : public FaultyFileSystem {
    public:
        explicit ForgetfulFileSystem(bool forgetting) : forgetting_(forgetting) {}
        // The first listing misses every entry, as one made just before another launch moved its folder in.
        std::vector<std::string> entries(const fs::path& folder) const override {
            if (std::exchange(forgetting_, false)) return {};
            return FaultyFileSystem::entries(folder);
        }

    private:
        mutable bool forgetting_;
    };
    struct Case {
        const char* label;
        std::optional<std::errc> code;  // none: out of memory
        bool listedLate = false;
    };
    const Case cases[] = {
        {"out of descriptors", std::errc::too_many_files_open},
        {"out of descriptors, after the name was found taken", std::errc::too_many_files_open},
        {"interrupted", std::errc::interrupted},
        {"out of memory", std::nullopt},
        {"out of memory, after the name was found taken", std::nullopt, true},
    };
    test::TempFolder earlier;
    DayFile day;
    day.tally.add(4, 9, 50);
    const Day first{2024, 5, 1};
    writeFile(earlier / "days/2024-05-01.org", day.text(FileFormat::org, first));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder shared;
        auto launch = [&](const FileSystem& files) {
            const std::string mac = MacFolder::resolve(shared.path(), "id-1", "Desk", files);
            MacFolder::adopt(earlier.path(), Store(shared.path(), FileFormat::org, mac));
            return mac;
        };
        ASSERT_EQ(launch(FileSystem::real()), "Desk");
        ForgetfulFileSystem files(c.listedLate);
        const fs::path marker = shared / "Desk" / MacFolder::marker;
        if (c.code) {
            files.fail(FaultyFileSystem::Operation::read, marker, *c.code);
            test::expectThrows<FileError>([&] { launch(files); },
                                          [&](const FileError& error) { EXPECT_EQ(error.code(), *c.code); });
        } else {
            files.exhaustMemory(FaultyFileSystem::Operation::read, marker);
            EXPECT_THROW(launch(files), std::bad_alloc);
        }
        EXPECT_EQ(entryNames(shared.path()), std::set<std::string>{"Desk"});
        EXPECT_EQ(launch(FileSystem::real()), "Desk");
        EXPECT_EQ(Store(shared.path(), FileFormat::org, "Desk").read(first).tally.total(), 50);
    }
}

TEST(MacFolderName, Sanitized) {
    struct Case {
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {"Ann/Desk: 2", "Ann-Desk- 2"},
        {"  \t\n", "Mac"},
        {"...", "Mac"},
        {"", "Mac"},
        {".Desk", "Desk"},
        {". Desk", " Desk"},
        {" \u00a0Desk\u2028", "Desk"},
        {"days", "days (Mac)"},
        {".quorl", "quorl"},
        {"Days", "Days"},
        {"assistant", "assistant (Mac)"},
        {std::string("A\0B", 3), "A-B"},
        {"..", "Mac"},
        {std::string(70, 'x'), std::string(60, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacFolder::sanitized(c.name), c.folder);
    }
    std::string marked;
    for (int i = 0; i < 70; ++i) marked += "e\u0301";
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "e\u0301";
    EXPECT_EQ(MacFolder::sanitized(marked), sixty);
}

class MacFolderAdoptTest : public MacFolderTest {
protected:
    test::TempFolder earlier;
    const fs::path& old() const { return earlier.path(); }
};

TEST_F(MacFolderAdoptTest, CopiesIntoTheMacFolderAndTheSharedRoot) {
    writeFile(old() / "days/2024-05-01.org", dayText(2));
    writeFile(old() / "days/.DS_Store", "x");
    writeFile(old() / "months/2024-05.org", "month");
    writeFile(old() / "practice/sub/2024-05-01.md", "practice");
    writeFile(old() / ".quorl/config.json", "old config");
    writeFile(old() / ".quorl/layouts/own-x.json", "layout");
    writeFile(old() / "reports/2024-05-01-day.org", "old report");
    writeFile(old() / "reports/2024-05-02-day.org", "second");
    writeFile(old() / "assistant/chat.org", "chat");
    writeFile(old() / "elsewhere/file", "not copied");
    writeFile(root() / ".quorl/config.json", "new config");
    writeFile(root() / "reports/2024-05-01-day.org", "new report");
    writeFile(root() / "reports/2024-06-01-day.org", "mine");

    Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(MacFolder::adopt(old(), store), 6u);
    EXPECT_EQ(readFile(root() / "Desk/days/2024-05-01.org"), dayText(2));
    EXPECT_FALSE(fs::exists(root() / "Desk/days/.DS_Store"));
    EXPECT_EQ(readFile(root() / "Desk/months/2024-05.org"), "month");
    EXPECT_EQ(readFile(root() / "Desk/practice/sub/2024-05-01.md"), "practice");
    EXPECT_EQ(readFile(root() / ".quorl/config.json"), "new config");
    EXPECT_EQ(readFile(root() / ".quorl/layouts/own-x.json"), "layout");
    EXPECT_EQ(entryNames(root() / "reports"),
              (std::set<std::string>{"2024-05-01-day.org", "2024-05-02-day.org", "2024-06-01-day.org"}));
    EXPECT_EQ(readFile(root() / "reports/2024-05-01-day.org"), "new report");
    EXPECT_EQ(readFile(root() / "assistant/chat.org"), "chat");
    EXPECT_FALSE(fs::exists(root() / "elsewhere"));
    EXPECT_FALSE(fs::exists(root() / "Desk/reports"));
    // Now this Mac has a day: a second adoption does nothing.
    EXPECT_EQ(MacFolder::adopt(old(), store), 0u);
}

TEST_F(MacFolderAdoptTest, FlushesEveryFolderItCopiedIntoBeforeItSaysItIsDone) {
    // A crash after the adoption marker is gone must not lose a renamed copy:
    // every folder a file was moved into is flushed first.
    class RecordingFileSystem final : public FileSystem {
    public:
        mutable std::vector<std::string> steps;
        void remove(const fs::path& path) const override {
            steps.push_back("remove " + path.filename().string());
            FileSystem::remove(path);
        }
        void removeBeneath(const fs::path& root, const fs::path& below) const override {
            steps.push_back("remove " + below.filename().string());
            FileSystem::removeBeneath(root, below);
        }

    protected:
        void syncFolder(const fs::path& folder) const override {
            steps.push_back("flush " + folder.lexically_normal().string());
            FileSystem::syncFolder(folder);
        }
    };
    writeFile(old() / "days/2024-05-01.org", "day");
    writeFile(old() / "practice/sub/2024-05-01.md", "practice");
    writeFile(old() / "reports/r.org", "report");
    RecordingFileSystem files;
    const Store store(root(), FileFormat::org, "Desk", test::services(files));
    EXPECT_EQ(MacFolder::adopt(old(), store), 3u);
    const auto done = std::find(files.steps.begin(), files.steps.end(), "remove .quorl-adopting");
    ASSERT_NE(done, files.steps.end());
    for (const fs::path& flushed : {root() / "Desk/days", root() / "Desk/practice/sub",
                                    root() / "Desk/practice", root() / "Desk", root() / "reports", root()}) {
        SCOPED_TRACE(flushed.string());
        EXPECT_NE(std::find(files.steps.begin(), done, "flush " + flushed.lexically_normal().string()), done);
    }
}

TEST_F(MacFolderAdoptTest, DoesNothingWhenAConditionFails) {
    writeFile(old() / "days/2024-05-01.org", "day");
    EXPECT_EQ(MacFolder::adopt(old(), Store(root(), FileFormat::org)), 0u);  // no Mac name
    writeFile(root() / "days/2024-05-01.org", "day");
    EXPECT_EQ(MacFolder::adopt(root() / "x/..//", Store(root(), FileFormat::org, "Desk")),
              0u);  // the root itself
    test::TempFolder empty;
    writeFile(empty / "days/notes.org", "no day");
    EXPECT_EQ(MacFolder::adopt(empty.path(), Store(root(), FileFormat::org, "Desk")), 0u);
    writeFile(root() / "Desk/days/.2024-06-01.md.icloud", "");  // a placeholder counts as a day
    EXPECT_EQ(MacFolder::adopt(old(), Store(root(), FileFormat::org, "Desk")), 0u);
    EXPECT_FALSE(fs::exists(root() / "Desk/days/2024-05-01.org"));
}

TEST_F(MacFolderAdoptTest, DaysOnlyInAnEarlierMacFolderCountButOnlyTheRootIsCopied) {
    markMac(old(), "Laptop");
    writeFile(old() / "Laptop/days/2024-05-01.org", "day");
    writeFile(old() / "reports/r.org", "report");
    EXPECT_EQ(MacFolder::adopt(old(), Store(root(), FileFormat::org, "Desk")), 1u);
    EXPECT_EQ(readFile(root() / "reports/r.org"), "report");
    EXPECT_FALSE(fs::exists(root() / "Desk/days"));
}

TEST_F(MacFolderAdoptTest, FirstCopyErrorStopsAndIsThrown) {
    writeFile(old() / "days/2024-05-01.org", "one");
    writeFile(old() / "months/2024-05.org", "month");
    writeFile(old() / "reports/r.org", "report");
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Operation::read, old() / "days/2024-05-01.org", std::errc::io_error);
    EXPECT_THROW(MacFolder::copy(old(), root(), "Desk", files), FileError);
    EXPECT_EQ(readFile(root() / "Desk/months/2024-05.org"), "month");  // what was copied stays
    EXPECT_FALSE(fs::exists(root() / "reports"));
}

TEST_F(MacFolderAdoptTest, AStoppedAdoptionJoinsEachEarlierDayOnceWithWhatThisMacRecordedMeanwhile) {
    const Day first{2024, 5, 1};
    const Day second{2024, 5, 2};
    writeFile(old() / "days/2024-05-01.org", dayText(100, first));
    writeFile(old() / "days/2024-05-02.md", dayText(100, second));  // either format
    writeFile(old() / "months/2024-05.org", "month");
    writeFile(old() / "reports/r.org", "report");
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Operation::write, root() / "Desk/days/2024-05-02.org", std::errc::io_error);
    const Store store(root(), FileFormat::org, "Desk", test::services(files));
    EXPECT_THROW(MacFolder::adopt(old(), store), FileError);
    // Each day is whole or absent: nothing half-joined under a data file's name.
    EXPECT_EQ(entryNames(root() / "Desk/days"), std::set<std::string>{"2024-05-01.org"});
    EXPECT_TRUE(fs::exists(root() / "Desk/.quorl-adopting"));

    // Meanwhile this Mac records into both days.
    files.heal();
    Tally hour;
    hour.add(std::uint16_t{5}, 10, 101);
    store.add(hour, 0, 0, std::nullopt, std::nullopt, second);
    hour = Tally{};
    hour.add(std::uint16_t{5}, 10, 1);
    store.add(hour, 0, 0, std::nullopt, std::nullopt, first);

    EXPECT_EQ(MacFolder::adopt(old(), store), 1u);     // the roll-up and the report came before the stop
    EXPECT_EQ(store.read(first).tally.total(), 101);   // joined once, before the stop
    EXPECT_EQ(store.read(second).tally.total(), 201);  // the counts of both
    EXPECT_TRUE(store.read(first).otherMeta.empty());
    EXPECT_TRUE(store.read(second).otherMeta.empty());
    EXPECT_EQ(entryNames(root() / "Desk/days"), (std::set<std::string>{"2024-05-01.org", "2024-05-02.org"}));
    EXPECT_EQ(readFile(root() / "Desk/months/2024-05.org"), "month");
    EXPECT_EQ(readFile(root() / "reports/r.org"), "report");
    EXPECT_EQ(entryNames(root() / "Desk"), (std::set<std::string>{"days", "months"}));
    // Finished: the data of this Mac's folder is its own from now on.
    fs::remove(root() / "Desk/days/2024-05-01.org");
    EXPECT_EQ(MacFolder::adopt(old(), store), 0u);
    EXPECT_FALSE(fs::exists(root() / "Desk/days/2024-05-01.org"));
}

// As the days, so the practice days: one this Mac practised on between the
// stop and the resume ends up with the earlier folder's practice too.
TEST_F(MacFolderAdoptTest, AStoppedAdoptionJoinsEachEarlierPracticeDayOnceWithWhatThisMacPractisedMeanwhile) {
    const Day first{2024, 5, 1};
    const Day second{2024, 5, 2};
    writeFile(old() / "days/2024-05-01.org", dayText(100, first));
    writeFile(old() / "practice/2024-05-01.org", practiceText(60, first));
    writeFile(old() / "practice/2024-05-02.md", practiceText(60, second, FileFormat::markdown));
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Operation::write, root() / "Desk/practice/2024-05-02.org",
               std::errc::io_error);
    const Store store(root(), FileFormat::org, "Desk", test::services(files));
    EXPECT_THROW(MacFolder::adopt(old(), store), FileError);
    EXPECT_EQ(entryNames(root() / "Desk/practice"), std::set<std::string>{"2024-05-01.org"});

    // Meanwhile this Mac practises on both days.
    files.heal();
    PracticeDay lesson;
    lesson.seconds = 7;
    addPractice(store, lesson, second);
    addPractice(store, lesson, first);

    EXPECT_EQ(MacFolder::adopt(old(), store), 1u);
    EXPECT_EQ(readPractice(store, first).seconds, 67);   // joined once, before the stop
    EXPECT_EQ(readPractice(store, second).seconds, 67);  // the practice of both
    for (const char* name : {"2024-05-01.org", "2024-05-02.org"}) {
        EXPECT_EQ(readFile(root() / "Desk/practice" / name).find("adopting"), std::string::npos) << name;
    }
    EXPECT_EQ(entryNames(root() / "Desk/practice"),
              (std::set<std::string>{"2024-05-01.org", "2024-05-02.org"}));
    EXPECT_FALSE(fs::exists(root() / "Desk/.quorl-adopting"));
}

TEST_F(MacFolderAdoptTest, AnAdoptionBegunByAnEarlierVersionStillFinishesWithoutReplacingAFile) {
    writeFile(old() / "days/2024-05-01.org", dayText(100));
    writeFile(old() / "days/2024-05-02.org", dayText(100, Day{2024, 5, 2}));
    writeFile(root() / "Desk/days/2024-05-01.org", dayText(100));  // copied before the stop
    writeFile(root() / "Desk/.quorl-adopting", old().lexically_normal().string());
    writeFile(root() / "Desk/months/.2024-05.org.adopting", "mon");
    writeFile(old() / "months/2024-05.org", "month");
    const Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(MacFolder::adopt(old(), store), 2u);
    EXPECT_EQ(totalOf(root() / "Desk/days/2024-05-01.org"), 100);
    EXPECT_EQ(totalOf(root() / "Desk/days/2024-05-02.org"), 100);
    EXPECT_EQ(entryNames(root() / "Desk/months"), std::set<std::string>{"2024-05.org"});
    EXPECT_FALSE(fs::exists(root() / "Desk/.quorl-adopting"));
}

// An earlier roll-up may be older than a day it sums (recorded into after
// the last refresh there): copied after the days, it would look newer than
// all of them and stand for that month for good.
TEST_F(MacFolderAdoptTest, AnEarlierRollupOlderThanItsDaysIsBuiltAnewAfterTheAdoption) {
    // Time passes while a roll-up is copied, as it does over many files.
    class SlowRollups final : public FileSystem {
    public:
        void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                    std::string_view bytes) const override {
            if (*below.begin() == "Desk" && below.parent_path().filename() == "months")
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            FileSystem::writeAtomicallyBeneath(root, below, bytes);
        }
    };
    const Day first{2024, 5, 1};
    for (const bool begunByAnEarlierVersion : {false, true}) {
        SCOPED_TRACE(begunByAnEarlierVersion ? "begun by an earlier version" : "begun now");
        test::TempFolder data;
        test::TempFolder before;
        const Store earlierStore(before.path(), FileFormat::org);
        Tally hour;
        hour.add(std::uint16_t{5}, 10, 100);
        earlierStore.add(hour, 0, 0, std::nullopt, std::nullopt, first);
        earlierStore.refreshRollups(Day{2024, 6, 15});
        ASSERT_TRUE(fs::exists(before / "months/2024-05.org"));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        hour = Tally{};
        hour.add(std::uint16_t{5}, 10, 5);
        earlierStore.add(hour, 0, 0, std::nullopt, std::nullopt, first);  // after its roll-up
        if (begunByAnEarlierVersion)
            writeFile(data / "Desk/.quorl-adopting", before.path().lexically_normal().string());
        SlowRollups files;
        const Store store(data.path(), FileFormat::org, "Desk", test::services(files));
        EXPECT_EQ(MacFolder::adopt(before.path(), store), 2u);
        store.refreshRollups(Day{2024, 6, 15});
        EXPECT_EQ(store.read(first).tally.total(), 105);
        const std::optional<MonthRollup> month = store.readRollup("2024-05");
        ASSERT_TRUE(month);
        ASSERT_EQ(month->days.size(), 1u);
        EXPECT_EQ(month->days.front().keystrokes, 105);
    }
}

// Two launches of this Mac adopting at once: each would find a day not yet
// joined by its own adoption and join it again.
TEST_F(MacFolderAdoptTest, TwoLaunchesAdoptingAtOnceJoinEachDayOnce) {
    const Store earlierStore(old(), FileFormat::org);
    Tally hour;
    hour.add(std::uint16_t{5}, 10, 100);
    for (int date = 1; date <= 28; ++date)
        earlierStore.add(hour, 0, 0, std::nullopt, std::nullopt, Day{2024, 2, date});
    std::barrier start(2);
    std::size_t adopted[2] = {};
    auto launch = [&](std::size_t index) {
        const Store store(root(), FileFormat::org, "Desk");
        start.arrive_and_wait();
        adopted[index] = MacFolder::adopt(old(), store);
    };
    std::thread first(launch, 0);
    std::thread second(launch, 1);
    first.join();
    second.join();
    EXPECT_EQ(adopted[0] + adopted[1], 28u);
    const Store store(root(), FileFormat::org, "Desk");
    for (int date = 1; date <= 28; ++date) {
        SCOPED_TRACE(date);
        EXPECT_EQ(store.read(Day{2024, 2, date}).tally.total(), 100);
        EXPECT_TRUE(store.read(Day{2024, 2, date}).otherMeta.empty());
    }
    EXPECT_FALSE(fs::exists(root() / "Desk/.quorl-adopting"));
}

TEST_F(MacFolderAdoptTest, CopyRefusesAMacNameThatIsNotOneFolder) {
    test::TempFolder data;
    writeFile(old() / "days/2024-05-01.org", "one");
    for (const std::string& mac : std::vector<std::string>{"..", ".", "", "a/b", std::string("a\0b", 3)}) {
        SCOPED_TRACE(mac);
        EXPECT_THROW(MacFolder::copy(old(), data / "root", mac), Store::UnsafeMacName);
    }
    EXPECT_TRUE(entryNames(data.path()).empty());
}

// The refusal comes before anything is written, at every launch: no adoption
// marker, no copied day, no folder made.
TEST_F(MacFolderAdoptTest, NeverCopiesThroughALinkInsideTheDataFolder) {
    writeFile(old() / "days/2024-05-01.org", "one");
    writeFile(old() / ".quorl/config.json", "old config");
    writeFile(old() / "reports/r.org", "report");
    writeFile(old() / "reports/2024/q.org", "older report");
    writeFile(old() / "assistant/chat.org", "chat");
    // Folders, a folder further down, and a file whose link leads nowhere.
    for (const std::string linked :
         {"Desk", "Desk/days", ".quorl", "reports", "assistant", "reports/2024", "reports/r.org"}) {
        SCOPED_TRACE(linked);
        test::TempFolder data;
        test::TempFolder outside;
        writeFile(outside / "notes.txt", "mine");
        if (linked != "Desk") markMac(data / "root", "Desk", R"({"id": "a", "name": "Desk"})");
        fs::create_directories((data / "root" / linked).parent_path());
        if (linked == "reports/r.org") {
            fs::create_symlink(outside / "gone.org", data / "root" / linked);
        } else {
            fs::create_directory_symlink(outside.path(), data / "root" / linked);
        }
        const std::set<std::string> rootBefore = entryNames(data / "root");
        const std::set<std::string> ownBefore = entryNames(data / "root/Desk");
        const Store store(data / "root", FileFormat::org, "Desk");
        for (int launch = 0; launch < 2; ++launch) {
            try {
                MacFolder::adopt(old(), store);
                ADD_FAILURE() << "copied through the link";
            } catch (const LinkInDataFolder& error) {
                EXPECT_EQ(error.path1(), data / "root" / linked);
            }
            EXPECT_THROW(MacFolder::copy(old(), data / "root", "Desk"), LinkInDataFolder);
            EXPECT_EQ(entryNames(outside.path()), std::set<std::string>{"notes.txt"});
            EXPECT_EQ(entryNames(data / "root"), rootBefore);
            EXPECT_EQ(entryNames(data / "root/Desk"), ownBefore);
        }
    }
    // A link in the place of a part the earlier folder does not hold is never written through.
    test::TempFolder data;
    test::TempFolder outside;
    fs::create_directories(data / "root");
    fs::create_directory_symlink(outside.path(), data / "root/practice");
    EXPECT_EQ(MacFolder::copy(old(), data / "root", "Desk"), 5u);
    EXPECT_TRUE(entryNames(outside.path()).empty());
}

// A file whose name is near a file name's limit is copied all the same,
// beside its place under a shorter hidden name, and the adoption finishes.
TEST_F(MacFolderAdoptTest, FilesWithNamesNearTheLimitAreCopiedAndTheAdoptionFinishes) {
    std::string cyrillic;
    for (int i = 0; i < 125; ++i) cyrillic += "\u0436";  // 2 bytes each
    const std::set<std::string> reports{
        std::string(246, 'r') + ".org",  // 250 bytes
        cyrillic + ".org",               // 254 bytes
        std::string(251, 'q') + ".org",  // 255 bytes
    };
    writeFile(old() / "days/2024-05-01.org", "one");
    for (const std::string& name : reports) writeFile(old() / "reports" / name, name);
    writeFile(old() / "assistant/chat.org", "chat");
    const Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(MacFolder::adopt(old(), store), 5u);
    EXPECT_EQ(entryNames(root() / "reports"), reports);
    for (const std::string& name : reports) EXPECT_EQ(readFile(root() / "reports" / name), name);
    EXPECT_EQ(readFile(root() / "assistant/chat.org"), "chat");
    EXPECT_EQ(entryNames(root() / "Desk"), std::set<std::string>{"days"});
}

TEST_F(MacFolderAdoptTest, LinksToFoldersAreNotFollowedAndFilesPastTheirReadersBoundAreLeftOut) {
    writeFile(old() / "days/2024-05-01.org", "one");
    writeFile(old() / "reports/r.org", "report");
    // Links that loop back, twice over (a walk that followed them would grow
    // without end), and one to a folder outside.
    fs::create_directory_symlink(".", old() / "reports/a");
    fs::create_directory_symlink(".", old() / "reports/b");
    fs::create_directory_symlink("..", old() / "days/up");
    fs::create_symlink("nowhere", old() / "days/2024-05-09.org");
    writeFile(old() / "practice/2024-05-01.org", practiceText(60));
    // No reader takes a day file of 4 GiB: it is left out, at no cost of disk or time.
    test::writeSparseFile(old() / "days/2024-05-02.org", "| huge |", std::uintmax_t{4} << 30);
    test::writeSparseFile(old() / "assistant/chat.org", "| huge |", std::uintmax_t{65} << 20);
    writeFile(old() / "months/2024-05.org", std::string(FileCopies::dataFileLimit, 'm'));

    const Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(MacFolder::adopt(old(), store), 4u);
    EXPECT_EQ(entryNames(root() / "Desk/days"), std::set<std::string>{"2024-05-01.org"});
    EXPECT_EQ(entryNames(root() / "reports"), std::set<std::string>{"r.org"});
    EXPECT_EQ(readFile(root() / "Desk/practice/2024-05-01.org"), practiceText(60));
    EXPECT_EQ(fs::file_size(root() / "Desk/months/2024-05.org"), FileCopies::dataFileLimit);  // at its bound
    EXPECT_FALSE(fs::exists(root() / "assistant/chat.org"));
    // What was left out does not hold the adoption open.
    EXPECT_FALSE(fs::exists(root() / "Desk/.quorl-adopting"));
}

// A placeholder copied as a file would stand for a file that is in no cloud:
// the earlier day, practice day or chat would never be adopted.
TEST_F(MacFolderAdoptTest, WaitsForAFileThatIsOnlyAPlaceholderAndAdoptsItOnceDownloaded) {
    for (const char* evicted : {"days/2024-05-02.org", "practice/2024-05-01.org", "assistant/chat.org"}) {
        SCOPED_TRACE(evicted);
        test::TempFolder data;
        test::TempFolder before;
        writeFile(before / "days/2024-05-01.org", dayText(100));
        writeFile(before / "days/2024-05-02.org", dayText(50, Day{2024, 5, 2}));
        writeFile(before / "practice/2024-05-01.org", practiceText(60));
        writeFile(before / "assistant/chat.org", "chat");
        test::FakeCloud cloud;
        cloud.evict(before / evicted);
        const Store store(data.path(), FileFormat::org, "Desk", test::services(FileSystem::real(), cloud));
        test::expectThrows<UnreadableCopy>([&] { MacFolder::adopt(before.path(), store); },
                                           [&](const UnreadableCopy& error) {
                                               EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notDownloaded);
                                               EXPECT_EQ(error.path(), before / evicted);
                                           });
        EXPECT_EQ(cloud.requests(), std::vector<fs::path>{before / evicted});
        EXPECT_FALSE(fs::exists(data / "Desk/days"));  // refused before it began
        EXPECT_FALSE(fs::exists(data / "Desk/.quorl-adopting"));

        EXPECT_EQ(cloud.completeRequested(), 1u);
        EXPECT_EQ(MacFolder::adopt(before.path(), store), 4u);
        EXPECT_EQ(store.read(Day{2024, 5, 1}).tally.total(), 100);
        EXPECT_EQ(store.read(Day{2024, 5, 2}).tally.total(), 50);
        EXPECT_EQ(readFile(data / "Desk/practice/2024-05-01.org"), practiceText(60));
        EXPECT_EQ(readFile(data / "assistant/chat.org"), "chat");
        EXPECT_FALSE(fs::exists(data / "Desk/.quorl-adopting"));
    }
    // A file whose copy is in place already is not waited for.
    writeFile(old() / "days/2024-05-01.org", dayText(100));
    writeFile(old() / "reports/r.org", "report");
    writeFile(root() / "reports/r.org", "mine");
    test::FakeCloud cloud;
    cloud.evict(old() / "reports/r.org");
    const Store store(root(), FileFormat::org, "Desk", test::services(FileSystem::real(), cloud));
    EXPECT_EQ(MacFolder::adopt(old(), store), 1u);
    EXPECT_TRUE(cloud.requests().empty());
    EXPECT_EQ(readFile(root() / "reports/r.org"), "mine");
}

TEST_F(MacFolderAdoptTest, RefusesWhatItCannotExamineOrListAndFinishesOnceItCan) {
    struct Case {
        const char* name;
        FaultyFileSystem::Operation operation;
        const char* path;  // in the earlier folder, "+" for this Mac's folder
        std::errc code;
    };
    const Case cases[] = {
        {"practice not examined", FaultyFileSystem::Operation::examine, "practice",
         std::errc::too_many_files_open},
        {".quorl not examined", FaultyFileSystem::Operation::examine, ".quorl", std::errc::not_enough_memory},
        {"assistant not listed", FaultyFileSystem::Operation::list, "assistant", std::errc::io_error},
        {"a file not examined", FaultyFileSystem::Operation::examine, "reports/r.org", std::errc::io_error},
        {"earlier days not listed", FaultyFileSystem::Operation::list, "days",
         std::errc::too_many_files_open},
        {"own days not listed", FaultyFileSystem::Operation::list, "+days", std::errc::too_many_files_open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder shared;
        test::TempFolder before;
        writeFile(before / "days/2024-05-01.org", "one");
        writeFile(before / "practice/2024-05-01.org", practiceText(60));
        writeFile(before / ".quorl/config.json", "{}");
        writeFile(before / "assistant/chat.org", "chat");
        writeFile(before / "reports/r.org", "report");
        fs::create_directories(shared / "Desk/days");
        const std::string path = c.path;
        const fs::path faulty = path.starts_with("+") ? shared / "Desk" / path.substr(1) : before / path;
        FaultyFileSystem files;
        files.fail(c.operation, faulty, c.code);
        const Store store(shared.path(), FileFormat::org, "Desk", test::services(files));
        try {
            MacFolder::adopt(before.path(), store);
            ADD_FAILURE() << "adopted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), c.code);
        }
        // Refused before anything was written.
        EXPECT_FALSE(fs::exists(shared / "Desk/.quorl-adopting"));
        EXPECT_EQ(entryNames(shared / "Desk"), std::set<std::string>{"days"});
        EXPECT_TRUE(entryNames(shared / "Desk/days").empty());

        files.heal();
        EXPECT_EQ(MacFolder::adopt(before.path(), store), 5u);
        EXPECT_EQ(readFile(shared / "Desk/practice/2024-05-01.org"), practiceText(60));
        EXPECT_EQ(readFile(shared / ".quorl/config.json"), "{}");
        EXPECT_EQ(readFile(shared / "assistant/chat.org"), "chat");
        EXPECT_EQ(readFile(shared / "reports/r.org"), "report");
        EXPECT_FALSE(fs::exists(shared / "Desk/.quorl-adopting"));
    }
}

TEST_F(MacFolderTest, AFailedLookAtTheRootMakesNoSecondFolder) {
    // A renamed Mac: its folder is "Office", its name now "Laptop".
    struct Case {
        const char* name;
        FaultyFileSystem::Operation operation;
        std::errc code;
    };
    const Case cases[] = {
        {"examined, out of descriptors", FaultyFileSystem::Operation::examine,
         std::errc::too_many_files_open},
        {"examined, out of memory", FaultyFileSystem::Operation::examine, std::errc::not_enough_memory},
        {"examined, read error", FaultyFileSystem::Operation::examine, std::errc::io_error},
        {"listed, out of descriptors", FaultyFileSystem::Operation::list, std::errc::too_many_files_open},
    };
    markMac(root(), "Office", R"({"id": "mac-1", "name": "Office"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem files;
        files.fail(c.operation, root(), c.code);
        try {
            MacFolder::resolve(root(), "mac-1", "Laptop", files);
            ADD_FAILURE() << "resolved";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), c.code);
        }
        EXPECT_EQ(entryNames(root()), std::set<std::string>{"Office"});
    }
    EXPECT_EQ(MacFolder::resolve(root(), "mac-1", "Laptop"), "Office");
}

}  // namespace
}  // namespace quorl
