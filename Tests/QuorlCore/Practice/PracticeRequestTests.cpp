#include "QuorlCore/Practice/PracticeRequest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace quorl
