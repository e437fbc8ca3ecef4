#include "QuorlCore/Platform/Text.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(TextTest, CountsUserPerceivedCharacters) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},       {"abc", 3},      {"café", 4}, {"cafe\u0301", 4}, {"\r\n", 1},
        {"a\r\nb", 3}, {"👍🏽", 1}, {"🇩🇪🇺🇦", 2}, {"\xff\xfe", 2},   {"ї", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::characterCount(c.text), c.count);
        EXPECT_EQ(text::characters(c.text).size(), c.count);
    }
    EXPECT_EQ(text::characters("e\u0301x"), (std::vector<std::string>{"e\u0301", "x"}));
}

TEST(TextTest, PlainCharactersAreWhatNormalizingAndSplittingGive) {
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"", true},
        {"^a", true},
        {"ab$", true},
        {"їж", true},
        {"ßéñ", true},
        {"👍", true},
        {"e\u0301", false},       // combines with what precedes it
        {"\u212b", false},        // Angstrom sign: NFC makes it another letter
        {"\u0958", false},        // composition exclusion: NFC decomposes it
        {"\ud55c", false},        // a Hangul syllable joins the jamo around it
        {"\u1100\u1161", false},  // jamo that NFC composes
        {"a\u200d", false},       // zero-width joiner
        {"🇩🇪", false},            // regional indicators pair up
        {"👍🏽", false},      // a skin-tone modifier extends
        {"\r\n", false},
        {"a\tb", false},
        {"\xff", false},  // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto plain = text::plainCharacters(c.text);
        ASSERT_EQ(plain.has_value(), c.plain);
        if (!plain) continue;
        EXPECT_EQ(std::vector<std::string>(plain->begin(), plain->end()),
                  text::characters(text::normalizedNFC(c.text)));
        EXPECT_EQ(text::characters(c.text).size(), text::codePoints(c.text).size());
    }
}

TEST(TextTest, ClassesAndTrimming) {
    EXPECT_TRUE(text::isLetter(U'ж'));
    EXPECT_TRUE(text::isLetter(U'中'));
    EXPECT_FALSE(text::isLetter(U'_'));
    EXPECT_FALSE(text::isLetter(U'\u0301'));
    EXPECT_TRUE(text::isNumber(U'٣'));
    EXPECT_TRUE(text::isNumber(U'½'));
    EXPECT_FALSE(text::isNumber(U'x'));
    EXPECT_EQ(text::trimmed(" \t\u00a0\u3000 x y \u2009\t"), "x y");
    EXPECT_EQ(text::trimmed("\n x"), "\n x");  // line breaks are not trimmed
    EXPECT_EQ(text::trimmed("   "), "");
    EXPECT_EQ(text::trimmed("x\xff"), "x\xff");
    EXPECT_EQ(text::trimmedWithLineBreaks("\r\n\u2028 \u00a0x\ny\u0085\t\v\f"), "x\ny");
    EXPECT_EQ(text::trimmedWithLineBreaks("\n\u3000"), "");
    EXPECT_EQ(text::trimmedWithLineBreaks("\xff \n"), "\xff");
    EXPECT_TRUE(text::isControlOrFormat(U'\x7f'));
    EXPECT_TRUE(text::isControlOrFormat(U'\u0085'));
    EXPECT_TRUE(text::isControlOrFormat(U'\u200b'));
    EXPECT_TRUE(text::isControlOrFormat(U'\U000E0001'));
    EXPECT_FALSE(text::isControlOrFormat(U' '));
    EXPECT_FALSE(text::isControlOrFormat(U'\u00e9'));
}

TEST(TextTest, LinesSplitAtEveryBreak) {
    EXPECT_EQ(text::lines("a\r\nb\rc\nd\ve\ff\u0085g\u2028h\u2029i"),
              (std::vector<std::string_view>{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_EQ(text::lines("a\n\nb\n"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_TRUE(text::lines("").empty());
}

TEST(TextTest, CaseAndComparison) {
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::lowercased("ÄÖÜ Ї"), "äöü ї");
    EXPECT_EQ(text::lowercased("KEYS"), "keys");
    EXPECT_TRUE(text::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(text::canonicallyEqual("cafe", "café"));
    EXPECT_LT(text::compareCodePoints("Z", "a"), 0);
    EXPECT_LT(text::compareCodePoints("\uffff", "\U00010000"), 0);
    EXPECT_TRUE(text::isValidUTF8("ок"));
    EXPECT_FALSE(text::isValidUTF8("\xc0\xaf"));      // overlong
    EXPECT_FALSE(text::isValidUTF8("\xed\xa0\x80"));  // surrogate
    EXPECT_EQ(text::encode(text::codePoints("ж€😀")), "ж€😀");
}

}  // namespace
}  // namespace quorl

namespace quorl::text {
namespace {

TEST(TextFoldingTest, CaseFoldingAndCharacterPrefixes) {
    EXPECT_EQ(caseFolded("Shift+CMD"), "shift+cmd");
    EXPECT_EQ(caseFolded("STRASSE"), caseFolded("Straße"));
    EXPECT_EQ(caseFolded("E\u0301"), caseFolded("\u00e9"));
    EXPECT_EQ(caseFolded("\u212a"), "k");  // the Kelvin sign
    EXPECT_EQ(prefixCharacters("ab\r\ncd", 3), "ab\r\n");
    EXPECT_EQ(prefixCharacters("e\u0301x", 1), "e\u0301");
    EXPECT_EQ(prefixCharacters("abc", 5), "abc");
    EXPECT_EQ(prefixCharacters("abc", 0), "");
}

TEST(TextFoldingTest, PrefixesWithinACountAndABoundOfBytes) {
    std::string cluster = "e";
    for (int i = 0; i < 1000; ++i) cluster += "\u0301";  // one character of 2,001 bytes
    struct Case {
        std::string text;
        std::size_t count;
        std::size_t bytes;
        std::string_view expected;
    };
    const Case cases[] = {
        {"abcdef", 3, 100, "abc"},
        {"abcdef", 100, 4, "abcd"},
        {"a\u00e9b", 100, 2, "a"},          // never half a code point
        {"e\u0301x", 100, 2, ""},           // never half a character: "e" + U+0301 is three bytes
        {"e\u0301x", 100, 3, "e\u0301"},
        {"e\u0301x", 1, 100, "e\u0301"},
        {"ab\r\ncd", 3, 100, "ab\r\n"},
        {cluster + "x", 100, 2000, ""},      // one character larger than the bound
        {cluster + "x", 100, 2001, cluster},
        {"abc", 0, 100, ""},
        {"abc", 100, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(prefixWithin(c.text, c.count, c.bytes), c.expected);
    }
}

}  // namespace
}  // namespace quorl::text
