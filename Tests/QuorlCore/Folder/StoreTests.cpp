#include "QuorlCore/Folder/Store.hpp"

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FakeEnvironment.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::markMac;
using test::writeFile;

std::vector<fs::path> roots(const std::vector<Store>& parts) {
    std::vector<fs::path> result;
    for (const Store& part : parts) {
        EXPECT_TRUE(part.isSingle());
        EXPECT_FALSE(part.mac().has_value());
        result.push_back(part.root());
    }
    return result;
}

DayFile hundredKeys() {
    DayFile file;
    file.tally.add(std::uint16_t{0}, 9, 100);
    return file;
}

class StoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
};

TEST_F(StoreTest, UnsharedFolderIsOnePart) {
    fs::create_directories(root() / "Bob");  // a folder without the marker is no part
    Store store(root(), FileFormat::org);
    EXPECT_EQ(roots(store.parts()), std::vector<fs::path>{root()});
    EXPECT_TRUE(store.macs().empty());
    EXPECT_EQ(store.base(), root());
}

TEST_F(StoreTest, OwnSubFolderIsReadLastUntilMarked) {
    Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(roots(store.parts()), (std::vector<fs::path>{root(), root() / "Desk"}));
    EXPECT_EQ(store.macs(), std::vector<std::string>{"Desk"});
    EXPECT_EQ(store.base(), root() / "Desk");
}

TEST_F(StoreTest, MarkedSubFoldersFollowTheRootInCodePointOrder) {
    markMac(root(), "Zed");
    markMac(root(), "ann", "not json at all");  // only the marker's existence counts
    markMac(root(), "\xc3\x84rger");
    fs::create_directories(root() / "Amy" / ".quorl-mac");  // a folder named like the marker counts too
    Store store(root(), FileFormat::org, "Zed");
    EXPECT_EQ(roots(store.parts()), (std::vector<fs::path>{root(), root() / "Amy", root() / "Zed",
                                                           root() / "ann", root() / "\xc3\x84rger"}));
    EXPECT_EQ(store.macs(), (std::vector<std::string>{"Amy", "Zed", "ann", "\xc3\x84rger"}));
}

