// Where the data folder lives, the move of earlier brand folders and the shared test.

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeEnvironment.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::writeFile;

class DataFolderTest : public ::testing::Test {
protected:
    test::TempFolder home;
    test::FakeEnvironment environment = test::FakeEnvironment::withHome(home.path());
    test::FaultyFileSystem files;

    Store::Services services() const {
        Store::Services result = test::services(files);
        result.environment = &environment;
        return result;
    }
    fs::path drive() const { return home / "Library/Mobile Documents/com~apple~CloudDocs"; }
    fs::path legacy() const { return home / "Documents/Quill Harborsong"; }
};

TEST_F(DataFolderTest, AnEarlierBrandFolderMovesToTheProductName) {
    writeFile(drive() / "Tovrin/days/2024-05-01.org", "tovrin");
    writeFile(drive() / "Lintrow Gable/days/2024-05-01.org", "lintrow");
    EXPECT_EQ(Store::defaultRoot(services()), drive() / "Dorvane");
    EXPECT_EQ(entryNames(drive()), (std::set<std::string>{"Dorvane", "Lintrow Gable"}));
    EXPECT_EQ(test::readFile(drive() / "Dorvane/days/2024-05-01.org"), "tovrin");
}

TEST_F(DataFolderTest, AnExistingProductFolderStopsTheMigration) {
    fs::create_directories(drive() / "Dorvane");
    fs::create_directories(drive() / "Brimlet");
    EXPECT_EQ(Store::iCloudRoot(services()), drive() / "Dorvane");
    EXPECT_EQ(entryNames(drive()), (std::set<std::string>{"Brimlet", "Dorvane"}));
}

TEST_F(DataFolderTest, AFailedMoveKeepsUsingTheOldFolder) {
    fs::create_directories(drive() / "Brimlet");
    files.fail(test::FaultyFileSystem::Operation::move, drive() / "Brimlet");
    EXPECT_EQ(Store::defaultRoot(services()), drive() / "Brimlet");
    EXPECT_EQ(Store::iCloudRoot(services()), drive() / "Brimlet");
    files.heal();
    EXPECT_EQ(Store::iCloudRoot(services()), drive() / "Dorvane");
    EXPECT_EQ(entryNames(drive()), std::set<std::string>{"Dorvane"});
}

TEST_F(DataFolderTest, DefaultRootPrefersICloudDriveThenTheLegacyFolderWithDays) {
    struct Case {
        const char* name;
        std::vector<fs::path> folders;
        fs::path expected;
    };
    const Case cases[] = {
        {"empty iCloud Drive wins over legacy days",
         {"Library/Mobile Documents/com~apple~CloudDocs", "Documents/Quill Harborsong/days"},
         "Library/Mobile Documents/com~apple~CloudDocs/Dorvane"},
        {"legacy folder without days", {"Documents/Quill Harborsong/reports"}, "Documents/Dorvane"},
        {"legacy folder with days", {"Documents/Quill Harborsong/days"}, "Documents/Quill Harborsong"},
        {"nothing at all", {}, "Documents/Dorvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder scratch;
        test::FakeEnvironment scratchHome = test::FakeEnvironment::withHome(scratch.path());
        for (const fs::path& folder : c.folders) fs::create_directories(scratch / folder);
        Store::Services scratchServices;
        scratchServices.environment = &scratchHome;
        EXPECT_EQ(Store::defaultRoot(scratchServices), scratch / c.expected);
        EXPECT_FALSE(fs::exists(scratch / "Documents/Dorvane"));  // nothing is created
    }
}

TEST_F(DataFolderTest, WithoutICloudDriveThereIsNoCloudRootAndNothingMoves) {
    files.failEverywhere(test::FaultyFileSystem::Operation::move);
    EXPECT_EQ(Store::iCloudRoot(services()), std::nullopt);
    EXPECT_EQ(Store::legacyRoot(services()), legacy());
    EXPECT_FALSE(fs::exists(legacy()));
}

TEST_F(DataFolderTest, SharedFolders) {
    fs::create_directories(drive() / "Dorvane");
    fs::create_directories(home / "Local/Desk");
    fs::create_directories(home / "Marked");
    test::markMac(home / "Marked", "Desk");
    writeFile(home / "Plain/days/2024-05-01.org", "x");
    EXPECT_TRUE(Store::isShared(drive() / "Dorvane", services()));
    EXPECT_TRUE(Store::isShared(home / "Marked", services()));
    EXPECT_FALSE(Store::isShared(home / "Local", services()));
    EXPECT_FALSE(Store::isShared(home / "Plain", services()));
    EXPECT_FALSE(Store::isShared(home / "Missing", services()));
    files.fail(test::FaultyFileSystem::Operation::list, home / "Marked");
    EXPECT_FALSE(Store::isShared(home / "Marked", services()));
}

}  // namespace
}  // namespace quorl
