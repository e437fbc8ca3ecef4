#include "QuorlCore/Practice/PracticeRequest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

using Letters = std::vector<std::string>;

TEST(PracticeRequestTest, Lines) {
    struct Case {
        const char* text;
        Letters expected;
    };
    const Case cases[] = {
        {"Practise: e, t, n", {"e", "t", "n"}},
        {"PRACTISE: E T N", {"e", "t", "n"}},
        {"Practice: e, t", {}},
        {"Practise: a\nsome words\nPractise: b, c\nThanks!", {"b", "c"}},
        {"Sure.\n\t  Practise:x,y", {"x", "y"}},
        {"Practise: **e**, `t`, \"n\", 'o', s.", {"e", "t", "n", "o", "s"}},
        {"Practise: th, 3, e, e, E", {"e"}},
        {"Practise: b, a, B, c, A, b", {"b", "a", "c"}},             // each letter where it first stands
        {"Practise: \u00c4, a\u0308, \u00e4, A\u0308", {"\u00e4"}},  // alike once lower-cased, in NFC
        {"Practise: a;b;c", {}},
        {"Practise: a\tb", {}},
        {"Практикуйтесь.\nPractise: Ж, ї, Ё", {"ж", "ї", "ё"}},
        {"Practise: ", {}},
        {"Practise:", {}},
        {"", {}},
        {"no line here", {}},
        {"\u00a0Practise: q", {"q"}},         // a no-break space is trimmed
        {"Practise: e\r\nMore text", {"e"}},  // CR LF ends the line
        {"Practise: e, t\r\n", {"e", "t"}},
        {"Practise: e\rPractise: t", {"t"}},  // a lone CR is text: "e\rPractise:" is one piece
        {"Practise: e\u0301", {"\u00e9"}},    // one character, in NFC
        {"Practise: \u2168", {"\u2178"}},     // Roman numeral nine is alphabetic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PracticeRequest::letters(c.text), c.expected);
    }
}

// A long line: 3,000 distinct ideographs, each followed by a capital letter
// (A to Z over and over), then every ideograph again from the last. Each
// letter is taken once, lower-cased, where it first stands.
TEST(PracticeRequestTest, LongLinesKeepTheFirstOfEachLetter) {
    std::string line = "Practise:";
    Letters expected;
    for (char32_t i = 0; i < 3000; ++i) {
        const std::string ideograph = text::encode(U'\u4E00' + i);
        const char capital = static_cast<char>('A' + i % 26);
        line += " " + ideograph + ", " + capital;
        expected.push_back(ideograph);
        if (i < 26) expected.push_back(std::string(1, static_cast<char>(capital - 'A' + 'a')));
    }
    for (char32_t i = 3000; i-- > 0;) line += "," + text::encode(U'\u4E00' + i);
    EXPECT_EQ(PracticeRequest::letters("Some advice.\n" + line + "\nGood luck!"), expected);
}

}  // namespace
}  // namespace quorl
