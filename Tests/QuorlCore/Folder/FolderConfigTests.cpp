#include "QuorlCore/Folder/FolderConfig.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

using test::FaultyFileSystem;
using test::TempFolder;

FolderConfig full() {
    FolderConfig config;
    config.format = FileFormat::markdown;
    config.board = "mac-laptop-ansi";
    config.layout = "own-x/y";
    config.labels = {{"mac-laptop-ansi", {{"k12", "Ünï"}, {"k1", "a\"b"}}}};
    config.namedKeys = true;
    config.learned = {{"mac-laptop-ansi@own-x/y", {{"!", {"k1", true}}, {"é", {"k2", false}}}}};
    return config;
}

TEST(FolderConfigFile, DefaultsWriteThreeMembers) {
    TempFolder folder;
    FolderConfig().write(folder.path());  // creates .quorl
    EXPECT_EQ(FileSystem::real().readBytes(folder / ".quorl/config.json"),
              "{\n  \"board\" : \"auto\",\n  \"format\" : \"org\",\n  \"layout\" : \"auto\"\n}\n");
    EXPECT_EQ(FolderConfig::url(folder.path()), folder / ".quorl/config.json");
}

TEST(FolderConfigFile, FullRecordGoldenAndRoundTrip) {
    TempFolder folder;
    full().write(folder.path());
    const std::string bytes = FileSystem::real().readBytes(FolderConfig::url(folder.path()));
    EXPECT_EQ(bytes,
              "{\n"
              "  \"board\" : \"mac-laptop-ansi\",\n"
              "  \"format\" : \"markdown\",\n"
              "  \"labels\" : {\n"
              "    \"mac-laptop-ansi\" : {\n"
              "      \"k1\" : \"a\\\"b\",\n"
              "      \"k12\" : \"Ünï\"\n"
              "    }\n"
              "  },\n"
              "  \"layout\" : \"own-x/y\",\n"
              "  \"learned\" : {\n"
              "    \"mac-laptop-ansi@own-x/y\" : {\n"
              "      \"!\" : {\n"
              "        \"key\" : \"k1\",\n"
              "        \"shift\" : true\n"
              "      },\n"
              "      \"é\" : {\n"
              "        \"key\" : \"k2\",\n"
              "        \"shift\" : false\n"
              "      }\n"
              "    }\n"
              "  },\n"
              "  \"named_keys\" : true\n"
              "}\n");
    FolderConfig read = FolderConfig::read(folder.path());
    EXPECT_EQ(read, full());
    read.write(folder.path());
    EXPECT_EQ(FileSystem::real().readBytes(FolderConfig::url(folder.path())), bytes);
}

