#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/KeylayoutImport.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::readFile;
using test::writeFile;

Layout layout(std::string id, std::string name = "L") {
    Layout result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.base = "qwerty";
    result.legends = {{0, {"a", "A"}}, {44, {"/", "?"}}};
    return result;
}

class StoreOwnLayoutsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
};

TEST_F(StoreOwnLayoutsTest, FolderIsAtTheRootWhateverTheMac) {
    EXPECT_EQ(Store(root(), FileFormat::markdown, "Desk").ownLayoutsURL(), root() / ".quorl/layouts");
}

TEST_F(StoreOwnLayoutsTest, SavedFileGoldenAndReadBack) {
    Store store(root(), FileFormat::org, "Desk");
    Layout saved = layout("own-x", "A/B");
    saved.notes = "n";
    EXPECT_EQ(store.saveOwnLayout(saved), root() / ".quorl/layouts/own-x.json");
    EXPECT_EQ(readFile(root() / ".quorl/layouts/own-x.json"),
              "{\n"
              "  \"base\" : \"qwerty\",\n"
              "  \"id\" : \"own-x\",\n"
              "  \"legends\" : {\n"
              "    \"0\" : [\n"
              "      \"a\",\n"
              "      \"A\"\n"
              "    ],\n"
              "    \"44\" : [\n"
              "      \"\\/\",\n"
              "      \"?\"\n"
              "    ]\n"
              "  },\n"
              "  \"name\" : \"A\\/B\",\n"
              "  \"notes\" : \"n\"\n"
              "}\n");
    EXPECT_EQ(store.ownLayouts(), std::vector<Layout>{saved});
}

TEST_F(StoreOwnLayoutsTest, SafeAndUnsafeIds) {
    Store store(root(), FileFormat::org);
    for (std::string id : {std::string(), std::string(".hidden"), std::string("a/b"),
                           std::string("my layout"), std::string(121, 'x'), std::string("../x")}) {
        SCOPED_TRACE(id);
        test::expectThrows<Store::LayoutProblem>(
            [&] { store.saveOwnLayout(layout(id)); },
            [&](const Store::LayoutProblem& problem) {
                EXPECT_EQ(problem, Store::LayoutProblem(Store::LayoutProblem::Kind::badName, id));
            });
    }
    EXPECT_FALSE(fs::exists(root() / ".quorl"));  // nothing was created
    std::string longest;
    for (int i = 0; i < 120; ++i) longest += "\u0436";  // a file name of 245 bytes
    std::vector<std::string> saved;
    for (std::string id :
         {std::string("own-dvorak"), std::string("my.layout"), std::string(120, 'x'), longest}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(store.saveOwnLayout(layout(id)).filename(), id + ".json");
        saved.push_back(id);
    }
    EXPECT_TRUE(fs::exists(root() / ".quorl/layouts/my.layout.json"));
    std::vector<std::string> listed;
    for (const Layout& own : store.ownLayouts()) listed.push_back(own.id);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(listed, saved);
    EXPECT_TRUE(Store::isSafeLayoutID("\u00e9t\u00e9"));
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A file name holds 255 bytes: an id of up to 120 characters is refused when
// it and ".json" would not fit, and saved and listed when they do.
TEST_F(StoreOwnLayoutsTest, IdsWhoseFileNameNoFileSystemHoldsAreBadNames) {
    struct Case {
        std::string name;
        std::string id;
        bool safe;
    };
    const Case cases[] = {
        {"83 Hangul syllables, 254 bytes with .json", repeated("\ud55c", 83), true},
        {"83 Hangul syllables and a letter, 255 bytes", repeated("\ud55c", 83) + "a", true},
        {"83 Hangul syllables and two letters, 256 bytes", repeated("\ud55c", 83) + "ab", false},
        {"84 Hangul syllables, 257 bytes", repeated("\ud55c", 84), false},
        {"62 double-struck letters, 253 bytes", repeated("\U0001D538", 62), true},
        {"63 double-struck letters, 257 bytes", repeated("\U0001D538", 63), false},
        {"120 ASCII letters", std::string(120, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder here;
        Store store(here.path(), FileFormat::org);
        EXPECT_EQ(Store::isSafeLayoutID(c.id), c.safe);
        if (c.safe) {
            EXPECT_EQ(store.saveOwnLayout(layout(c.id)).filename(), c.id + ".json");
            ASSERT_EQ(store.ownLayouts().size(), 1U);
            EXPECT_EQ(store.ownLayouts().front().id, c.id);
        } else {
            test::expectThrows<Store::LayoutProblem>(
                [&] { store.saveOwnLayout(layout(c.id)); },
                [&](const Store::LayoutProblem& problem) {
                    EXPECT_EQ(problem, Store::LayoutProblem(Store::LayoutProblem::Kind::badName, c.id));
                });
            EXPECT_FALSE(fs::exists(here.path() / ".quorl"));
        }
    }
}

TEST_F(StoreOwnLayoutsTest, SavingAgainReplaces) {
    Store store(root(), FileFormat::org);
    store.saveOwnLayout(layout("own-x", "first"));
    store.saveOwnLayout(layout("own-x", "second"));
    EXPECT_EQ(entryNames(store.ownLayoutsURL()), std::set<std::string>{"own-x.json"});
    EXPECT_EQ(store.ownLayouts().at(0).name, "second");
}

TEST_F(StoreOwnLayoutsTest, FailedWriteKeepsTheEarlierFile) {
    test::FaultyFileSystem files;
    Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    store.saveOwnLayout(layout("own-x", "first"));
    files.fail(test::FaultyFileSystem::Operation::write, root() / ".quorl/layouts/own-x.json");
    EXPECT_THROW(store.saveOwnLayout(layout("own-x", "second")), FileError);
    EXPECT_EQ(store.ownLayouts().at(0).name, "first");
}

TEST_F(StoreOwnLayoutsTest, ListingSkipsWhatIsNoLayout) {
    Store store(root(), FileFormat::org);
    EXPECT_TRUE(store.ownLayouts().empty());
    EXPECT_FALSE(fs::exists(root() / ".quorl"));  // listing creates nothing

    const fs::path layouts = root() / ".quorl/layouts";
    writeFile(layouts / "b.json", json::write(layout("b").toJSON()));
    writeFile(layouts / "a.json", "{\"id\":\"a\",\"name\":\"L\",\"legends\":{}}");
    writeFile(layouts / "notes.txt", json::write(layout("n").toJSON()));
    writeFile(layouts / "c.json", "{ not json");
    writeFile(layouts / "x.json", json::write(layout("y").toJSON()));  // the id inside counts
    writeFile(layouts / "d.JSON", json::write(layout("d").toJSON()));  // case-sensitive
    writeFile(layouts / ".e.json.icloud", "");                         // not downloaded
    writeFile(layouts / "unsafe.json",
              json::write(layout("../../escape").toJSON()));  // could not be saved back
    fs::create_directories(layouts / "folder.json");
    std::vector<std::string> ids;
    for (const Layout& own : store.ownLayouts()) ids.push_back(own.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "y"}));
}

TEST_F(StoreOwnLayoutsTest, AStrayByteNeverHidesALayout) {
    // Bytes that are not UTF-8 read as U+FFFD, as in every file of the folder.
    Store store(root(), FileFormat::org);
    writeFile(root() / ".quorl/layouts/x.json",
              "{\"id\":\"x\",\"name\":\"Bo\xff"
              "ard\",\"legends\":{}}");
    const std::vector<Layout> layouts = store.ownLayouts();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].name, "Bo\uFFFDard");
}

