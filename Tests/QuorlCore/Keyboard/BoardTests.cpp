#include "QuorlCore/Keyboard/Board.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/KeyboardFixtures.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;

Board::Key unitKey(std::string id, std::optional<std::uint16_t> code) {
    Board::Key key;
    key.id = std::move(id);
    key.keyCode = code;
    return key;
}

Board boardOf(std::vector<Board::Key> keys) {
    Board board;
    board.id = "b";
    board.name = "B";
    board.maker = "M";
    board.keys = std::move(keys);
    return board;
}

std::string boardText(const std::string& keys) {
    return R"({"id": "b", "name": "B", "maker": "M", "geometry": "exact", "keys": [)" + keys + "]}";
}

TEST(BoardDecoding, MinimalKeyTakesDefaultsAndWritesOnlyWhatIsPresent) {
    Board board = Board::decode(
        boardText(R"({"id": "k", "x": 2, "y": 3, "hand": "left", "finger": "index", "row": "home"})"));
    ASSERT_EQ(board.keys.size(), 1u);
    const Board::Key& key = board.keys[0];
    EXPECT_EQ(key.w, 1.0);
    EXPECT_EQ(key.h, 1.0);
    EXPECT_EQ(key.r, 0.0);
    EXPECT_FALSE(key.home);
    EXPECT_FALSE(key.keyCode);
    EXPECT_FALSE(key.rx);
    EXPECT_FALSE(key.ry);
    EXPECT_FALSE(key.second);
    EXPECT_FALSE(board.source);
    EXPECT_FALSE(board.notes);
    EXPECT_EQ(
        json::write(key.toJSON()),
        R"({"finger":"index","h":1,"hand":"left","home":false,"id":"k","r":0,"row":"home","w":1,"x":2,"y":3})");
}

TEST(BoardDecoding, NullCountsAsAbsent) {
    Board board = Board::decode(boardText(
        R"({"id": "k", "keyCode": null, "x": 0, "y": 0, "w": null, "rx": null, "second": null,
            "hand": "right", "finger": "thumb", "row": "thumb", "home": null})"));
    const Board::Key& key = board.keys.at(0);
    EXPECT_EQ(key.w, 1.0);
    EXPECT_FALSE(key.home);
    EXPECT_FALSE(key.keyCode);
    EXPECT_FALSE(key.rx);
    EXPECT_FALSE(key.second);
}

TEST(BoardDecoding, FullKeyRoundTrips) {
    const std::string text = boardText(
        R"({"id": "return", "keyCode": 36, "x": 13.75, "y": 2, "w": 0.75, "h": 2, "r": -15, "rx": 1.5, "ry": 2.5,
            "second": {"x": 13.5, "y": 2, "w": 1, "h": 1}, "hand": "right", "finger": "pinky", "row": "home",
            "home": true})");
    Board board = Board::decode(text);
    board.source = "measured";
    const Board::Key& key = board.keys.at(0);
    EXPECT_EQ(key.keyCode, 36);
    EXPECT_EQ(key.second, (Board::Rect{13.5, 2, 1, 1}));
    EXPECT_TRUE(key.isRotated());
    EXPECT_EQ(Board::fromJSON(board.toJSON()), board);
}

TEST(BoardDecoding, EmptyKeysDecodeAndMissingKeysFail) {
    Board empty = Board::decode(boardText(""));
    EXPECT_TRUE(empty.keys.empty());
    EXPECT_EQ(empty.problems(), std::vector<std::string>{"b: no keys"});

    test::expectThrows<json::DecodingError>(
        [&] { Board::decode(R"({"id": "b", "name": "B", "maker": "M", "geometry": "exact"})"); },
        [&](const json::DecodingError& error) {
            EXPECT_EQ(error.kind(), Kind::keyNotFound);
            EXPECT_EQ(error.path(), "keys");
        });
}

TEST(BoardDecoding, BadValuesFailWithTheFirstBadField) {
    const std::string good = R"("hand": "left", "finger": "index", "row": "home")";
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {"word in another case", boardText(R"({"id": "k", "x": 0, "y": 0, "hand": "Left", "finger": "index",
            "row": "home"})"),
         Kind::dataCorrupted, "keys.0.hand"},
        {"unknown row", boardText(R"({"id": "k", "x": 0, "y": 0, "hand": "left", "finger": "index",
            "row": "middle"})"),
         Kind::dataCorrupted, "keys.0.row"},
        {"negative key code", boardText(R"({"id": "k", "keyCode": -1, "x": 0, "y": 0, )" + good + "}"),
         Kind::valueOutOfRange, "keys.0.keyCode"},
        {"key code past 16 bits", boardText(R"({"id": "k", "keyCode": 65536, "x": 0, "y": 0, )" + good + "}"),
         Kind::valueOutOfRange, "keys.0.keyCode"},
        {"fractional key code", boardText(R"({"id": "k", "keyCode": 3.5, "x": 0, "y": 0, )" + good + "}"),
         Kind::typeMismatch, "keys.0.keyCode"},
        {"key code as text", boardText(R"({"id": "k", "keyCode": "3", "x": 0, "y": 0, )" + good + "}"),
         Kind::typeMismatch, "keys.0.keyCode"},
        {"width as text", boardText(R"({"id": "k", "x": 0, "y": 0, "w": "1", )" + good + "}"),
         Kind::typeMismatch, "keys.0.w"},
        {"home as number", boardText(R"({"id": "k", "x": 0, "y": 0, "home": 1, )" + good + "}"),
         Kind::typeMismatch, "keys.0.home"},
        {"missing y", boardText(R"({"id": "k", "x": 0, )" + good + "}"), Kind::keyNotFound, "keys.0.y"},
        {"second without h",
         boardText(R"({"id": "k", "x": 0, "y": 0, "second": {"x": 0, "y": 0, "w": 1}, )" + good + "}"),
         Kind::keyNotFound, "keys.0.second.h"},
        {"key not an object", boardText("[]"), Kind::typeMismatch, "keys.0"},
        {"first bad field wins", boardText(R"({"id": "k", "keyCode": 70000, "x": 0, "y": 0, "hand": "Left",
            "finger": "index", "row": "home"})"),
         Kind::valueOutOfRange, "keys.0.keyCode"},
        {"second key is named", boardText(R"({"id": "k", "x": 0, "y": 0, )" + good + R"(}, {"id": 7})"),
         Kind::typeMismatch, "keys.1.id"},
        {"geometry word", R"({"id": "b", "name": "B", "maker": "M", "geometry": "Exact", "keys": []})",
         Kind::dataCorrupted, "geometry"},
        {"keys not an array", R"({"id": "b", "name": "B", "maker": "M", "geometry": "exact", "keys": {}})",
         Kind::typeMismatch, "keys"},
        {"number overflow", boardText(R"({"id": "k", "x": 1e400, "y": 0, )" + good + "}"),
         Kind::dataCorrupted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectDecodingError([](const std::string& text) { Board::decode(text); }, c.text, c.kind,
                                  c.path);
    }
}

