#include "QuorlCore/Services/DeepLink.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Letters = std::vector<std::string>;

DeepLink practice(Letters letters) {
    return DeepLink{DeepLink::Practice{std::move(letters)}};
}
DeepLink ask(std::optional<std::string> question) {
    return DeepLink{DeepLink::Ask{std::move(question)}};
}
DeepLink settings(std::optional<std::string> page) {
    return DeepLink{DeepLink::Settings{std::move(page)}};
}
const DeepLink dashboard{DeepLink::Dashboard{}};
const DeepLink about{DeepLink::About{}};

TEST(DeepLinkTest, ReadsEachPlace) {
    struct Case {
        const char* url;
        std::optional<DeepLink> link;
    };
    const Case cases[] = {
        {"DORVANE://Practice?letters=E,%20t,,x%20y", practice({"e", "t", "x", "y"})},
        {"dorvane://practice", practice({})},
        {"dorvane://practise?letters=", practice({})},
        {"dorvane://practice?letters=th,ing,%20abc", practice({})},
        {"dorvane://practice?letters=%D0%96,e&letters=t", practice({"ж", "e"})},  // the first item only
        {"dorvane-dev://ask?q=%20%20", ask(std::nullopt)},
        {"dorvane://ai?q=week", ask("week")},
        {"dorvane://ask?Q=week", ask(std::nullopt)},  // names compare exactly
        {"dorvane://ask?q", ask(std::nullopt)},
        {"dorvane://ask?q=%0A%20how%20was%20today%3F%09", ask("how was today?")},
        {"dorvane://settings/Practice/", settings("practice")},
        {"dorvane://settings?page=AI", settings("ai")},
        {"dorvane://settings", settings(std::nullopt)},
        {"dorvane://settings/keyboard?page=ai", settings("keyboard")},  // the path wins
        {"dorvane://settings/privacy", std::nullopt},
        {"dorvane://settings/a/b", std::nullopt},
        {"dorvane:", dashboard},
        {"dorvane://", dashboard},
        {"dorvane:settings", dashboard},  // no host at all
        {"dorvane://dashboard", dashboard},
        {"dorvane://about", about},
        {"dorvane:///x", std::nullopt},  // an empty host with a path
        {"dorvane://help", std::nullopt},
        {"https://dashboard", std::nullopt},
        {"//dashboard", std::nullopt},
        {"dorvane://practice?letters=e t", std::nullopt},  // no URL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DeepLink::parse(c.url), c.link);
    }
}

TEST(DeepLinkTest, BuildsTheLinksAndReadsThemBack) {
    struct Case {
        DeepLink link;
        const char* url;
        std::optional<DeepLink> readBack;
    };
    const Case cases[] = {
        {practice({"e", "t", "n"}), "dorvane://practice?letters=e,t,n", practice({"e", "t", "n"})},
        {practice({}), "dorvane://practice", practice({})},
        {practice({"ж", "é"}), "dorvane://practice?letters=%D0%B6,%C3%A9", practice({"ж", "é"})},
        {ask("week"), "dorvane://ask?q=week", ask("week")},
        {ask(""), "dorvane://ask?q=", ask(std::nullopt)},
        {ask(std::nullopt), "dorvane://ask", ask(std::nullopt)},
        {ask("a & b = c?"), "dorvane://ask?q=a%20%26%20b%20%3D%20c?", ask("a & b = c?")},
        {settings("data"), "dorvane://settings/data", settings("data")},
        {settings(std::nullopt), "dorvane://settings", settings(std::nullopt)},
        {settings("privacy"), "dorvane://settings/privacy", std::nullopt},
        {dashboard, "dorvane://dashboard", dashboard},
        {about, "dorvane://about", about},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.link.url().text(), c.url);
        EXPECT_EQ(DeepLink::parse(c.link.url()), c.readBack);
    }
}

}  // namespace
}  // namespace quorl
