#include "QuorlCore/Keyboard/Heatmap.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/KeyboardFixtures.hpp"

namespace quorl {
namespace {

using Counts = std::map<std::uint16_t, std::int64_t>;

Board::Key makeKey(std::string id, std::optional<std::uint16_t> code, double x = 0, double y = 0) {
    Board::Key key;
    key.id = std::move(id);
    key.keyCode = code;
    key.x = x;
    key.y = y;
    return key;
}

using test::boardOf;

TEST(HeatmapRanked, StepTables) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> ranking;
        std::vector<std::pair<std::int64_t, int>> steps;
    };
    const Case cases[] = {
        {"three keys", {1, 10, 100}, {{0, 0}, {1, 2}, {10, 4}, {100, 5}, {-3, 0}, {1000, 5}}},
        {"one to ten",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}, {8, 5}, {9, 5}, {10, 5}}},
        {"all alike", {7, 7, 7}, {{7, 5}, {1, 2}, {0, 0}}},
        {"single key", {3}, {{3, 5}}},
        {"zeros are not ranked", {0, 0, 4}, {{4, 5}, {0, 0}}},
        {"nothing ranked", {0, -1}, {{0, 0}, {5, 0}}},
        {"empty", {}, {{1, 0}}},
        {"huge counts", {1, INT64_MAX}, {{INT64_MAX, 5}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stepOf = Heatmap::ranked(c.ranking);
        for (const auto& [count, step] : c.steps) EXPECT_EQ(stepOf(count), step) << "count " << count;
    }
}

TEST(HeatmapStep, SimpleStepTable) {
    struct Case {
        std::int64_t count;
        std::int64_t busiest;
        int step;
    };
    const Case cases[] = {{0, 100, 0}, {1, 100, 1}, {10, 100, 3}, {200, 100, 5},
                          {3, 0, 0},   {1, 1, 5},   {-1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.busiest));
        EXPECT_EQ(Heatmap::step(c.count, c.busiest), c.step);
    }
}

TEST(HeatmapCells, LeftOutKeysKeepCountsButAreNotHeated) {
    Board board = boardOf({makeKey("a", 0), makeKey("s", 1), makeKey("d", 2), makeKey("none", std::nullopt)});
    Legends legends = {{0, {"a", "A"}}, {1, {"s", "S"}}};
    Heatmap map(board, legends, Counts{{0, 100}, {1, 10}, {2, 1000}, {90, 5}, {91, 7}}, {2, 91});
    ASSERT_EQ(map.cells.size(), 4u);
    EXPECT_EQ(map.busiest, 100);
    EXPECT_EQ(map.offBoard, 12);  // both off-board codes, left out or not
    EXPECT_EQ(map.cells[2].count, 1000);
    EXPECT_EQ(map.cells[2].step, 0);
    EXPECT_TRUE(map.cells[2].off);
    EXPECT_EQ(map.cells[0].step, 5);  // ranked as if code 2 had no presses
    EXPECT_EQ(map.cells[0].legend, (std::vector<std::string>{"a", "A"}));
    EXPECT_TRUE(map.cells[2].legend.empty());
    EXPECT_EQ(map.cells[3].count, 0);
    EXPECT_EQ(map.cells[3].step, 0);
    EXPECT_FALSE(map.cells[3].off);
    EXPECT_EQ(map.total(), 110);
    auto top = map.top(10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], (Heatmap::TopKey{"A", 100, 91, 0}));
    EXPECT_EQ(top[1], (Heatmap::TopKey{"S", 10, 9, 1}));
}

TEST(HeatmapCells, NoCountsAtAll) {
    Heatmap map(boardOf({makeKey("a", 0), makeKey("b", 1)}), {}, Counts{});
    EXPECT_EQ(map.busiest, 0);
    EXPECT_EQ(map.offBoard, 0);
    EXPECT_EQ(map.total(), 0);
    EXPECT_TRUE(map.top(5).empty());
    for (const auto& cell : map.cells) EXPECT_EQ(cell.step, 0);
    // A zero count is a board count: busiest may be 0 while keys are listed.
    Heatmap zero(boardOf({makeKey("a", 0)}), {}, Counts{{0, 0}});
    EXPECT_EQ(zero.busiest, 0);
    EXPECT_EQ(zero.cells[0].step, 0);
}

TEST(HeatmapTop, SharedCodesAppearOnceUnderTheSmallerId) {
    Board board = boardOf({makeKey("right-shift", 56), makeKey("left-shift", 56), makeKey("a", 0),
                           makeKey("b", 11), makeKey("c", 8)});
    Heatmap map(board, {{0, {"a", "A"}}}, Counts{{56, 7}, {0, 1}, {11, 1}, {8, 1}});
    EXPECT_EQ(map.cells[0].step, map.cells[1].step);
    EXPECT_EQ(map.total(), 17);  // each cell of the shared code adds its count
    auto top = map.top(3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "Left-shift");
    EXPECT_EQ(top[0].percent, 41);  // 7 / 17 = 41.2 %
    EXPECT_EQ(top[1].name, "A");    // equal counts by key id: a, b, c
    EXPECT_EQ(top[2].name, "B");
    EXPECT_TRUE(map.top(0).empty());
    EXPECT_TRUE(map.top(-4).empty());
    EXPECT_EQ(map.top(100).size(), 4u);
}