TEST(BoardDecoding, NonFiniteNumbersInATreeAreRefused) {
    // A tree built in code may hold numbers no JSON text can.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        json::Value key = {{"id", "k"},         {"x", 0},       {"y", 0}, {"w", bad}, {"hand", "left"},
                           {"finger", "index"}, {"row", "home"}};
        json::Value board = {{"id", "b"},
                             {"name", "B"},
                             {"maker", "M"},
                             {"geometry", "exact"},
                             {"keys", json::Value::array({key})}};
        test::expectThrows<json::DecodingError>(
            [&] { Board::fromJSON(board); },
            [&](const json::DecodingError& error) { EXPECT_EQ(error.path(), "keys.0.w"); });
    }
}

TEST(BoardDecoding, EnumerationWords) {
    EXPECT_EQ(fromRawValue<Board::Hand>("left"), Board::Hand::left);
    EXPECT_EQ(fromRawValue<Board::Hand>("Left"), std::nullopt);
    EXPECT_EQ(fromRawValue<Board::Geometry>("approximate"), Board::Geometry::approximate);
    EXPECT_EQ(fromRawValue<Board::Finger>(""), std::nullopt);
    std::vector<std::string> rows;
    for (Board::Row row : Board::allRows) {
        rows.emplace_back(rawValue(row));
        EXPECT_EQ(fromRawValue<Board::Row>(rawValue(row)), row);
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"function", "number", "upper", "home", "lower", "bottom", "thumb"}));
    std::vector<std::string> fingers;
    for (Board::Finger finger : Board::allFingers) fingers.emplace_back(rawValue(finger));
    EXPECT_EQ(fingers, (std::vector<std::string>{"pinky", "ring", "middle", "index", "thumb"}));
}

TEST(BoardProblems, LinesInTheOrderTheyArise) {
    Board::Key wide = unitKey("wide", 200);
    Board::Key again = unitKey("again", 200);
    Board::Key zeroA = unitKey("zero-a", 0);
    Board::Key zeroB = unitKey("zero-b", 0);
    zeroB.w = 0;
    Board::Key flat = unitKey("flat", std::nullopt);
    flat.h = -1;
    Board::Key tilted = unitKey("tilted", std::nullopt);
    tilted.r = 15;
    tilted.rx = 1;
    Board::Key level = unitKey("level", std::nullopt);  // r = 0 needs no point
    Board::Key third = unitKey("zero-a", 0);
    Board::Key fourth = unitKey("zero-a", std::nullopt);

    EXPECT_EQ(boardOf({wide, again, zeroA, zeroB, flat, tilted, level, third, fourth}).problems(),
              (std::vector<std::string>{
                  "b: wide sends 200, beyond what is counted",
                  "b: again sends 200, beyond what is counted",
                  "b: key code 200 is claimed by both wide and again",
                  "b: key code 0 is claimed by both zero-a and zero-b",
                  "b: zero-b has no size",
                  "b: flat has no size",
                  "b: tilted is rotated about no point",
                  "b: key id zero-a is used twice",
                  "b: key code 0 is claimed by both zero-a and zero-a",
                  "b: key id zero-a is used twice",
              }));
    EXPECT_TRUE(boardOf({level, unitKey("a", 0), unitKey("b", 127)}).problems().empty());
}

TEST(BoardLookup, FirstKeyWinsAndCodelessKeysAddNothing) {
    Board board = boardOf({unitKey("first", 5), unitKey("none", std::nullopt), unitKey("second", 5)});
    ASSERT_NE(board.key(5), nullptr);
    EXPECT_EQ(board.key(5)->id, "first");
    EXPECT_EQ(board.key(6), nullptr);
    EXPECT_EQ(board.keyCodes(), (std::set<std::uint16_t>{5}));
    EXPECT_TRUE(boardOf({unitKey("a", std::nullopt)}).keyCodes().empty());
}

}  // namespace
}  // namespace quorl
