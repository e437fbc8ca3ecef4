#include "QuorlCore/Keyboard/LeftOut.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Keyboard/Dial.hpp"

namespace quorl {
namespace {

using Hand = Board::Hand;
using Finger = Board::Finger;
using Row = Board::Row;
using Chord = Tally::Chord;

Chord chord(std::uint8_t modifiers, std::uint16_t code) {
    return Chord{Modifiers{modifiers}, code};
}

TEST(LeftOutKeys, ReadsAndWritesKeyCodes) {
    struct Case {
        std::string text;
        std::set<std::uint16_t> keys;
        std::string written;
    };
    const Case cases[] = {
        {"48,0,1", {0, 1, 48}, "0,1,48"},
        {"1,,2", {1, 2}, "1,2"},
        {"+48", {48}, "48"},
        {"048", {48}, "48"},
        {"-0", {0}, "0"},
        {"65535,128", {128, 65535}, "128,65535"},
        {"7,7,+7", {7}, "7"},
        {" 48", {}, ""},
        {"48 ", {}, ""},
        {"70000", {}, ""},
        {"65536", {}, ""},
        {"-1", {}, ""},
        {"x7", {}, ""},
        {"4.5", {}, ""},
        {"+", {}, ""},
        {"++4", {}, ""},
        {"99999999999999999999999999", {}, ""},
        {"3,x7,5", {3, 5}, "3,5"},
        {"", {}, ""},
        {",,,", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const auto keys = LeftOut::keysFromText(c.text);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(LeftOut::text(keys), c.written);
        EXPECT_EQ(LeftOut::keysFromText(LeftOut::text(keys)), keys);  // round trip
    }
}

TEST(LeftOutChords, ReadsAndWritesChords) {
    struct Case {
        std::string text;
        std::set<Chord> chords;
        std::string written;
    };
    const Case cases[] = {
        {"9-0,8-12", {chord(8, 12), chord(9, 0)}, "8-12,9-0"},
        {"8--12", {chord(8, 12)}, "8-12"},
        {"-8-12", {chord(8, 12)}, "8-12"},
        {"8-12-", {chord(8, 12)}, "8-12"},
        {"+8-+12", {chord(8, 12)}, "8-12"},
        {"255-65535", {chord(255, 65535)}, "255-65535"},
        {"0-3,32-3", {chord(0, 3), chord(32, 3)}, "0-3,32-3"},
        {"8-12,8-12,08-012", {chord(8, 12)}, "8-12"},
        {"256-1", {}, ""},
        {"8-65536", {}, ""},
        {"8-", {}, ""},
        {"-12", {}, ""},
        {"cmd-12", {}, ""},
        {"8-12-3", {}, ""},
        {"8 -12", {}, ""},
        {"8-x", {}, ""},
        {"9999999999999999999999-1", {}, ""},
        {"", {}, ""},
        {"256-1,1-2", {chord(1, 2)}, "1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const auto chords = LeftOut::chordsFromText(c.text);
        EXPECT_EQ(chords, c.chords);
        EXPECT_EQ(LeftOut::text(chords), c.written);
        EXPECT_EQ(LeftOut::chordsFromText(LeftOut::text(chords)), chords);
    }
}

TEST(LeftOutRows, ReadsAndWritesRows) {
    struct Case {
        std::string text;
        std::set<Row> rows;
        std::string written;
    };
    const Case cases[] = {
        {"home,upper", {Row::upper, Row::home}, "upper,home"},
        {"thumb,function,bottom,lower,home,upper,number",
         {Row::function, Row::number, Row::upper, Row::home, Row::lower, Row::bottom, Row::thumb},
         "function,number,upper,home,lower,bottom,thumb"},
        {"home,,home", {Row::home}, "home"},
        {"Home", {}, ""},
        {"home ", {}, ""},
        {"HOME,upper", {Row::upper}, "upper"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const auto rows = LeftOut::rowsFromText(c.text);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(LeftOut::text(rows), c.written);
        EXPECT_EQ(LeftOut::rowsFromText(LeftOut::text(rows)), rows);
    }
}

TEST(LeftOutFingers, SettingsTextIsTheDialsFingerText) {
    LeftOut leftOut;
    leftOut.fingers = Dial::fingerIDs("right.thumb,left.pinky,left.pinky");
    EXPECT_EQ(Dial::fingerText(leftOut.fingers), "left.pinky,right.thumb");
}

TEST(LeftOutKeys, SettingsKeys) {
    EXPECT_EQ(LeftOut::keysKey, "leftOut.keys");
    EXPECT_EQ(LeftOut::chordsKey, "leftOut.chords");
    EXPECT_EQ(LeftOut::fingersKey, "fingers.excluded");
    EXPECT_EQ(LeftOut::rowsKey, "leftOut.rows");
}

TEST(LeftOutValue, EmptinessAndEquality) {
    EXPECT_TRUE(LeftOut().isEmpty());
    EXPECT_FALSE((LeftOut{.keys = {0}}).isEmpty());
    EXPECT_FALSE((LeftOut{.chords = {chord(8, 12)}}).isEmpty());
    EXPECT_FALSE((LeftOut{.fingers = {{Hand::left, Finger::thumb}}}).isEmpty());
    EXPECT_FALSE((LeftOut{.rows = {Row::thumb}}).isEmpty());

    LeftOut a;
    a.keys.insert(48);
    a.keys.insert(1);
    a.rows.insert(Row::home);
    a.rows.insert(Row::upper);
    LeftOut b;
    b.keys.insert(1);
    b.keys.insert(48);
    b.rows.insert(Row::upper);
    b.rows.insert(Row::home);
    EXPECT_EQ(a, b);
    b.fingers.insert({Hand::right, Finger::index});
    EXPECT_NE(a, b);
}

TEST(LeftOutFilters, CountsAndChordCounts) {
    const LeftOut leftOut{.keys = {1, 300}, .chords = {chord(8, 12)}};
    EXPECT_EQ(leftOut.counts({{0, 5}, {1, 7}, {2, 9}, {300, 1}}), (Tally::KeyCounts{{0, 5}, {2, 9}}));
    EXPECT_EQ(leftOut.chordCounts({{chord(8, 12), 3}, {chord(9, 12), 4}, {chord(8, 13), 5}}),
              (Tally::ChordCounts{{chord(9, 12), 4}, {chord(8, 13), 5}}));
}

Board::Key makeKey(std::string id, std::uint16_t code, Hand hand, Finger finger, Row row) {
    Board::Key key;
    key.id = std::move(id);
    key.keyCode = code;
    key.hand = hand;
    key.finger = finger;
    key.row = row;
    return key;
}

Board sampleBoard() {
    Board board;
    board.id = "b";
    board.keys = {
        makeKey("a", 0, Hand::left, Finger::pinky, Row::home),
        makeKey("q", 12, Hand::left, Finger::pinky, Row::upper),
        makeKey("j", 38, Hand::right, Finger::index, Row::home),
        makeKey("space", 49, Hand::left, Finger::thumb, Row::thumb),
        // A second key sending the space code, in another row and on another hand.
        makeKey("space-right", 49, Hand::right, Finger::thumb, Row::bottom),
    };
    return board;
}

TEST(LeftOutFilters, LoadCounts) {
    const Board board = sampleBoard();
    const Tally::KeyCounts counts = {{0, 1}, {12, 2}, {38, 3}, {49, 4}, {90, 5}};
    struct Case {
        const char* name;
        LeftOut leftOut;
        Tally::KeyCounts kept;
    };
    const Case cases[] = {
        {"nothing left out", {}, counts},
        {"a key", {.keys = {38, 90}}, {{0, 1}, {12, 2}, {49, 4}}},
        {"a finger", {.fingers = {{Hand::left, Finger::pinky}}}, {{38, 3}, {49, 4}, {90, 5}}},
        {"a row", {.rows = {Row::home}}, {{12, 2}, {49, 4}, {90, 5}}},
        {"first key's row decides", {.rows = {Row::thumb}}, {{0, 1}, {12, 2}, {38, 3}, {90, 5}}},
        {"another key's row does not", {.rows = {Row::bottom}}, counts},
        {"another key's finger does not", {.fingers = {{Hand::right, Finger::thumb}}}, counts},
        {"chords do not narrow load", {.chords = {chord(8, 0)}}, counts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.leftOut.loadCounts(counts, board), c.kept);
    }
}

}  // namespace
}  // namespace quorl
