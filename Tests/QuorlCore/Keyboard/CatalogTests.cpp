#include "QuorlCore/Keyboard/Catalog.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

Board makeBoard(std::string id, std::string maker, std::string name, std::vector<std::uint16_t> codes = {0}) {
    Board board;
    board.id = std::move(id);
    board.maker = std::move(maker);
    board.name = std::move(name);
    double x = 0;
    for (std::uint16_t code : codes) {
        Board::Key key;
        key.id = "k" + std::to_string(code);
        key.keyCode = code;
        key.x = x++;
        board.keys.push_back(key);
    }
    return board;
}

Layout makeLayout(std::string id, std::string name, std::optional<std::string> base = std::nullopt,
                  Legends legends = {}) {
    Layout layout;
    layout.id = std::move(id);
    layout.name = std::move(name);
    layout.base = std::move(base);
    layout.legends = std::move(legends);
    return layout;
}

std::vector<std::string> ids(const std::vector<Board>& boards) {
    std::vector<std::string> result;
    for (const Board& board : boards) result.push_back(board.id);
    return result;
}

std::vector<std::string> ids(const std::vector<Layout>& layouts) {
    std::vector<std::string> result;
    for (const Layout& layout : layouts) result.push_back(layout.id);
    return result;
}

/// A fresh folder per test, removed afterwards.
class CatalogFolder : public ::testing::Test {
protected:
    fs::path folder(const std::string& name) {
        fs::create_directories(root_ / name);
        return root_ / name;
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static void write(const fs::path& path, const Board& board) { write(path, json::write(board.toJSON())); }
    static void write(const fs::path& path, const Layout& layout) {
        write(path, json::write(layout.toJSON()));
    }

    test::TempFolder temp_;
    const fs::path& root_ = temp_.path();
};

TEST(CatalogOrder, BoardsByMakerThenNameAndLayoutsByNameStably) {
    Catalog catalog(
        {makeBoard("z2", "Zed", "Same"), makeBoard("low", "apple", "A"), makeBoard("b", "Zed", "Alpha"),
         makeBoard("z1", "Zed", "Same"), makeBoard("up", "Zoo", "A")},
        {makeLayout("2", "beta"), makeLayout("1", "Beta"), makeLayout("3", "beta")});
    // "Z..." sorts before "a...": upper-case ASCII letters come first.
    EXPECT_EQ(ids(catalog.boards()), (std::vector<std::string>{"b", "z2", "z1", "up", "low"}));
    EXPECT_EQ(ids(catalog.layouts()), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(CatalogOrder, CanonicallyEquivalentNamesCompareEqual) {
    // "é" composed and decomposed are the same text, so their order is the given one.
    Catalog catalog({}, {makeLayout("decomposed", "e\u0301a"), makeLayout("plain", "eb"),
                         makeLayout("composed", "\u00e9a")});
    EXPECT_EQ(ids(catalog.layouts()), (std::vector<std::string>{"plain", "decomposed", "composed"}));
    ASSERT_NE(catalog.layout("decomposed"), nullptr);
}

TEST_F(CatalogFolder, ReadsJsonFilesInNameOrder) {
    fs::path boards = folder("Boards");
    fs::path layouts = folder("Layouts");
    write(boards / "b.json", makeBoard("from-b", "M", "Same"));
    write(boards / "a.json", makeBoard("from-a", "M", "Same"));
    write(boards / "notes.txt", "not a board");
    write(boards / "c.JSON", "not a board either");
    write(layouts / ".hidden.json", makeLayout("hidden", "H"));
    Catalog catalog = Catalog::load(boards, layouts);
    EXPECT_EQ(ids(catalog.boards()), (std::vector<std::string>{"from-a", "from-b"}));
    EXPECT_EQ(ids(catalog.layouts()), (std::vector<std::string>{"hidden"}));
}

TEST_F(CatalogFolder, MissingFoldersReadAsEmpty) {
    fs::path boards = folder("Boards");
    write(boards / "a.json", makeBoard("a", "M", "A"));
    Catalog catalog = Catalog::load(boards, root_ / "nowhere");
    EXPECT_EQ(catalog.boards().size(), 1u);
    EXPECT_TRUE(catalog.layouts().empty());
    EXPECT_TRUE(Catalog::load(root_ / "none", root_ / "nowhere").boards().empty());
}

TEST_F(CatalogFolder, FirstBadFileFailsTheWholeRead) {
    fs::path boards = folder("Boards");
    fs::path layouts = folder("Layouts");
    write(layouts / "a.json", makeLayout("a", "A"));
    write(layouts / "b.json", "{ not json");
    write(layouts / "c.json", "[]");
    test::expectThrows<Catalog::FileError>(
        [&] { Catalog::load(boards, layouts); },
        [&](const Catalog::FileError& error) {
            EXPECT_EQ(error.file(), "b.json");
            EXPECT_TRUE(std::string(error.what()).starts_with("b.json: ")) << error.what();
            EXPECT_EQ(error.description(), error.what());
            EXPECT_THROW(std::rethrow_exception(error.underlying()), json::DecodingError);
        });

    // A bad board stops the read before the layouts folder.
    write(boards / "x.json", R"({"id": "x", "name": "X", "maker": "M", "geometry": "exact",
        "keys": [{"id": "k", "x": 0, "y": 0, "hand": "Left", "finger": "index", "row": "home"}]})");
    test::expectThrows<Catalog::FileError>(
        [&] { Catalog::load(boards, layouts); },
        [&](const Catalog::FileError& error) { EXPECT_EQ(error.file(), "x.json"); });
}

// A file far larger than a board or a layout can be is refused before any of
// it is read.
TEST_F(CatalogFolder, UnreadableEntryIsAFileError) {
    struct Case {
        const char* folder;
        const char* file;
        bool sparse;  // else a folder, listed but no file to read
        std::errc code;
    };
    const Case cases[] = {
        {"Layouts", "folder.json", false, std::errc::is_a_directory},
        {"Layouts", "huge.json", true, std::errc::file_too_large},
        {"Boards", "huge.json", true, std::errc::file_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
        test::TempFolder temp;
        fs::create_directories(temp / "Boards");
        fs::create_directories(temp / "Layouts");
        write(temp / "Boards/a.json", makeBoard("a", "M", "A"));
        write(temp / "Layouts/a.json", makeLayout("a", "A"));
        const fs::path entry = temp / c.folder / c.file;
        if (c.sparse) {
            test::writeSparseFile(entry, "{}");
        } else {
            fs::create_directories(entry);
        }
        test::expectThrows<Catalog::FileError>(
            [&] { Catalog::load(temp / "Boards", temp / "Layouts"); },
            [&](const Catalog::FileError& error) {
                EXPECT_EQ(error.file(), c.file);
                try {
                    std::rethrow_exception(error.underlying());
                } catch (const std::filesystem::filesystem_error& underlying) {
                    EXPECT_EQ(underlying.code(), c.code);
                }
            });
    }
}

TEST_F(CatalogFolder, BundledReadsTheBundlesFolders) {
    write(folder("Boards") / "one.json", makeBoard("one", "M", "One"));
    write(folder("Layouts") / "l.json", makeLayout("l", "L"));
    Catalog catalog = Catalog::bundled(ResourceBundle(root_));
    EXPECT_EQ(ids(catalog.boards()), std::vector<std::string>{"one"});
    EXPECT_EQ(ids(catalog.layouts()), std::vector<std::string>{"l"});
}

TEST(CatalogLegends, BaseChains) {
    Catalog catalog({},
                    {
                        makeLayout("top", "Top", "middle", {{1, {"t"}}}),
                        makeLayout("middle", "Middle", "bottom", {{1, {"m"}}, {2, {"m"}}}),
                        makeLayout("bottom", "Bottom", std::nullopt, {{1, {"b"}}, {2, {"b"}}, {3, {"b"}}}),
                        makeLayout("self", "Self", "self", {{1, {"s"}}}),
                        makeLayout("a", "A", "b", {{1, {"a"}}}),
                        makeLayout("b", "B", "a", {{1, {"b"}}, {2, {"b"}}}),
                        makeLayout("orphan", "Orphan", "gone", {{1, {"o"}}}),
                    });
    EXPECT_EQ(catalog.legends("top"), (Legends{{1, {"t"}}, {2, {"m"}}, {3, {"b"}}}));
    EXPECT_EQ(catalog.legends("self"), (Legends{{1, {"s"}}}));
    EXPECT_EQ(catalog.legends("a"), (Legends{{1, {"a"}}, {2, {"b"}}}));
    EXPECT_EQ(catalog.legends("orphan"), (Legends{{1, {"o"}}}));
    EXPECT_TRUE(catalog.legends("unknown").empty());

    const auto problems = catalog.problems();
    for (const char* line : {"self: its bases lead back to self", "a: its bases lead back to a",
                             "b: its bases lead back to b", "orphan: base gone is not a layout"}) {
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    }
    EXPECT_EQ(problems.size(), 4u);
}

TEST(CatalogProblems, CoverageCountsAndDuplicates) {
    struct Case {
        const char* name;
        Legends legends;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one missing", {{10, {"a"}}}, {"l: no legend for b's key codes [50]"}},
        {"both missing", {}, {"l: no legend for b's key codes [10, 50]"}},
        {"covered", {{10, {"a"}}, {50, {"b", "B"}}}, {}},
        {"empty and long lists",
         {{10, {}}, {50, {"x", "y", "z"}}},
         {"l: key code 10 needs one or two legends, has 0",
          "l: key code 50 needs one or two legends, has 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalog catalog({makeBoard("b", "M", "B", {10, 50})},
                        {makeLayout("l", "L", std::nullopt, c.legends)});
        EXPECT_EQ(catalog.problems(), c.expected);
    }

    Catalog duplicates({makeBoard("d", "M", "1"), makeBoard("d", "M", "2"), makeBoard("d", "M", "3")},
                       {makeLayout("x", "X", std::nullopt, {{0, {"a"}}}), makeLayout("x", "Y")});
    EXPECT_EQ(duplicates.problems(),
              (std::vector<std::string>{"board id d is used twice", "layout id x is used twice"}));

    EXPECT_TRUE(Catalog().problems().empty());
}

TEST(CatalogProblems, BadBaseListsAreReportedForEveryLayoutOnThem) {
    Catalog catalog({}, {makeLayout("base", "A", std::nullopt, {{4, {"a", "b", "c"}}}),
                         makeLayout("child", "B", "base", {{5, {"x"}}})});
    EXPECT_EQ(catalog.problems(),
              (std::vector<std::string>{"base: key code 4 needs one or two legends, has 3",
                                        "child: key code 4 needs one or two legends, has 3"}));
}

TEST(CatalogAdding, KeepsBuiltInIdsAndSortsTheRest) {
    Layout builtIn = makeLayout("qwerty", "QWERTY", std::nullopt, {{0, {"a", "A"}}});
    Catalog catalog({makeBoard("b", "M", "B")}, {builtIn, makeLayout("zz", "Zulu")});
    Catalog added = catalog.adding(
        {makeLayout("qwerty", "Mine"), makeLayout("own-x", "Own"), makeLayout("own-y", "Own")});
    EXPECT_EQ(ids(added.layouts()), (std::vector<std::string>{"own-x", "own-y", "qwerty", "zz"}));
    EXPECT_EQ(*added.layout("qwerty"), builtIn);
    EXPECT_EQ(added.boards(), catalog.boards());
    EXPECT_EQ(catalog.layouts().size(), 2u);
}

// The shipped resources.

TEST(BundledCatalog, IsCleanAndHoldsTheBuiltInSet) {
    Catalog catalog = Catalog::bundled();
    EXPECT_EQ(catalog.problems(), std::vector<std::string>{});
    EXPECT_EQ(ids(catalog.boards()),
              (std::vector<std::string>{"mac-full-ansi", "mac-laptop-ansi", "mac-laptop-iso", "ortho-4x12",
                                        "kinesis-advantage360-pro"}));
    std::set<std::string> layoutIDs;
    for (const Layout& layout : catalog.layouts()) layoutIDs.insert(layout.id);
    EXPECT_EQ(layoutIDs,
              (std::set<std::string>{"qwerty", "colemak", "colemak-dh", "colemak-dh-matrix", "dvorak",
                                     "workman", "russian", "ukrainian", "spanish", "qwertz", "azerty"}));
    for (const Layout& layout : catalog.layouts()) {
        if (layout.id != "qwerty") {
            EXPECT_EQ(layout.base, "qwerty") << layout.id;
        }
    }
}

TEST(BundledCatalog, ShippedFilesSurviveEncoding) {
    Catalog catalog = Catalog::bundled();
    for (const Board& board : catalog.boards()) {
        EXPECT_EQ(Board::decode(json::write(board.toJSON())), board) << board.id;
    }
    for (const Layout& layout : catalog.layouts()) {
        EXPECT_EQ(Layout::decode(json::write(layout.toJSON())), layout) << layout.id;
    }
}

TEST(BundledCatalog, BoardsCarryHomesHandsAndRotation) {
    Catalog catalog = Catalog::bundled();
    for (const Board& board : catalog.boards()) {
        SCOPED_TRACE(board.id);
        std::set<std::pair<Board::Hand, Board::Finger>> fingerHomes;
        int thumbHomes = 0;
        for (const Board::Key& key : board.keys) {
            if (!key.home) continue;
            if (key.finger == Board::Finger::thumb) {
                ++thumbHomes;
            } else {
                EXPECT_TRUE(fingerHomes.insert({key.hand, key.finger}).second) << key.id;
            }
        }
        EXPECT_EQ(fingerHomes.size(), 8u);
        EXPECT_GE(thumbHomes, 1);
        EXPECT_GT(board.bounds().w, 0);
    }
    const Board* split = catalog.board("kinesis-advantage360-pro");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->geometry, Board::Geometry::approximate);
    int rotated = 0;
    for (const Board::Key& key : split->keys) {
        if (key.isRotated()) {
            ++rotated;
            EXPECT_EQ(key.row, Board::Row::thumb) << key.id;
        }
    }
    EXPECT_EQ(rotated, 12);
    const Board* iso = catalog.board("mac-laptop-iso");
    ASSERT_NE(iso, nullptr);
    ASSERT_NE(iso->key(36), nullptr);
    EXPECT_TRUE(iso->key(36)->second.has_value());
    EXPECT_NE(iso->key(10), nullptr);
}

TEST(BundledCatalog, QwertyNamesKeysAndCasesLetters) {
    Catalog catalog = Catalog::bundled();
    const Legends legends = catalog.legends("qwerty");
    EXPECT_EQ(legends.at(0), (std::vector<std::string>{"a", "A"}));
    EXPECT_EQ(legends.at(18), (std::vector<std::string>{"1", "!"}));
    const std::pair<std::uint16_t, const char*> named[] = {
        {48, "tab"},    {57, "caps lock"}, {56, "shift"},   {60, "shift"},  {59, "control"},
        {58, "option"}, {55, "command"},   {54, "command"}, {36, "return"}, {51, "delete"},
        {76, "enter"},  {49, "space"},     {71, "clear"},   {53, "esc"},    {122, "F1"},
    };
    for (const auto& [code, word] : named) {
        EXPECT_EQ(legends.at(code), std::vector<std::string>{word}) << code;
    }
    // On the letter keys every layout shows a lower-case letter and its capital.
    for (const Layout& layout : catalog.layouts()) {
        for (const auto& [code, texts] : catalog.legends(layout.id)) {
            const std::string& usual = legends.at(code).front();
            if (text::characterCount(usual) != 1 || !text::isLetter(text::codePoints(usual)[0])) continue;
            ASSERT_EQ(texts.size(), 2u) << layout.id << " " << code;
            if (text::isLetter(text::codePoints(texts[0])[0])) {
                EXPECT_EQ(texts[1], text::uppercased(texts[0])) << layout.id << " " << code;
            }
        }
    }
    EXPECT_EQ(catalog.legends("azerty").at(12), (std::vector<std::string>{"a", "A"}));
    EXPECT_EQ(catalog.legends("russian").at(12), (std::vector<std::string>{"й", "Й"}));
    EXPECT_EQ(catalog.legends("colemak").at(49), std::vector<std::string>{"space"});
}

TEST(BundledCatalog, ShippedLayoutsTypeTheirSignatureKeys) {
    // A few keys of each shipped layout that tell it apart, as the real
    // layouts type them (key codes are the Mac's; 10 and 50 are the keys left
    // of 1 and of Z on ISO boards, 42 the one left of return, 65 the keypad's
    // decimal key).
    struct Case {
        const char* layout;
        std::uint16_t code;
        std::vector<std::string> legends;
    };
    const Case cases[] = {
        {"qwerty", 12, {"q", "Q"}},
        {"qwerty", 50, {"`", "~"}},
        {"qwerty", 42, {"\\", "|"}},
        {"qwerty", 10, {"§", "±"}},
        {"qwerty", 65, {"."}},
        {"colemak", 1, {"r", "R"}},
        {"colemak", 41, {"o", "O"}},
        {"colemak", 45, {"k", "K"}},
        {"colemak", 35, {";", ":"}},
        {"colemak-dh", 4, {"m", "M"}},
        {"colemak-dh", 6, {"x", "X"}},
        {"colemak-dh", 11, {"z", "Z"}},
        {"colemak-dh-matrix", 6, {"z", "Z"}},
        {"colemak-dh-matrix", 9, {"d", "D"}},
        {"colemak-dh-matrix", 46, {"h", "H"}},
        {"dvorak", 12, {"'", "\""}},
        {"dvorak", 1, {"o", "O"}},
        {"dvorak", 6, {";", ":"}},
        {"dvorak", 27, {"[", "{"}},
        {"dvorak", 30, {"=", "+"}},
        {"workman", 13, {"d", "D"}},
        {"workman", 4, {"y", "Y"}},
        {"workman", 8, {"m", "M"}},
        {"qwertz", 16, {"z", "Z"}},
        {"qwertz", 6, {"y", "Y"}},
        {"qwertz", 27, {"ß", "?"}},
        {"qwertz", 41, {"ö", "Ö"}},
        {"qwertz", 20, {"3", "§"}},
        {"qwertz", 10, {"^", "°"}},
        {"qwertz", 65, {","}},
        {"azerty", 12, {"a", "A"}},
        {"azerty", 46, {",", "?"}},
        {"azerty", 18, {"&", "1"}},
        {"azerty", 19, {"é", "2"}},
        {"azerty", 65, {","}},
        {"spanish", 41, {"ñ", "Ñ"}},
        {"spanish", 42, {"ç", "Ç"}},
        {"spanish", 10, {"º", "ª"}},
        {"spanish", 65, {","}},
        {"russian", 12, {"й", "Й"}},
        {"russian", 10, {"ё", "Ё"}},
        {"russian", 50, {"]", "["}},
        {"russian", 20, {"3", "№"}},

        {"ukrainian", 1, {"і", "І"}},
        {"ukrainian", 30, {"ї", "Ї"}},
        {"ukrainian", 39, {"є", "Є"}},
        {"ukrainian", 42, {"ʼ", "₴"}},
        {"ukrainian", 10, {"\\", "/"}},
        {"ukrainian", 50, {"ґ", "Ґ"}},
    };
    const Catalog catalog = Catalog::bundled();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.code));
        const Legends legends = catalog.legends(c.layout);
        ASSERT_TRUE(legends.contains(c.code));
        EXPECT_EQ(legends.at(c.code), c.legends);
    }
    // Neither Cyrillic layout types the ASCII apostrophe.
    for (const char* layout : {"russian", "ukrainian"}) {
        for (const auto& [code, texts] : catalog.legends(layout)) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "'"), 0) << layout << " " << code;
        }
    }
}

TEST(BundledCatalog, InputSourcesNameShippedLayouts) {
    Catalog catalog = Catalog::bundled();
    for (const char* source :
         {"com.apple.keylayout.US", "com.apple.keylayout.Colemak", "x.colemak-dh", "x.colemak-dh-matrix",
          "com.apple.keylayout.Dvorak", "x.workman", "com.apple.keylayout.Russian",
          "com.apple.keylayout.Ukrainian", "com.apple.keylayout.Spanish", "com.apple.keylayout.German",
          "com.apple.keylayout.French"}) {
        auto id = InputSourceLayout::layoutID(source);
        ASSERT_TRUE(id) << source;
        EXPECT_NE(catalog.layout(*id), nullptr) << *id;
    }
}

}  // namespace
}  // namespace quorl