TEST(FolderConfigFile, ReadsEachKeyOnItsOwn) {
    struct Case {
        std::string label;
        std::string file;
        FolderConfig expected;
    };
    auto with = [](auto change) {
        FolderConfig config;
        change(config);
        return config;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"array", "[1, 2]", {}},
        {"not JSON", "{\"board\": ", {}},
        {"tsv format and a board", R"({"format": "tsv", "board": "b1"})",
         with([](auto& c) { c.board = "b1"; })},
        {"number board", R"({"board": 7, "layout": "l", "format": "markdown", "named_keys": true})",
         with([](auto& c) {
             c.layout = "l";
             c.format = FileFormat::markdown;
             c.namedKeys = true;
         })},
        {"nulls",
         R"({"board": null, "layout": null, "labels": null, "named_keys": null, "learned": null})",
         {}},
        {"empty board is taken", R"({"board": ""})", with([](auto& c) { c.board = ""; })},
        {"one bad label empties labels only",
         R"({"labels": {"b": {"k": "x"}, "c": {"k": 1}}, "learned": {"b@l": {"!": {"key": "k", "shift": false}}}})",
         with([](auto& c) {
             c.learned = {{"b@l", {{"!", {"k", false}}}}};
         })},
        {"labels not objects", R"({"labels": {"b": "x"}, "layout": "l"})",
         with([](auto& c) { c.layout = "l"; })},
        {"learned key without shift", R"({"learned": {"b@l": {"!": {"key": "k"}}, "c@l": {}}, "board": "b"})",
         with([](auto& c) { c.board = "b"; })},
        {"learned shift as number", R"({"learned": {"b@l": {"!": {"key": "k", "shift": 1}}}})", {}},
        {"named keys false", R"({"named_keys": false})", {}},
        {"named keys text", R"({"named_keys": "true"})", {}},
        {"unknown keys and spacing", "{\"extra\":[1],\"layout\"\t:\r\n\"x\"}",
         with([](auto& c) { c.layout = "x"; })},
        {"escaped slash", R"({"layout": "a\/b"})", with([](auto& c) { c.layout = "a/b"; })},
        {"empty maps", R"({"labels": {"b": {}}, "learned": {"b@l": {}}})", with([](auto& c) {
             c.labels = {{"b", {}}};
             c.learned = {{"b@l", {}}};
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        std::filesystem::create_directories(folder / ".quorl");
        FileSystem::real().writeAtomically(folder / ".quorl/config.json", c.file);
        EXPECT_EQ(FolderConfig::read(folder.path()), c.expected);
    }
}

TEST(FolderConfigFile, AMissingFileReadsAsDefaults) {
    TempFolder folder;
    EXPECT_EQ(FolderConfig::read(folder.path()), FolderConfig());
    EXPECT_FALSE(std::filesystem::exists(folder / ".quorl"));  // reading creates nothing
}

TEST(FolderConfigFile, AFileThatIsThereButDoesNotReadIsNotShownAsTheDefaults) {
    // The defaults shown and written back with one label changed would
    // replace the folder's labels and learned keys.
    TempFolder folder;
    full().write(folder.path());
    const std::string before = FileSystem::real().readBytes(FolderConfig::url(folder.path()));
    for (const std::errc code :
         {std::errc::io_error, std::errc::permission_denied, std::errc::file_too_large}) {
        SCOPED_TRACE(std::make_error_code(code).message());
        FaultyFileSystem files;
        files.fail(FaultyFileSystem::Operation::read, FolderConfig::url(folder.path()), code);
        test::expectThrows<UnreadableCopy>([&] { (void)FolderConfig::read(folder.path(), files); },
                                           [&](const UnreadableCopy& error) {
                                               EXPECT_EQ(error.kind(), UnreadableCopy::Kind::unreadable);
                                               EXPECT_EQ(error.code(), code);
                                               EXPECT_EQ(error.path(), FolderConfig::url(folder.path()));
                                           });
    }
    EXPECT_EQ(FileSystem::real().readBytes(FolderConfig::url(folder.path())), before);
}

TEST(FolderConfigFile, AFileTheProcessCannotReadForNowIsNotShownAsTheDefaults) {
    // Defaults shown now and written back once the process has descriptors
    // again would replace the folder's settings.
    TempFolder folder;
    full().write(folder.path());
    const std::string before = FileSystem::real().readBytes(FolderConfig::url(folder.path()));
    for (const std::errc code : {std::errc::too_many_files_open, std::errc::not_enough_memory}) {
        SCOPED_TRACE(std::make_error_code(code).message());
        FaultyFileSystem files;
        files.fail(FaultyFileSystem::Operation::read, FolderConfig::url(folder.path()), code);
        test::expectThrows<UnreadableCopy>([&] { (void)FolderConfig::read(folder.path(), files); },
                                           [&](const UnreadableCopy& error) {
                                               EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notReadNow);
                                               EXPECT_EQ(error.code(), code);
                                           });
    }
    EXPECT_EQ(FolderConfig::read(folder.path()), full());
    EXPECT_EQ(FileSystem::real().readBytes(FolderConfig::url(folder.path())), before);
}

TEST(FolderConfigFile, ReadThenWriteDropsUnknownMembers) {
    TempFolder folder;
    std::filesystem::create_directories(folder / ".quorl");
    FileSystem::real().writeAtomically(folder / ".quorl/config.json", R"({"theme": "dark", "board": "b"})");
    FolderConfig::read(folder.path()).write(folder.path());
    EXPECT_EQ(FileSystem::real().readBytes(folder / ".quorl/config.json"),
              "{\n  \"board\" : \"b\",\n  \"format\" : \"org\",\n  \"layout\" : \"auto\"\n}\n");
}

TEST(FolderConfigFile, FailedWritesKeepTheEarlierFile) {
    TempFolder folder;
    full().write(folder.path());
    const std::string before = FileSystem::real().readBytes(FolderConfig::url(folder.path()));
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Operation::write, FolderConfig::url(folder.path()),
               std::errc::no_space_on_device);
    try {
        FolderConfig().write(folder.path(), files);
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(FileSystem::real().readBytes(FolderConfig::url(folder.path())), before);

    TempFolder empty;
    FaultyFileSystem noFolders;
    noFolders.fail(FaultyFileSystem::Operation::createDirectories, empty / ".quorl");
    EXPECT_THROW(FolderConfig().write(empty.path(), noFolders), FileError);
    EXPECT_FALSE(std::filesystem::exists(empty / ".quorl"));

    FolderConfig bad;
    bad.board = "\xff";
    EXPECT_THROW(bad.write(folder.path()), json::WriteError);
    EXPECT_EQ(FileSystem::real().readBytes(FolderConfig::url(folder.path())), before);
}

// `read` reads at most `FileCopies::dataFileLimit` bytes: settings past it
// are refused before anything is touched, and the earlier file stays.
TEST(FolderConfigFile, SettingsPastWhatIsReadAreNeverWritten) {
    TempFolder folder;
    const std::filesystem::path file = FolderConfig::url(folder.path());
    FolderConfig empty;
    empty.board.clear();
    empty.write(folder.path());
    const std::size_t frame = FileSystem::real().readBytes(file).size();
    FolderConfig largest;
    largest.board = std::string(FileCopies::dataFileLimit - frame, 'x');
    largest.write(folder.path());
    EXPECT_EQ(std::filesystem::file_size(file), FileCopies::dataFileLimit);
    EXPECT_EQ(FolderConfig::read(folder.path()), largest);

    full().write(folder.path());
    FolderConfig past = largest;
    past.board += "x";
    // Every read fails: the refusal comes before any.
    FaultyFileSystem noReads;
    noReads.failEverywhere(FaultyFileSystem::Operation::read);
    for (const FileSystem* files : {&FileSystem::real(), static_cast<const FileSystem*>(&noReads)}) {
        try {
            past.write(folder.path(), *files);
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
        }
    }
    EXPECT_EQ(FolderConfig::read(folder.path()), full());
    EXPECT_EQ(test::entryNames(folder / ".quorl"), (std::set<std::string>{"config.json"}));
}

TEST(FolderConfigFile, RefusesToReplaceAFileTheCloudHasNotDeliveredYet) {
    TempFolder folder;
    test::FakeCloud cloud;
    full().write(folder.path());
    cloud.evict(FolderConfig::url(folder.path()));
    // What the host reads is the defaults; writing them back would erase the labels and learned keys.
    FolderConfig read = FolderConfig::read(folder.path());
    EXPECT_EQ(read, FolderConfig());
    read.board = "b";
    try {
        read.write(folder.path());
        ADD_FAILURE() << "written";
    } catch (const FolderConfig::NotDownloaded& error) {
        EXPECT_EQ(error.path(), FolderConfig::url(folder.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(FolderConfig::url(folder.path())));
    ASSERT_TRUE(cloud.complete(FolderConfig::url(folder.path())));
    EXPECT_EQ(FolderConfig::read(folder.path()), full());
    read = FolderConfig::read(folder.path());
    read.board = "b";
    read.write(folder.path());
    EXPECT_EQ(FolderConfig::read(folder.path()).learned, full().learned);
}

}  // namespace
TEST(FolderConfigFile, SettingsThatDoNotParseAreSetAsideNotWrittenOver) {
    TempFolder folder;
    const std::string broken = full().encoded() + "} left over from an editor";
    test::writeFile(FolderConfig::url(folder.path()), broken);
    FolderConfig read = FolderConfig::read(folder.path());
    EXPECT_EQ(read, FolderConfig());
    read.board = "b";
    read.write(folder.path());
    EXPECT_EQ(FolderConfig::read(folder.path()).board, "b");
    const auto names = test::entryNames(folder.path() / ".quorl");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.begin()->starts_with(".config.json.unreadable-"));
    EXPECT_EQ(test::readFile(folder.path() / ".quorl" / *names.begin()), broken);
}

}  // namespace quorl
