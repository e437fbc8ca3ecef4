#include "QuorlCore/Platform/URL.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Items = std::vector<URL::QueryItem>;

// The examples of RFC 3986 (sections 1.1.2 and 3) split into their components.
TEST(URLTest, ReadsTheStandardsExamples) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme;
        std::optional<std::string> host;
        std::optional<std::string> port;
        std::string path;
        std::optional<Items> query;
        std::optional<std::string> fragment;
    };
    const Case cases[] = {
        {"ftp://ftp.is.co.za/rfc/rfc1808.txt", "ftp", "ftp.is.co.za", {}, "/rfc/rfc1808.txt", {}, {}},
        {"http://www.ietf.org/rfc/rfc2396.txt", "http", "www.ietf.org", {}, "/rfc/rfc2396.txt", {}, {}},
        {"ldap://[2001:db8::7]/c=GB?objectClass?one",
         "ldap",
         "[2001:db8::7]",
         {},
         "/c=GB",
         Items{{"objectClass?one", std::nullopt}},
         {}},
        {"mailto:John.Doe@example.com", "mailto", {}, {}, "John.Doe@example.com", {}, {}},
        {"news:comp.infosystems.www.servers.unix",
         "news",
         {},
         {},
         "comp.infosystems.www.servers.unix",
         {},
         {}},
        {"tel:+1-816-555-1212", "tel", {}, {}, "+1-816-555-1212", {}, {}},
        {"telnet://192.0.2.16:80/", "telnet", "192.0.2.16", "80", "/", {}, {}},
        {"urn:oasis:names:specification:docbook:dtd:xml:4.1.2",
         "urn",
         {},
         {},
         "oasis:names:specification:docbook:dtd:xml:4.1.2",
         {},
         {}},
        {"foo://example.com:8042/over/there?name=ferret#nose", "foo", "example.com", "8042", "/over/there",
         Items{{"name", "ferret"}}, "nose"},
        // Relative references and the empty authority.
        {"//example.com/a", {}, "example.com", {}, "/a", {}, {}},
        {"../g;x?y#s", {}, {}, {}, "../g;x", Items{{"y", std::nullopt}}, "s"},
        {"file:///etc/hosts", "file", "", {}, "/etc/hosts", {}, {}},
        {"dorvane:", "dorvane", {}, {}, "", {}, {}},
        {"dorvane://", "dorvane", "", {}, "", {}, {}},
        {"", {}, {}, {}, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = URL::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->queryItems, c.query);
        EXPECT_EQ(url->fragment, c.fragment);
        EXPECT_EQ(URL::parse(url->text()), url) << url->text();
    }
}

TEST(URLTest, DecodesPercentEncodingButNotPlus) {
    const auto url = URL::parse("Dorvane://Ask/%7Euser%2Fx?q=a+b%20c%26d&q=2&flag&=v&e=#f%23");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, "Dorvane");  // as written
    EXPECT_EQ(url->host, "Ask");
    EXPECT_EQ(url->path, "/~user/x");
    EXPECT_EQ(url->queryItems,
              (Items{{"q", "a+b c&d"}, {"q", "2"}, {"flag", std::nullopt}, {"", "v"}, {"e", ""}}));
    EXPECT_EQ(url->fragment, "f#");
    EXPECT_EQ(URL::parse("x:?")->queryItems, Items{});
    EXPECT_EQ(URL::parse("x:?&")->queryItems, (Items{{"", std::nullopt}, {"", std::nullopt}}));
    EXPECT_EQ(URL::parse("x://h?letters=%D0%B6,e")->queryItems, (Items{{"letters", "ж,e"}}));
    EXPECT_EQ(URL::parse("x://user:pw@host:")->user, "user:pw");
    EXPECT_EQ(URL::parse("x://user:pw@host:")->port, "");
}

TEST(URLTest, RefusesWhatBreaksTheSyntax) {
    for (const char* text : {
             "dorvane://practice?letters=e t",  // a space
             "dorvane://a\"b",
             "x:%",
             "x:%4",
             "x:%G0",
             "x:%C0%AF",  // bad escapes, decoded bytes not UTF-8
             "1x:y",
             ":y",
             "a_b:c",  // a scheme must begin with a letter
             "x://h:8a",
             "x://[::1",
             "x://[::1]x",
             "x://a@b@c",  // bad authorities
             "x://h/ä",
             "x:#a#b",
             "x:y[z]",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(URL::parse(text), std::nullopt);
    }
}

TEST(URLTest, WritesEachComponentEncodedAsItNeeds) {
    URL url;
    url.scheme = "dorvane";
    url.host = "practice";
    url.queryItems = Items{{"letters", "e,t,n"}};
    EXPECT_EQ(url.text(), "dorvane://practice?letters=e,t,n");

    url.host = "ask";
    url.queryItems = Items{{"q", "a+b & c=d? #1 100%/ж"}};
    EXPECT_EQ(url.text(), "dorvane://ask?q=a%2Bb%20%26%20c%3Dd?%20%231%20100%25/%D0%B6");

    url.host = "settings";
    url.queryItems.reset();
    url.path = "ai";  // a path beside a host always begins with "/"
    EXPECT_EQ(url.text(), "dorvane://settings/ai");
    url.path = "/ai";
    EXPECT_EQ(url.text(), "dorvane://settings/ai");

    URL noAuthority;
    noAuthority.scheme = "x";
    noAuthority.path = "//a b";
    EXPECT_EQ(noAuthority.text(), "x:%2F/a%20b");
    URL relative;
    relative.path = "a:b/c:d";
    EXPECT_EQ(relative.text(), "a%3Ab/c:d");
    for (const URL& each : {url, noAuthority, relative}) EXPECT_EQ(URL::parse(each.text()), each);
}

// Addresses the library hands to the host application, kept exactly as given.
TEST(URLTest, KeepsAddressesAsGivenWithTheirSchemes) {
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
        // Beyond what `parse` reads, yet kept as the text stands.
        {"https://example.org/a#b#c", true, "https"},
        {"https://example.org/%7e%FF", true, "https"},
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
        auto url = URL::address(c.text);
        ASSERT_EQ(url.has_value(), c.parses);
        if (url) {
            EXPECT_EQ(url->text(), c.text);
            EXPECT_EQ(url->scheme.value_or(""), c.scheme);
        }
    }
}

TEST(URLTest, AddressesKeepTheirComponentsWhereTheyRead) {
    const auto url = URL::address("https://example.org/a%7e?b=c");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, "example.org");
    EXPECT_EQ(url->path, "/a~");
    EXPECT_EQ(url->text(), "https://example.org/a%7e?b=c");
    EXPECT_NE(url, URL::parse("https://example.org/a%7e?b=c"));
}

TEST(URLTest, AppendingAFolder) {
    EXPECT_EQ(URL::asGiven("https://h/p/").appendingFolder("terms").text(), "https://h/p/terms/");
    EXPECT_EQ(URL::asGiven("https://h/p").appendingFolder("terms").text(), "https://h/p/terms/");
}

}  // namespace
}  // namespace quorl
