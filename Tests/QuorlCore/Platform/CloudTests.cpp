#include "QuorlCore/Platform/Cloud.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const FileSystem& files = FileSystem::real();

TEST(CloudPlaceholderTest, NamesAndPaths) {
    EXPECT_EQ(cloud::placeholderName("2024-05-01.org"), ".2024-05-01.org.icloud");
    EXPECT_EQ(cloud::placeholderPath("/data/days/2024-05-01.md"), "/data/days/.2024-05-01.md.icloud");
    EXPECT_EQ(cloud::placeholderPath("x.org"), ".x.org.icloud");
}

TEST(CloudPlaceholderTest, TellsWhichFileAnEntryStandsFor) {
    struct Case {
        const char* entry;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {".2024-05-01.org.icloud", "2024-05-01.org"},
        {".a.icloud", "a"},
        {"..hidden.icloud", ".hidden"},
        {".notes.icloud.icloud", "notes.icloud"},
        {".icloud", std::nullopt},  // a bare suffix names nothing
        {"..icloud", std::nullopt},
        {"x.org.icloud", std::nullopt},  // no leading dot
        {".x.org", std::nullopt},
        {".x.org.iCloud", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(cloud::placeholderTarget(c.entry), c.target);
        EXPECT_EQ(cloud::isPlaceholder(c.entry), c.target.has_value());
    }
    for (const char* name : {"2024-05-01.org", "a", ".quorl-mac", "x.icloud"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cloud::placeholderTarget(cloud::placeholderName(name)), name);
    }
}

TEST(CloudDriveTest, TheRealRequestChangesNothing) {
    test::TempFolder temp;
    files.writeAtomically(temp / ".x.org.icloud", "placeholder");
    EXPECT_NO_THROW(CloudDrive::real().startDownloading(temp / "x.org"));
    EXPECT_THAT(files.entries(temp.path()), ElementsAre(".x.org.icloud"));
}

TEST(FakeCloudTest, TurnsAFileIntoItsPlaceholderAndBack) {
    test::TempFolder temp;
    files.createDirectories(temp / "days");
    const fs::path day = temp / "days" / "2024-05-01.org";
    const std::string bytes = "| Key | Count |\n| a | 3 |\n";
    files.writeAtomically(day, bytes);
    files.writeAtomically(temp / "days" / "2024-05-02.org", "other");

    test::FakeCloud cloud;
    cloud.evict(day);
    EXPECT_FALSE(files.exists(day));
    EXPECT_THAT(files.entries(temp / "days"),
                ::testing::UnorderedElementsAre(".2024-05-01.org.icloud", "2024-05-02.org"));

    EXPECT_TRUE(cloud.requests().empty());
    cloud.startDownloading(day);
    cloud.startDownloading(temp / "days" / "2024-05-03.org");
    cloud.startDownloading(day);
    EXPECT_THAT(cloud.requests(), ElementsAre(day, temp / "days" / "2024-05-03.org", day));
    EXPECT_FALSE(files.exists(day)) << "a request alone downloads nothing";

    EXPECT_EQ(cloud.completeRequested(), 1u);
    EXPECT_EQ(files.readBytes(day), bytes);
    EXPECT_THAT(files.entries(temp / "days"),
                ::testing::UnorderedElementsAre("2024-05-01.org", "2024-05-02.org"));
    EXPECT_FALSE(cloud.complete(day)) << "already downloaded";
}

TEST(FakeCloudTest, CompletesOneFileOnRequestOfTheTest) {
    test::TempFolder temp;
    files.writeAtomically(temp / "a.md", "a");
    test::FakeCloud cloud;
    cloud.evict(temp / "a.md");
    EXPECT_TRUE(cloud.complete(temp / "a.md"));
    EXPECT_EQ(files.readBytes(temp / "a.md"), "a");
    EXPECT_THAT(files.entries(temp.path()), ElementsAre("a.md"));
    EXPECT_THROW(cloud.evict(temp / "missing.md"), FileError);
}

}  // namespace
}  // namespace quorl
