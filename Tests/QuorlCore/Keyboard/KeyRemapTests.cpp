#include "QuorlCore/Keyboard/KeyRemap.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using KeyRemap::Remap;
using Chord = Tally::Chord;

/// `count` letters from "a" at codes 0, 1, ... (unshifted and shifted legends).
Legends letters(int count) {
    Legends legends;
    for (int i = 0; i < count; ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        legends[static_cast<std::uint16_t>(i)] = {letter, std::string(1, static_cast<char>('A' + i))};
    }
    return legends;
}

TEST(KeyRemapFirmware, IdenticalLayoutsGiveNoRemap) {
    EXPECT_FALSE(KeyRemap::firmware(letters(26), letters(26)).has_value());
    EXPECT_FALSE(KeyRemap::firmware({}, {}).has_value());
}

TEST(KeyRemapFirmware, TwentyLettersAndOneChangeAreNeeded) {
    Legends typed = letters(20);
    std::swap(typed[3], typed[7]);  // the Mac types "h" at 3 and "d" at 7
    const auto remap = KeyRemap::firmware(typed, letters(20));
    ASSERT_TRUE(remap.has_value());
    EXPECT_EQ(remap->size(), 20u);
    EXPECT_EQ(remap->at(3), 7);
    EXPECT_EQ(remap->at(7), 3);
    for (std::uint16_t code = 0; code < 20; ++code) {
        if (code != 3 && code != 7) {
            EXPECT_EQ(remap->at(code), code) << code;
        }
    }

    Legends nineteen = letters(19);
    std::swap(nineteen[3], nineteen[7]);
    EXPECT_FALSE(KeyRemap::firmware(nineteen, letters(19)).has_value());
}

TEST(KeyRemapFirmware, DigitsAndPunctuationMoveButDoNotCountAsLetters) {
    Legends typed = letters(19);
    Legends drawn = letters(19);
    typed[30] = {"1", "!"};
    typed[31] = {";", ":"};
    drawn[41] = {"1", "!"};
    drawn[31] = {";", ":"};
    // 19 letters and a moving digit: still too few letters.
    EXPECT_FALSE(KeyRemap::firmware(typed, drawn).has_value());

    typed[19] = {"t"};
    drawn[19] = {"T"};  // upper and lower case are the same character
    const auto remap = KeyRemap::firmware(typed, drawn);
    ASSERT_TRUE(remap.has_value());
    EXPECT_EQ(remap->at(30), 41);  // the digit's move is the one change
    EXPECT_EQ(remap->at(31), 31);
    EXPECT_EQ(remap->at(19), 19);
}

TEST(KeyRemapFirmware, UnmatchedAndMultiCharacterLegendsAreLeftOut) {
    Legends typed = letters(20);
    Legends drawn = letters(20);
    std::swap(typed[0], typed[1]);
    typed[50] = {"ж"};    // the drawn layout shows no such character
    typed[51] = {"esc"};  // not one character
    typed[52] = {};       // no legend
    drawn[53] = {"tab"};
    typed[53] = {"tab"};
    const auto remap = KeyRemap::firmware(typed, drawn);
    ASSERT_TRUE(remap.has_value());
    EXPECT_FALSE(remap->contains(50));
    EXPECT_FALSE(remap->contains(51));
    EXPECT_FALSE(remap->contains(52));
    EXPECT_FALSE(remap->contains(53));
    EXPECT_EQ(remap->at(0), 1);
}

TEST(KeyRemapFirmware, SmallestDrawnCodeUnlessTheSameCodeShowsIt) {
    Legends typed = letters(20);
    Legends drawn = letters(20);
    std::swap(typed[0], typed[1]);
    // "q" (code 16) is drawn a second time at 60 and a third time at 70.
    drawn[60] = {"Q"};
    drawn[70] = {"q"};
    typed[60] = {"s"};       // typed "s" lands on the drawn "s" at 18
    typed[70] = {"q", "Q"};  // shows "q" in both layouts: stays put
    typed[80] = {"Q"};       // goes to the smallest drawn code of "q"
    const auto remap = KeyRemap::firmware(typed, drawn);
    ASSERT_TRUE(remap.has_value());
    EXPECT_EQ(remap->at(70), 70);
    EXPECT_EQ(remap->at(80), 16);
    EXPECT_EQ(remap->at(60), 18);
}

TEST(KeyRemapFirmware, NonAsciiLettersMatchCaseInsensitively) {
    Legends typed;
    Legends drawn;
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Ä", "ä"}, {"Ö", "ö"}, {"Ü", "ü"}, {"É", "é"}, {"Ж", "ж"}, {"Я", "я"}, {"Ω", "ω"},
        {"Σ", "σ"}, {"Ñ", "ñ"}, {"Ç", "ç"}, {"Å", "å"}, {"Ø", "ø"}, {"Æ", "æ"}, {"Ł", "ł"},
        {"Ş", "ş"}, {"Ğ", "ğ"}, {"Д", "д"}, {"Б", "б"}, {"Λ", "λ"}, {"Π", "π"},
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        typed[static_cast<std::uint16_t>(i)] = {pairs[i].first};
        drawn[static_cast<std::uint16_t>(i == 0 ? 1 : i == 1 ? 0 : i)] = {pairs[i].second};
    }
    const auto remap = KeyRemap::firmware(typed, drawn);
    ASSERT_TRUE(remap.has_value());
    EXPECT_EQ(remap->at(0), 1);
    EXPECT_EQ(remap->at(1), 0);
    EXPECT_EQ(remap->at(19), 19);
}

TEST(KeyRemapApply, KeyCounts) {
    const Remap map = {{12, 13}, {13, 13}};
    EXPECT_EQ(KeyRemap::apply(map, Tally::KeyCounts{{12, 5}, {13, 2}}), (Tally::KeyCounts{{13, 7}}));
    EXPECT_EQ(KeyRemap::apply(map, Tally::KeyCounts{{12, 5}, {40, 1}}), (Tally::KeyCounts{{13, 5}, {40, 1}}));
    EXPECT_TRUE(KeyRemap::apply(map, Tally::KeyCounts{}).empty());
    const Tally::KeyCounts counts = {{12, 5}, {13, 2}, {99, 0}};
    EXPECT_EQ(KeyRemap::apply(std::nullopt, counts), counts);

    // Two exchanged keys trade their counts.
    EXPECT_EQ(KeyRemap::apply(Remap{{3, 7}, {7, 3}}, Tally::KeyCounts{{3, 1}, {7, 9}}),
              (Tally::KeyCounts{{3, 9}, {7, 1}}));
}

TEST(KeyRemapApply, ChordCounts) {
    const Remap map = {{12, 13}, {13, 13}};
    const Modifiers cmd = Modifiers::command;
    const Modifiers ctrl = Modifiers::control;
    const Tally::ChordCounts counts = {{Chord{cmd, 12}, 5}, {Chord{cmd, 13}, 2}, {Chord{ctrl, 12}, 4}};
    EXPECT_EQ(KeyRemap::apply(map, counts), (Tally::ChordCounts{{Chord{ctrl, 13}, 4}, {Chord{cmd, 13}, 7}}));
    EXPECT_EQ(KeyRemap::apply(std::nullopt, counts), counts);
    EXPECT_TRUE(KeyRemap::apply(map, Tally::ChordCounts{}).empty());
}

}  // namespace
}  // namespace quorl
