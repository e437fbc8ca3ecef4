#include "QuorlCore/Platform/UserFolders.hpp"

#include <gtest/gtest.h>

#include "Support/FakeEnvironment.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using test::TempFolder;

TEST(UserFoldersTest, LieBeneathTheHome) {
    TempFolder temp;
    const UserFolders folders = UserFolders::of(test::FakeEnvironment::withHome(temp.path()));
    EXPECT_EQ(folders.home, temp.path());
    EXPECT_EQ(folders.documents(), temp / "Documents");
    EXPECT_EQ(folders.iCloudDrive(), temp / "Library/Mobile Documents/com~apple~CloudDocs");
    EXPECT_EQ(folders.applicationSupport(), temp / "Library/Application Support");
    EXPECT_THROW(UserFolders::of(test::FakeEnvironment()), FileError);
}

}  // namespace
}  // namespace quorl
