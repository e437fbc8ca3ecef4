#include "QuorlCore/Folder/FileCopies.hpp"

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::writeFile;
using Operation = test::FaultyFileSystem::Operation;

class FileCopiesTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::FaultyFileSystem files;
    test::FakeCloud cloud;
    FileCopies copies(FileFormat format, FileCopies::Legacy legacy = FileCopies::Legacy::included) {
        return FileCopies(files, cloud, folder.path(), "2024-05-01", format, legacy);
    }
    fs::path file(std::string_view extension) const {
        return folder / ("2024-05-01." + std::string(extension));
    }
};

TEST_F(FileCopiesTest, ReadsTheFirstReadableCopyAndNamesTheFirstThatFailedBeforeIt) {
    writeFile(file("org"), "org");
    writeFile(file("md"), "md");
    writeFile(file("tsv"), "tsv");
    cloud.evict(file("md"));
    files.fail(Operation::read, file("org"), std::errc::io_error);

    EXPECT_EQ(copies(FileFormat::org).list(),
              (std::vector<FileCopies::Copy>{{file("org"), true}, {file("md"), false}, {file("tsv"), true}}));
    const FileCopies::Reading reading = copies(FileFormat::org).read();
    EXPECT_EQ(reading.text, "tsv");
    EXPECT_EQ(reading.url, file("tsv"));
    ASSERT_TRUE(reading.problem);
    EXPECT_EQ(reading.problem->kind(), UnreadableCopy::Kind::unreadable);
    EXPECT_EQ(reading.problem->path(), file("org"));
    EXPECT_THROW(reading.textToRewrite(), UnreadableCopy);

    // Without the legacy copy nothing reads; the placeholder's download was asked for.
    const FileCopies::Reading practice = copies(FileFormat::markdown, FileCopies::Legacy::ignored).read();
    EXPECT_EQ(practice.text, std::nullopt);
    EXPECT_EQ(practice.problem->kind(), UnreadableCopy::Kind::notDownloaded);
    EXPECT_EQ(practice.problem->path(), file("md"));
    EXPECT_EQ(cloud.requests().back(), file("md"));

    // In the writer's own order the md placeholder is first: nothing read past it may be rewritten.
    EXPECT_EQ(copies(FileFormat::markdown).read().problem->path(), file("md"));
    files.heal();
    EXPECT_EQ(copies(FileFormat::org).read().textToRewrite(), "org");
}

TEST_F(FileCopiesTest, ReplaceWritesTheOwnCopyThenRemovesTheOthersAsAsked) {
    writeFile(file("md"), "md");
    writeFile(file("tsv"), "tsv");
    files.fail(Operation::remove, file("md"));
    EXPECT_THROW(copies(FileFormat::org).replace("new", FileCopies::CleanUp::reportFailure), FileError);
    EXPECT_EQ(test::readFile(file("org")), "new");
    EXPECT_NO_THROW(copies(FileFormat::org).replace("newer", FileCopies::CleanUp::ignoreFailure));
    EXPECT_EQ(entryNames(folder.path()), (std::set<std::string>{"2024-05-01.md", "2024-05-01.org"}));
    EXPECT_EQ(copies(FileFormat::org).read().text, "newer");

    // Practice days leave a legacy copy alone.
    files.heal();
    writeFile(file("tsv"), "tsv");
    copies(FileFormat::org, FileCopies::Legacy::ignored)
        .replace("newest", FileCopies::CleanUp::reportFailure);
    EXPECT_EQ(entryNames(folder.path()), (std::set<std::string>{"2024-05-01.org", "2024-05-01.tsv"}));
}

}  // namespace
}  // namespace quorl
