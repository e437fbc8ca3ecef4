#include "QuorlCore/Platform/Url.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(UrlTest, ParsesAddressesAndTheirSchemes) {
    struct Case {
        const char* text;
        bool parses;
        const char* scheme;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c#d", true, "https"},
        {"HTTP://example.org", true, "HTTP"},
        {"mailto:someone@example.org", true, "mailto"},
        {"javascript:alert(1)", true, "javascript"},
        {"relative/path", true, ""},
        {"/a:b", true, ""},
        {"https://example.org/%20x", true, "https"},
        {"", false, ""},
        {"https://exa mple.org", false, ""},
        {"https://example.org/%2", false, ""},
        {"https://example.org/%zz", false, ""},
        {"1http://example.org", false, ""},
        {":nothing", false, ""},
        {"https://example.org/\xC3\xA9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        ASSERT_EQ(url.has_value(), c.parses);
        if (url) {
            EXPECT_EQ(url->text, c.text);
            EXPECT_EQ(url->scheme(), c.scheme);
        }
    }
}

TEST(UrlTest, AppendingAFolder) {
    EXPECT_EQ(Url{"https://h/p/"}.appendingFolder("terms").text, "https://h/p/terms/");
    EXPECT_EQ(Url{"https://h/p"}.appendingFolder("terms").text, "https://h/p/terms/");
}

}  // namespace
}  // namespace quorl
