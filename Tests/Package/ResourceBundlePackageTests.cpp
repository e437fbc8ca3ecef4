// This program is linked as a program built against the installed package:
// it carries the package's source that names the package's bundle folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "Support/FakeEnvironment.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

TEST(ResourceBundlePackageTest, AProgramBuiltAgainstThePackageReadsThePackagesBundle) {
    const fs::path bundle = QUORL_TEST_PACKAGE_BUNDLE;
    const test::FakeEnvironment unset;
    fs::remove_all(bundle);
    // While the package's bundle is missing, the build tree's own serves.
    EXPECT_EQ(ResourceBundle::located(unset).resourceFolder(), fs::path(QUORL_SOURCE_RESOURCES));

    fs::create_directories(bundle);
    EXPECT_EQ(ResourceBundle::located(unset).resourceFolder(), bundle);
    const std::optional<ResourceBundle> found = ResourceBundle::find(unset);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->resourceFolder(), bundle);

    test::TempFolder temp;
    const test::FakeEnvironment chosen{{"QUORL_RESOURCES", temp.path().string()}};
    EXPECT_EQ(ResourceBundle::located(chosen).resourceFolder(), temp.path());
    fs::remove_all(bundle);
}

}  // namespace
}  // namespace quorl
