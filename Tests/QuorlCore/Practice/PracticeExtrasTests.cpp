#include "QuorlCore/Practice/PracticeExtras.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorl {
namespace {

using Words = std::vector<std::string>;

const Words base{"tea",  "stone", "ant",  "notes", "east",  "oats",
                 "neat", "tones", "sane", "onset", "toast", "season"};

PracticeExtras extras(bool capitals, bool punctuation, bool digits) {
    return {capitals, punctuation, digits};
}

// The golden outputs and states come from an independent transcription of the
// steps (a short script), not from this code.
TEST(PracticeExtrasTest, Golden) {
    struct Case {
        const char* name;
        PracticeExtras extras;
        std::uint64_t seed;
        Words words;
        Words digits;
        std::optional<std::string> digitFocus;
        Words marks;
        std::optional<std::string> markFocus;
        Words expected;
        std::uint64_t state;
    };
    const Case cases[] = {
        {"everything",
         extras(true, true, true),
         11,
         base,
         {"1", "2", "3"},
         "3",
         {",", ".", "?", "(", ")", "\""},
         "(",
         {"Tea", "stone", "ant", "(notes)", "313", "(east)", "oats", "2", "neat", "Tones", "sane", "onset",
          "toast", "season."},
         0xefa6f4a653548936u},
        {"capitals alone",
         extras(true, false, false),
         5,
         base,
         {},
         std::nullopt,
         {},
         std::nullopt,
         {"Tea", "stone", "ant", "notes", "east", "oats", "neat", "tones", "sane", "onset", "toast",
          "season"},
         0x6a99b4b1f77dd101u},
        {"marks without a period",
         extras(false, true, false),
         21,
         base,
         {},
         std::nullopt,
         {",", ";", "!"},
         ",",
         {"tea", "stone", "ant,", "notes", "east", "oats", "neat", "tones!", "sane", "onset", "toast,",
          "season!"},
         0x1fe68f0af33cb98fu},
        {"numbers are words of their own",
         extras(false, false, true),
         8,
         {"tea", "stone", "ant", "notes", "east", "oats"},
         {"9", "0"},
         "9",
         {},
         std::nullopt,
         {"tea", "stone", "990", "ant", "90", "notes", "east", "9", "oats"},
         0xbe1e08c472873597u},
        // The closing period: a trailing "," or ";" becomes ".", "?" stays, and
        // without "." open nothing is added.
        {"comma becomes period", extras(false, true, false), 1, {"ab,"}, {}, {}, {"."}, {}, {"ab."}, 0},
        {"semicolon becomes period",
         extras(false, true, false),
         2,
         {"ab;"},
         {},
         {},
         {".", ";"},
         {},
         {"ab."},
         0},
        {"question stays", extras(false, true, false), 1, {"ab?"}, {}, {}, {"."}, {}, {"ab?"}, 0},
        {"period drawn stays", extras(false, true, false), 0, {"ab"}, {}, {}, {"."}, {}, {"ab."}, 0},
        {"no period open", extras(false, true, false), 1, {"ab"}, {}, {}, {","}, {}, {"ab"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom rng(c.seed);
        EXPECT_EQ(c.extras.apply(c.words, c.digits, c.digitFocus, c.marks, c.markFocus, rng), c.expected);
        if (c.state != 0) {
            EXPECT_EQ(rng.state, c.state);
        }
    }
}

TEST(PracticeExtrasTest, NothingDrawnWithoutExtrasOrWords) {
    SeededRandom rng(3);
    EXPECT_EQ(PracticeExtras{}.apply(base, {"1"}, "1", {"."}, ".", rng), base);
    EXPECT_EQ(extras(true, true, true).apply({}, {"1"}, "1", {"."}, ".", rng), Words{});
    EXPECT_EQ(rng.state, 3u);
}

TEST(PracticeExtrasTest, SentenceStartsAndPairs) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandom rng(seed);
        const Words out =
            extras(true, true, false).apply(base, {}, {}, {".", "?", "!", ",", "(", ")"}, "?", rng);
        ASSERT_EQ(out.size(), base.size());
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(out[0][0])) || out[0][0] == '(');
        for (std::size_t i = 1; i < out.size(); ++i) {
            const char end = out[i - 1].back();
            if (end == '.' || end == '?' || end == '!') {
                const char first = out[i][0] == '(' ? out[i][1] : out[i][0];
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(first))) << out[i];
            }
        }
    }
    // "(" alone makes no pair, and is no trailing mark either: nothing changes.
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        SeededRandom rng(seed);
        EXPECT_EQ(extras(false, true, false).apply(base, {}, {}, {"("}, "(", rng), base);
    }
    // With both parentheses open, the focus pair shows up.
    SeededRandom rng(1);
    const Words paired = extras(false, true, false).apply(base, {}, {}, {"(", ")"}, ")", rng);
    EXPECT_NE(
        std::find_if(paired.begin(), paired.end(), [](const std::string& w) { return w.front() == '('; }),
        paired.end());
}

// A mark given in another form of the same character (U+037E for ";") is
// that mark: the same draws give the same words.
TEST(PracticeExtrasTest, MarksAreComparedAsCharacters) {
    const std::string greekQuestionMark = "\xCD\xBE";
    bool semicolons = false;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandom plain(seed);
        SeededRandom other(seed);
        const Words given =
            extras(false, true, false).apply(base, {}, {}, {greekQuestionMark, "."}, greekQuestionMark, other);
        const Words expected = extras(false, true, false).apply(base, {}, {}, {";", "."}, ";", plain);
        EXPECT_EQ(given, expected);
        EXPECT_EQ(other.state, plain.state);
        for (const std::string& word : expected) semicolons = semicolons || word.ends_with(';');
    }
    EXPECT_TRUE(semicolons);
}

TEST(PracticeExtrasTest, CapitalsOfOtherAlphabets) {
    // The first character is upper-cased by full case mapping: ß becomes SS.
    SeededRandom rng(0);
    const Words out = extras(true, true, false).apply({"straße", "ßa", "жук"}, {}, {}, {}, {}, rng);
    EXPECT_EQ(out[0], "Straße");
    SeededRandom second(0);
    EXPECT_EQ(extras(true, true, false).apply({"ßa"}, {}, {}, {}, {}, second), Words{"SSa"});
    SeededRandom third(0);
    EXPECT_EQ(extras(true, true, false).apply({"жук"}, {}, {}, {}, {}, third), Words{"Жук"});
}

}  // namespace
}  // namespace quorl