TEST(HeatmapTop, PercentsRoundHalvesAwayFromZero) {
    Heatmap map(boardOf({makeKey("a", 0), makeKey("b", 1)}), {}, Counts{{0, 7}, {1, 1}});
    auto top = map.top(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].percent, 88);  // 87.5
    EXPECT_EQ(top[1].percent, 13);  // 12.5
}

TEST(HeatmapNames, DisplayNames) {
    Board board = boardOf({makeKey("escape", 53), makeKey("space", 49), makeKey("a", 0), makeKey("sharp", 10),
                           makeKey("blank", 11)});
    Heatmap map(board, {{53, {"esc"}}, {0, {"a", "A"}}, {10, {"ßx"}}, {11, {""}}}, Counts{});
    EXPECT_EQ(map.name(53), "Esc");
    EXPECT_EQ(map.name(49), "Space");
    EXPECT_EQ(map.name(0), "A");
    EXPECT_EQ(map.name(10), "SSx");  // one character may become several
    EXPECT_EQ(map.name(11), "");
    EXPECT_EQ(map.name(99), std::nullopt);
}

TEST(HeatmapCells, FaceLegends) {
    struct Case {
        std::vector<std::string> legend;
        std::vector<std::string> face;
    };
    const Case cases[] = {
        {{"a", "A"}, {"A"}},
        {{"1", "!"}, {"!", "1"}},
        {{"esc"}, {"esc"}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
        {{}, {}},
        {{"ß", "SS"}, {"SS"}},
    };
    for (const Case& c : cases) {
        Heatmap::Cell cell;
        cell.legend = c.legend;
        EXPECT_EQ(cell.faceLegend(), c.face);
    }
}

TEST(BoardBounds, RectanglesRotationAndEmptyBoards) {
    auto near = [](const Board::Rect& a, const Board::Rect& b) {
        return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12 && std::abs(a.w - b.w) < 1e-12 &&
               std::abs(a.h - b.h) < 1e-12;
    };
    Board::Key plain = makeKey("p", 0, 2, 3);
    plain.w = 1.5;
    Board::Key turned = makeKey("t", 1);
    turned.r = 90;
    turned.rx = 0;
    turned.ry = 0;
    Board::Key halfTurned = makeKey("h", 2);
    halfTurned.r = 30;
    halfTurned.rx = 5;
    Board::Key wide = makeKey("w", 3);
    wide.second = Board::Rect{0.5, -1, 3, 1};
    Board::Key infinite = makeKey("i", 4);
    infinite.w = std::numeric_limits<double>::infinity();
    Board::Key notANumber = makeKey("n", 5, std::nan(""), 0);
    Board::Key far = makeKey("f", 6, 1.7e308, 0);
    Board::Key farBack = makeKey("b", 7, -1.7e308, 0);
    struct Case {
        const char* name;
        std::vector<Board::Key> keys;
        Board::Rect bounds;
    };
    const Case cases[] = {
        {"plain", {plain}, {2, 3, 1.5, 1}},
        {"quarter turn", {turned}, {-1, 0, 1, 1}},
        {"turned without ry", {halfTurned}, {0, 0, 1, 1}},
        {"second rectangle", {wide}, {0, -1, 3.5, 2}},
        {"two keys", {plain, wide}, {0, -1, 3.5, 5}},
        {"no keys", {}, {0, 0, 0, 0}},
        {"infinite width", {infinite}, {0, 0, 0, 0}},
        {"NaN corner", {notANumber, plain}, {0, 0, 0, 0}},
        {"extent beyond the doubles", {far, farBack}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board::Rect bounds = boardOf(c.keys).bounds();
        EXPECT_TRUE(near(bounds, c.bounds))
            << bounds.x << " " << bounds.y << " " << bounds.w << " " << bounds.h;
    }
}

TEST(InputSourceLayout, Rules) {
    struct Case {
        const char* identifier;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"com.apple.keylayout.US", "qwerty"},
        {"com.apple.keylayout.USExtended", std::nullopt},
        {"com.apple.keylayout.ABC", "qwerty"},
        {"org.example.Colemak-DH-Matrix", "colemak-dh-matrix"},
        {"org.example.colemak-DH-ortho", "colemak-dh-matrix"},
        {"org.example.colemak-ortho", "colemak"},
        {"org.example.colemak-dh.US", "colemak-dh"},
        {"com.apple.keylayout.Colemak", "colemak"},
        {"com.apple.keylayout.DVORAK-Left", std::nullopt},
        {"com.apple.keylayout.Dvorak-Right", std::nullopt},
        {"com.apple.keylayout.DVORAK-QWERTYCMD", "dvorak"},
        {"org.example.Workman", "workman"},
        {"com.apple.keylayout.ABC-QWERTZ", "qwertz"},
        {"com.apple.keylayout.German-DIN", "qwertz"},
        {"com.apple.keylayout.ABC-AZERTY", "azerty"},
        {"com.apple.keylayout.French-numerical", "azerty"},
        {"com.apple.keylayout.RussianWin", "russian"},
        {"com.apple.keylayout.Russian-PC", "russian"},
        {"com.apple.keylayout.Ukrainian-PC", "ukrainian"},
        {"com.apple.keylayout.Spanish-ISO", "spanish"},
        {"com.apple.keylayout.British", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(InputSourceLayout::layoutID(c.identifier), c.id);
    }
}

}  // namespace
}  // namespace quorl