// A Mac's folder reached under a second name (a link beside it) is one part:
// readers list that Mac once and count its days once. Of its names the own
// one is kept, else the one that is no link.
TEST_F(StoreTest, AFolderReachedTwiceIsOnePart) {
    markMac(root(), "Studio");
    markMac(root(), "Desk");
    fs::create_directory_symlink("Studio", root() / "Studio alias");
    fs::create_directory_symlink("Studio", root() / "Alias");
    fs::create_directory_symlink(".", root() / "Self");
    writeFile(root() / ".quorl-mac", "{}");  // so that Self holds a marker too
    struct Case {
        const char* name;
        std::optional<std::string> mac;
        std::vector<std::string> macs;
    };
    const Case cases[] = {
        {"unshared", std::nullopt, {"Desk", "Studio"}},
        {"this Mac is Studio", "Studio", {"Desk", "Studio"}},
        {"this Mac is the link", "Alias", {"Alias", "Desk"}},
        {"this Mac is new", "Laptop", {"Desk", "Studio", "Laptop"}},
    };
    Store(root() / "Studio", FileFormat::org).write(hundredKeys(), Day{2024, 5, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Store store(root(), FileFormat::org, c.mac);
        EXPECT_EQ(store.macs(), c.macs);
        EXPECT_EQ(store.read(Day{2024, 5, 1}).tally.total(), 100);
    }
    // A part whose identity cannot be read is read all the same.
    test::FaultyFileSystem files;
    files.fail(test::FaultyFileSystem::Operation::examine, root() / "Alias");
    EXPECT_EQ(Store(root(), FileFormat::org, std::nullopt, test::services(files)).macs(),
              (std::vector<std::string>{"Alias", "Desk", "Studio"}));
}

// A day file linked into another part is one file: the fold counts it once.
TEST_F(StoreTest, AFileLinkedIntoASecondPartIsFoldedOnce) {
    markMac(root(), "Studio");
    Store(root() / "Studio", FileFormat::org).write(hundredKeys(), Day{2024, 5, 1});
    fs::create_directories(root() / "days");
    fs::create_symlink("../Studio/days/2024-05-01.org", root() / "days/2024-05-01.org");
    markMac(root(), "Desk");
    fs::create_directories(root() / "Desk/days");
    fs::create_hard_link(root() / "Studio/days/2024-05-01.org", root() / "Desk/days/2024-05-01.org");
    EXPECT_EQ(Store(root(), FileFormat::org).read(Day{2024, 5, 1}).tally.total(), 100);
}

TEST_F(StoreTest, SingleStoreIsItsOwnOnlyPart) {
    markMac(root(), "Ann");
    Store own = Store(root(), FileFormat::markdown, "Ann").ownPart();
    EXPECT_TRUE(own.isSingle());
    EXPECT_EQ(own.root(), root() / "Ann");
    EXPECT_EQ(own.format(), FileFormat::markdown);
    EXPECT_EQ(roots(own.parts()), std::vector<fs::path>{root() / "Ann"});
    EXPECT_TRUE(own.macs().empty());
}

TEST_F(StoreTest, UnlistableRootStillHasItsOwnParts) {
    test::FaultyFileSystem files;
    files.fail(test::FaultyFileSystem::Operation::list, root());
    markMac(root(), "Ann");
    Store store(root(), FileFormat::org, "Desk", test::services(files));
    EXPECT_EQ(roots(store.parts()), (std::vector<fs::path>{root(), root() / "Desk"}));
}

TEST_F(StoreTest, CalendarIsTheServicesOneElseTheEnvironmentsZone) {
    const test::FakeEnvironment berlinTime{{"TZ", "Europe/Berlin"}};
    const auto storeWith = [&](std::optional<Calendar> calendar) {
        return Store(
            root(), FileFormat::org, "Desk",
            Store::Services{&FileSystem::real(), &CloudDrive::real(), &berlinTime, std::move(calendar)});
    };
    EXPECT_EQ(storeWith(std::nullopt).calendar().timeZoneName(), "Europe/Berlin");
    EXPECT_EQ(storeWith(std::nullopt).ownPart().calendar().timeZoneName(), "Europe/Berlin");
    EXPECT_EQ(storeWith(Calendar::utc()).calendar().timeZoneName(), "UTC");
}

TEST_F(StoreTest, RefusesMacNamesThatAreNotOneSafeComponent) {
    const std::string unsafe[] = {"", ".", "..", "a/b", "/", "../x", std::string("a\0b", 3)};
    for (const std::string& name : unsafe) {
        SCOPED_TRACE(name);
        test::expectThrows<Store::UnsafeMacName>(
            [&] { Store store(root(), FileFormat::org, name); },
            [&](const Store::UnsafeMacName& error) { EXPECT_EQ(error.name(), name); });
    }
    for (const char* name : {"Desk", ".hidden", "Mac 2", "a..b", "Ann-Desk- 2"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Store(root(), FileFormat::org, std::string(name)));
    }
}

TEST_F(StoreTest, StemsAndFolderNamesNeverLeadOutOfTheirFolder) {
    writeFile(root() / "days/2024-05-01.org", "#+title: 2024-05-01\n");
    writeFile(root() / "months/2024-05.org", "#+title: 2024-05\n");
    const Store store(root(), FileFormat::org);
    for (std::string_view stem : {"../days/2024-05-01", "2024-5", "2024-05/..", "", "2024-05-01"}) {
        SCOPED_TRACE(stem);
        EXPECT_THROW(store.rebuildRollup(stem, Day{2024, 6, 1}), Store::InvalidStem);
        EXPECT_THROW(store.urlForMonth(stem), Store::InvalidStem);
        EXPECT_EQ(store.readRollup(stem), std::nullopt);
    }
    EXPECT_EQ(test::entryNames(root() / "days"), std::set<std::string>{"2024-05-01.org"});
    EXPECT_EQ(store.readRollup("2024-05"), MonthRollup());
    for (std::string_view name : {"..", ".", "", "days/..", "/"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(store.names(name).empty());
    }
    EXPECT_EQ(store.names("days"), std::set<std::string>{"2024-05-01"});
    EXPECT_THROW(store.fileCopies("..", "2024-05-01"), Store::InvalidStem);
    EXPECT_THROW(store.fileCopies("days", "../months/2024-05"), Store::InvalidStem);
    EXPECT_EQ(store.fileCopies("days", "..").own(), root() / "days" / "...org");
}

TEST_F(StoreTest, ListsStemsOfDataFilesAndPlaceholders) {
    for (const char* name :
         {".2024-05-01.org.icloud", "2024-05-02.tsv", "notes.txt", ".icloud", "2024-05-03", "2024-13-01.org",
          "2024-05-04.md", "2024-05-04.org", ".2024-05-05.org.tmp-12ab"}) {
        writeFile(root() / "days" / name, "x");
    }
    Store store(root(), FileFormat::org);
    EXPECT_EQ(store.names("days"),
              (std::set<std::string>{"2024-05-01", "2024-05-02", "2024-05-04", "2024-13-01"}));
    EXPECT_EQ(store.days(), (std::vector<Day>{{2024, 5, 1}, {2024, 5, 2}, {2024, 5, 4}}));
    EXPECT_TRUE(store.names("months").empty());
}

TEST_F(StoreTest, ListingIsTheUnionOverParts) {
    markMac(root(), "Ann");
    writeFile(root() / "days" / "2024-05-03.org", "x");
    writeFile(root() / "Ann" / "days" / "2024-05-03.md", "x");
    writeFile(root() / "Ann" / "days" / "2024-05-01.org", "x");
    writeFile(root() / "Desk" / "months" / "2024-05.org", "x");  // this Mac's part, not marked yet
    Store store(root(), FileFormat::org, "Desk");
    EXPECT_EQ(store.days(), (std::vector<Day>{{2024, 5, 1}, {2024, 5, 3}}));
    EXPECT_EQ(store.names("months"), std::set<std::string>{"2024-05"});
    EXPECT_EQ(store.ownPart().names("days"), std::set<std::string>{});
}

TEST_F(StoreTest, HasDataLooksAtDaysPracticeAndMonths) {
    Store store(root(), FileFormat::org, "Desk");
    EXPECT_FALSE(store.hasData());
    writeFile(root() / "reports" / "2024-05-01-day.org", "x");
    writeFile(root() / "days" / "readme.txt", "x");
    EXPECT_FALSE(store.hasData());
    writeFile(root() / "Desk" / "practice" / ".2024-05-01.md.icloud", "x");
    EXPECT_TRUE(store.hasData());
}

TEST_F(StoreTest, PathsFollowBaseAndFormat) {
    EXPECT_EQ(Store(root(), FileFormat::markdown, "Ann").url(Day{2024, 5, 1}),
              root() / "Ann/days/2024-05-01.md");
    EXPECT_EQ(Store(root(), FileFormat::org).url(Day{2024, 5, 1}), root() / "days/2024-05-01.org");
    EXPECT_EQ(Store(root(), FileFormat::org, "Ann").urlForMonth("2024-05"),
              root() / "Ann/months/2024-05.org");
    EXPECT_FALSE(fs::exists(root() / "Ann"));
}

TEST_F(StoreTest, ReadTakesTheLocalCopyAndRequestsTheMissingOne) {
    test::FakeCloud cloud;
    DayFile org;
    org.peakPerMinute = 7;
    writeFile(root() / "days" / "2024-05-01.org", org.text(FileFormat::org, Day{2024, 5, 1}));
    writeFile(root() / "days" / "2024-05-01.md", "x");
    cloud.evict(root() / "days" / "2024-05-01.md");
    Store store(root(), FileFormat::markdown, std::nullopt, test::withCloud(cloud));
    EXPECT_EQ(store.read(Day{2024, 5, 1}), org);
    EXPECT_EQ(cloud.requests(), std::vector<fs::path>{root() / "days" / "2024-05-01.md"});
}

TEST_F(StoreTest, FetchIfInCloudAsksOnlyForPlaceholders) {
    struct RefusingCloud : CloudDrive {
        mutable int asked = 0;
        void startDownloading(const fs::path& path) const override {
            ++asked;
            throw FileError("start downloading", path,
                            std::make_error_code(std::errc::operation_not_permitted));
        }
    };
    test::FakeCloud cloud;
    const fs::path file = root() / "days" / "2024-05-01.org";
    Store::fetchIfInCloud(file, test::withCloud(cloud));
    EXPECT_TRUE(cloud.requests().empty());
    writeFile(file, "x");
    cloud.evict(file);
    Store::fetchIfInCloud(file, test::withCloud(cloud));
    EXPECT_EQ(cloud.requests(), std::vector<fs::path>{file});
    RefusingCloud refusing;
    EXPECT_NO_THROW(Store::fetchIfInCloud(file, test::withCloud(refusing)));
    EXPECT_EQ(refusing.asked, 1);
}

}  // namespace
}  // namespace quorl
