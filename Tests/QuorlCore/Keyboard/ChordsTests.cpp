#include "QuorlCore/Keyboard/Chords.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Lines = std::vector<std::string>;

Tally::Chord chord(Modifiers modifiers, std::uint16_t keyCode) {
    return Tally::Chord{modifiers, keyCode};
}

const Legends legends = {
    {0, {"a", "A"}},           {1, {"s", "S"}},  {96, {"F5"}},  {36, {"return"}},
    {49, {"space"}},           {10, {"\u00DF"}}, {11, {}},      {12, {""}},
    {18, {"1", "!"}},          {41, {";", ":"}}, {48, {"tab"}}, {50, {"`", "~"}},
    {7, {"x", "X", "\u00D7"}},
};

TEST(Chords, TopOrdersByCountThenModifiersThenKeyCode) {
    const Tally::ChordCounts counts = {
        {chord(Modifiers::command, 1), 5}, {chord(Modifiers::control, 1), 5},
        {chord(Modifiers::command, 0), 5}, {chord(Modifiers::command | Modifiers::shift, 1), 9},
        {chord(Modifiers::option, 3), 0},  {chord(Modifiers::option, 4), -2},
    };
    const std::vector<ChordRow> expected = {
        {chord(Modifiers::command | Modifiers::shift, 1), 9, {"\u21E7", "\u2318", "S"}},
        {chord(Modifiers::control, 1), 5, {"\u2303", "S"}},
        {chord(Modifiers::command, 0), 5, {"\u2318", "A"}},
        {chord(Modifiers::command, 1), 5, {"\u2318", "S"}},
    };
    EXPECT_EQ(Chords::top(counts, legends, 10), expected);
    EXPECT_EQ(Chords::top(counts, legends, 2), std::vector<ChordRow>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(Chords::top(counts, legends, 4), expected);
}

TEST(Chords, TopIsEmptyWithoutPositiveCountsOrLimit) {
    const Tally::ChordCounts zeros = {{chord(Modifiers::command, 1), 0}, {chord(Modifiers::control, 2), 0}};
    const Tally::ChordCounts some = {{chord(Modifiers::command, 1), 3}};
    struct Case {
        const char* name;
        const Tally::ChordCounts& counts;
        std::int64_t limit;
    };
    const Case cases[] = {
        {"all zero", zeros, 10},
        {"limit 0", some, 0},
        {"negative limit", some, -1},
        {"smallest limit", some, INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Chords::top(c.counts, legends, c.limit).empty());
    }
}

TEST(Chords, KeysAndNames) {
    const Modifiers all = Modifiers::control | Modifiers::option | Modifiers::shift | Modifiers::command;
    EXPECT_EQ(Chords::keys(chord(all, 105), legends),
              (Lines{"\u2303", "\u2325", "\u21E7", "\u2318", "key 105"}));
    EXPECT_EQ(Chords::keys(chord(Modifiers::function | Modifiers::control, 96), legends),
              (Lines{"\u2303", "fn", "F5"}));

    struct Case {
        std::uint16_t code;
        std::string expected;
    };
    const Case cases[] = {
        {0, "A"},              // one character: upper-cased
        {10, "SS"},            // the full case mapping of ß is two characters
        {96, "F5"},            // longer legends unchanged
        {36, "return"},        //
        {12, ""},              // an empty first legend stays empty
        {11, "key 11"},        // an empty list counts as no legend
        {105, "key 105"},      // no entry
        {65535, "key 65535"},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Chords::name(c.code, legends), c.expected);
    }
}

TEST(Chords, Compact) {
    struct Case {
        Lines keys;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "Space"},
        {{"space"}, "Space"},
        {{"V"}, "V"},
        {{"\u2318", "V"}, "\u2318V"},
        {{"\u21E7", "\u2318", "S"}, "\u21E7\u2318S"},
        {{"\u2303", "\u2325", "space"}, "\u2303\u2325 Space"},
        {{"\u2318", ""}, "\u2318 Space"},
        {{"\u2318", "return"}, "\u2318\u23CE"},
        {{"\u2318", "F5"}, "\u2318 F5"},
        {{"\u2318", "Return"}, "\u2318 Return"},  // the glyph table is case-sensitive
        {{"key 105"}, "key 105"},
        {{"\u2318", "SS"}, "\u2318 SS"},
        {{"\u2318", "e\u0301"}, "\u2318e\u0301"},  // one user-perceived character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        EXPECT_EQ(Chords::compact(c.keys), c.expected);
    }
}

TEST(KeyFace, GlyphTable) {
    const auto& glyphs = KeyFace::glyphs();
    EXPECT_EQ(glyphs.size(), 13u);
    EXPECT_EQ(glyphs.at("caps lock"), "\u21EA");
    EXPECT_EQ(glyphs.at("menu"), "\u2263");
    EXPECT_EQ(glyphs.at("help"), "?");
    EXPECT_EQ(glyphs.at("space"), "");
    EXPECT_FALSE(glyphs.contains("Tab"));
}

TEST(KeyFace, Lines) {
    struct Case {
        Lines legends;
        Lines expected;
    };
    const Case cases[] = {
        {{"1", "!"}, {"!", "1"}},
        {{"a", "A"}, {"A"}},
        {{"\u00DF", "SS"}, {"SS"}},
        {{"\u00DF", "\u1E9E"}, {"\u1E9E", "\u00DF"}},  // capital sharp s is not the full mapping
        {{"tab"}, {"\u21E5"}},
        {{"space"}, {""}},
        {{"F5"}, {"F5"}},
        {{}, {}},
        {{"x", "X", "\u00D7"}, {"x", "X", "\u00D7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.legends));
        EXPECT_EQ(KeyFace::lines(c.legends), c.expected);
    }
}

TEST(KeyFace, Shown) {
    struct Case {
        const char* name;
        Lines legends;
        std::optional<std::string> label;
        bool named;
        Lines expected;
    };
    const Case cases[] = {
        {"label wins", {"a", "A"}, "Esc", false, {"Esc"}},
        {"label wins without legends", {}, "Fn", false, {"Fn"}},
        {"empty label ignored", {"a", "A"}, "", false, {"A"}},
        {"no legends", {}, std::nullopt, true, {}},
        {"letter", {"a", "A"}, std::nullopt, false, {"A"}},
        {"cyrillic letter", {"\u0444", "\u0424"}, std::nullopt, false, {"\u0424"}},
        {"digit shows its first legend only", {"1", "!"}, std::nullopt, false, {"1"}},
        {"punctuation, named off", {";", ":"}, std::nullopt, false, {}},
        {"punctuation, named on", {";", ":"}, std::nullopt, true, {";"}},
        {"sharp s upper-cased", {"\u00DF"}, std::nullopt, false, {"SS"}},
        {"return, named off", {"return"}, std::nullopt, false, {}},
        {"return, named on", {"return"}, std::nullopt, true, {"\u23CE"}},
        {"name without glyph, named on", {"esc"}, std::nullopt, true, {"esc"}},
        {"empty legend, named on", {""}, std::nullopt, true, {""}},
        {"empty legend, named off", {""}, std::nullopt, false, {}},
        {"space, named on", {"space"}, std::nullopt, true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyFace::shown(c.legends, c.label, c.named), c.expected);
    }
}

}  // namespace
}  // namespace quorl