// The listing takes no file larger than a layout file can be, and saving
// never writes one that the listing would pass over.
TEST_F(StoreOwnLayoutsTest, ALayoutFileTooLargeToReadIsSkippedAndNeverWritten) {
    Store store(root(), FileFormat::org);
    const fs::path layouts = root() / ".quorl/layouts";
    store.saveOwnLayout(layout("a"));
    test::writeSparseFile(layouts / "b.json", json::write(layout("b").toJSON()));
    Layout large = layout("c");
    large.notes = std::string(Layout::maximumFileBytes - 1024, 'n');
    store.saveOwnLayout(large);
    std::vector<std::string> ids;
    for (const Layout& own : store.ownLayouts()) ids.push_back(own.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "c"}));

    Layout tooLarge = layout("d");
    tooLarge.notes = std::string(Layout::maximumFileBytes, 'n');
    test::expectThrows<FileError>([&] { store.saveOwnLayout(tooLarge); },
                                  [&](const FileError& error) {
                                      EXPECT_EQ(error.code(), std::errc::file_too_large);
                                      EXPECT_EQ(error.path1(), layouts / "d.json");
                                  });
    EXPECT_EQ(entryNames(layouts), (std::set<std::string>{"a.json", "b.json", "c.json"}));
}

TEST_F(StoreOwnLayoutsTest, ImportedLayoutSavesAndJoinsTheCatalog) {
    Store store(root(), FileFormat::org);
    Layout imported = KeylayoutImport::layout(
        "<keyboard name=\"Caf\u00e9 / Bar\"><keyMapSet><keyMap index=\"0\"><key code=\"0\" output=\"q\"/>"
        "</keyMap></keyMapSet></keyboard>");
    EXPECT_EQ(store.saveOwnLayout(imported).filename(), "own-caf\u00e9---bar.json");
    Layout qwerty = layout("qwerty", "QWERTY");
    Catalog catalog({}, {qwerty});
    Catalog added = catalog.adding(store.ownLayouts());
    ASSERT_EQ(added.layouts().size(), 2u);
    EXPECT_EQ(added.layouts()[0].id, "own-caf\u00e9---bar");
    EXPECT_EQ(added.legends(imported.id), (Legends{{0, {"q"}}, {44, {"/", "?"}}}));
}

}  // namespace
}  // namespace quorl
