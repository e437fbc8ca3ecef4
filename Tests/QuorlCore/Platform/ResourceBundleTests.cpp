#include "QuorlCore/Platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>

#include "Support/FakeEnvironment.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const FileSystem& files = FileSystem::real();

class ResourceBundleTest : public ::testing::Test {
protected:
    ResourceBundleTest() {
        files.createDirectories(temp / "bundle" / "words");
        files.createDirectories(temp / "bundle" / "boards" / "ansi");
        files.writeAtomically(temp / "bundle" / "words" / "en.json", "{}");
        files.writeAtomically(temp / "bundle" / "boards" / "ansi" / "keys.json", "[]");
        files.writeAtomically(temp / "bundle" / "LICENSE", "text");
        files.writeAtomically(temp / "secret.txt", "outside");
    }
    TempFolder temp;
    ResourceBundle bundle{temp / "bundle"};
};

TEST_F(ResourceBundleTest, FindsFilesInTheBundle) {
    EXPECT_EQ(bundle.url("en", "json", "words"), temp / "bundle" / "words" / "en.json");
    EXPECT_EQ(bundle.url("keys", "json", "boards/ansi"), temp / "bundle" / "boards" / "ansi" / "keys.json");
    EXPECT_EQ(bundle.url("LICENSE", ""), temp / "bundle" / "LICENSE");
    EXPECT_EQ(bundle.read("en", "json", "words"), "{}");
    EXPECT_EQ(bundle.url("de", "json", "words"), std::nullopt);
    EXPECT_EQ(bundle.read("de", "json", "words"), std::nullopt);
}

TEST_F(ResourceBundleTest, NeverReachesOutsideTheBundle) {
    struct Case {
        std::string name;
        std::string extension;
        std::string subfolder;
    };
    const Case cases[] = {
        {"secret", "txt", ".."},
        {"secret", "txt", "words/../.."},
        {"..", "", ""},
        {"../secret", "txt", ""},
        {"x", "/../../secret.txt", ""},
        {"secret", "txt", (temp / "").string()},
        {"secret", "txt", "words//.."},
        {"en", "json", "words/"},
        {std::string("en\0", 3), "json", "words"},
        {"", "json", "words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " . " + c.extension + " in " + c.subfolder);
        EXPECT_EQ(bundle.url(c.name, c.extension, c.subfolder), std::nullopt);
        EXPECT_EQ(bundle.read(c.name, c.extension, c.subfolder), std::nullopt);
    }
}

TEST_F(ResourceBundleTest, AnUnreadableFileReadsAsNone) {
    test::FaultyFileSystem faulty;
    faulty.fail(test::FaultyFileSystem::Operation::read, temp / "bundle" / "words" / "en.json");
    ResourceBundle failing(temp / "bundle", faulty);
    EXPECT_TRUE(failing.url("en", "json", "words").has_value());
    EXPECT_EQ(failing.read("en", "json", "words"), std::nullopt);
    EXPECT_EQ(failing.read("LICENSE", ""), "text");

    // A file larger than the bound is not read at all: by default no file
    // the bundle could ship, or the caller's own bound.
    test::writeSparseFile(temp / "bundle" / "words" / "de.json", "{}");
    EXPECT_TRUE(bundle.url("de", "json", "words").has_value());
    EXPECT_EQ(bundle.read("de", "json", "words"), std::nullopt);
    EXPECT_EQ(bundle.read("LICENSE", "", "", 3), std::nullopt);
    EXPECT_EQ(bundle.read("LICENSE", "", "", 4), "text");
}

TEST(ResourceBundleLocatedTest, PrefersTheFolderNamedByTheEnvironment) {
    TempFolder temp;
    const test::FakeEnvironment chosen{{"QUORL_RESOURCES", temp.path().string()}};
    EXPECT_EQ(ResourceBundle::located(chosen).resourceFolder(), temp.path());
}

TEST(ResourceBundleLocatedTest, FromTheBuildTreeTheSourceBundle) {
    // These tests run from the build tree, where no installed bundle sits
    // beside the program.
    const test::FakeEnvironment unset;
    const test::FakeEnvironment empty{{"QUORL_RESOURCES", ""}};
    for (const Environment* environment : std::initializer_list<const Environment*>{&unset, &empty}) {
        EXPECT_EQ(ResourceBundle::located(*environment).resourceFolder(), fs::path(QUORL_SOURCE_RESOURCES));
    }
}

TEST(ResourceBundleLocatedTest, FindTellsWhenNoBundleIsThere) {
    TempFolder temp;
    std::ofstream(temp / "file") << "not a folder";
    struct Case {
        fs::path chosen;
        bool found = false;
    };
    const Case cases[] = {
        {temp.path(), true},
        {temp / "missing", false},
        {temp / "file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        const test::FakeEnvironment environment{{"QUORL_RESOURCES", c.chosen.string()}};
        const std::optional<ResourceBundle> bundle = ResourceBundle::find(environment);
        ASSERT_EQ(bundle.has_value(), c.found);
        if (bundle) {
            EXPECT_EQ(bundle->resourceFolder(), c.chosen);
        }
    }
}

TEST(ResourceBundleLocatedTest, TheInstalledBundleBelongsWithTheLibraryOrTheProgram) {
    TempFolder temp;
    const fs::path prefix = temp / "moved" / "prefix";
    const fs::path bundle = prefix / QUORL_TEST_DATADIR / ResourceBundle::name;
    const fs::path library = prefix / QUORL_TEST_LIBDIR / "libQuorlCore.so";
    const fs::path program = prefix / QUORL_TEST_BINDIR / "app";
    EXPECT_EQ(ResourceBundle::installedBeside(library), std::nullopt);
    EXPECT_EQ(ResourceBundle::installedBeside(program), std::nullopt);
    fs::create_directories(bundle);
    EXPECT_EQ(ResourceBundle::installedBeside(library), bundle);
    EXPECT_EQ(ResourceBundle::installedBeside(program), bundle);
    // A file elsewhere in the tree, or a plain file where the bundle belongs, finds nothing.
    EXPECT_EQ(ResourceBundle::installedBeside(prefix / "other" / "deeper" / "app"), std::nullopt);
    fs::remove(bundle);
    std::ofstream(bundle) << "not a folder";
    EXPECT_EQ(ResourceBundle::installedBeside(library), std::nullopt);
}

}  // namespace
}  // namespace quorl
