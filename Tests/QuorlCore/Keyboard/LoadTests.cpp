#include "QuorlCore/Keyboard/Load.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/KeyboardFixtures.hpp"

namespace quorl {
namespace {

using Hand = Board::Hand;
using Finger = Board::Finger;
using Row = Board::Row;

Board::Key makeKey(std::string id, std::optional<std::uint16_t> code, double x, double y, Hand hand,
                   Finger finger, Row row = Row::home, bool home = false) {
    Board::Key key;
    key.id = std::move(id);
    key.keyCode = code;
    key.x = x;
    key.y = y;
    key.hand = hand;
    key.finger = finger;
    key.row = row;
    key.home = home;
    return key;
}

using test::boardOf;

// The left index rests on "f" at (4.25, 2); "g" lies one unit to its right.
Board indexBoard() {
    return boardOf({
        makeKey("f", 3, 4.25, 2, Hand::left, Finger::index, Row::home, true),
        makeKey("g", 5, 5.25, 2, Hand::left, Finger::index, Row::home),
        makeKey("r", 15, 4.5, 1, Hand::left, Finger::index, Row::upper),
        makeKey("j", 38, 7.25, 2, Hand::right, Finger::index, Row::home, true),
    });
}

TEST(LoadTravel, TripsFromTheHomeKeyAndBack) {
    const Board board = indexBoard();
    const Load away(board, {{5, 10}});
    EXPECT_EQ(away.travel, 20);
    EXPECT_DOUBLE_EQ(away.travelMetres(), 0.381);
    const Load home(board, {{3, 10}});
    EXPECT_EQ(home.travel, 0);
    EXPECT_EQ(home.byFinger.at(Load::FingerID{Hand::left, Finger::index}), 10);
}

TEST(LoadTravel, DiagonalDistanceIsStraightLine) {
    // "r" has its centre at (5, 1.5), "f" at (4.75, 2.5).
    const Load load(indexBoard(), {{15, 3}});
    const double d = std::sqrt(0.25 * 0.25 + 1.0 * 1.0);
    EXPECT_DOUBLE_EQ(load.travel, 2 * d * 3);
}

TEST(LoadTravel, BoardWithoutHomeKeysFillsCountsButNotTravel) {
    const Board board = boardOf({makeKey("a", 0, 0, 0, Hand::left, Finger::pinky),
                                 makeKey("k", 40, 8, 0, Hand::right, Finger::middle, Row::upper)});
    const Load load(board, {{0, 4}, {40, 6}});
    EXPECT_EQ(load.travel, 0);
    EXPECT_EQ(load.byHand, (std::map<Hand, std::int64_t>{{Hand::left, 4}, {Hand::right, 6}}));
    EXPECT_EQ(load.byRow, (std::map<Row, std::int64_t>{{Row::upper, 6}, {Row::home, 4}}));
    EXPECT_EQ(load.byFinger.size(), 2u);
    EXPECT_EQ(load.total(), 10);
}

TEST(LoadPlacing, UnplacedAndNonPositiveCounts) {
    const Load load(indexBoard(), {{99, 7}, {3, 0}, {5, -4}, {38, 2}});
    EXPECT_EQ(load.unplaced, 7);
    EXPECT_EQ(load.total(), 2);
    EXPECT_EQ(load.byHand, (std::map<Hand, std::int64_t>{{Hand::right, 2}}));
    EXPECT_EQ(load.byRow, (std::map<Row, std::int64_t>{{Row::home, 2}}));
    EXPECT_EQ(load.byFinger.size(), 1u);
    // A negative count for an unknown code does not reduce `unplaced`.
    EXPECT_EQ(Load(indexBoard(), {{99, -7}}).unplaced, 0);
}

TEST(LoadPlacing, FirstKeySendingACodeTakesAllPresses) {
    const Board board = boardOf({
        makeKey("space-left", 49, 3, 4, Hand::left, Finger::thumb, Row::bottom),
        makeKey("space-right", 49, 6, 4, Hand::right, Finger::thumb, Row::thumb),
    });
    const Load load(board, {{49, 9}});
    EXPECT_EQ(load.byHand, (std::map<Hand, std::int64_t>{{Hand::left, 9}}));
    EXPECT_EQ(load.byRow, (std::map<Row, std::int64_t>{{Row::bottom, 9}}));
}

TEST(LoadPlacing, FirstHomeKeyOfAFingerIsItsHome) {
    const Board board = boardOf({
        makeKey("home1", 1, 0, 0, Hand::left, Finger::ring, Row::home, true),
        makeKey("home2", 2, 3, 0, Hand::left, Finger::ring, Row::home, true),
    });
    // Presses of the second home key travel three units each way from the first.
    EXPECT_EQ(Load(board, {{2, 1}}).travel, 6);
    EXPECT_EQ(Load(board, {{1, 1}}).travel, 0);
}

TEST(LoadPercent, SharesOfTheTotal) {
    EXPECT_EQ(Load().total(), 0);
    EXPECT_EQ(Load().percent(5), 0);
    Load load;
    load.byHand = {{Hand::left, 30}, {Hand::right, 10}};
    struct Case {
        std::int64_t count;
        std::int64_t percent;
    };
    const Case cases[] = {{30, 75}, {5, 13}, {0, 0}, {40, 100}, {-5, -13}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(load.percent(c.count), c.percent);
    }
}

TEST(LoadFingerID, OrderedLeftToRightAcrossTheKeyboard) {
    std::vector<Load::FingerID> all;
    for (Hand hand : {Hand::right, Hand::left}) {
        for (Finger finger : Board::allFingers) all.push_back({hand, finger});
    }
    std::sort(all.begin(), all.end());
    const std::vector<Load::FingerID> expected = {
        {Hand::left, Finger::pinky},  {Hand::left, Finger::ring},    {Hand::left, Finger::middle},
        {Hand::left, Finger::index},  {Hand::left, Finger::thumb},   {Hand::right, Finger::thumb},
        {Hand::right, Finger::index}, {Hand::right, Finger::middle}, {Hand::right, Finger::ring},
        {Hand::right, Finger::pinky},
    };
    EXPECT_EQ(all, expected);
    EXPECT_LT((Load::FingerID{Hand::left, Finger::thumb}), (Load::FingerID{Hand::right, Finger::thumb}));
    EXPECT_NE((Load::FingerID{Hand::left, Finger::thumb}), (Load::FingerID{Hand::right, Finger::thumb}));
}

TEST(KeyCenter, RotationAboutAPointOnlyWithBothCoordinates) {
    Board::Key key = makeKey("wide", 0, 0, 0, Hand::left, Finger::thumb);
    key.w = 2;
    key.h = 1;
    key.r = 90;
    key.rx = 0;
    key.ry = 0;
    const Board::Point turned = key.center();
    EXPECT_DOUBLE_EQ(turned.x, -0.5);
    EXPECT_DOUBLE_EQ(turned.y, 1);

    key.ry.reset();
    EXPECT_EQ(key.center(), (Board::Point{1, 0.5}));

    key.ry = 0;
    key.r = 0;
    key.second = Board::Rect{5, 5, 3, 3};
    EXPECT_EQ(key.center(), (Board::Point{1, 0.5}));  // the second rectangle does not move it
}

TEST(LoadTravel, RotatedKeysTravelFromTheirTurnedCentres) {
    Board::Key home = makeKey("home", 1, 0, 0, Hand::right, Finger::thumb, Row::thumb, true);
    // Unturned its centre (2.5, 0.5) lies two units from home; turned by 90
    // degrees about (2, 0) it lies at (1.5, 0.5), one unit away.
    Board::Key turned = makeKey("turned", 2, 2, 0, Hand::right, Finger::thumb, Row::thumb);
    turned.r = 90;
    turned.rx = 2;
    turned.ry = 0;
    const Load load(boardOf({home, turned}), {{2, 4}});
    EXPECT_NEAR(load.travel, 8, 1e-12);
}

}  // namespace
}  // namespace quorl
