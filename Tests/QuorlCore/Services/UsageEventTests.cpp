#include "QuorlCore/Services/UsageEvent.hpp"

#include <string>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

UsageEvent::Day day() {
    return UsageEvent::Day{"1.4.2", "14.5", "uk", "mac-full-ansi", "qwerty", {}};
}

TEST(UsageEventBody, CarriesOnlyTheDaysFields) {
    EXPECT_EQ(
        json::write(UsageEvent::body(day(), "site-1", "day")),
        R"({"payload":{"data":{"board":"mac-full-ansi","language":"uk","layout":"qwerty","macos":"14.5",)"
        R"("version":"1.4.2"},"hostname":"app","language":"uk","name":"day","title":"Dorvane","url":"/app",)"
        R"("website":"site-1"},"type":"event"})");
    auto withScreens = day();
    withScreens.screens = {UsageEvent::Screen::practice, UsageEvent::Screen::askAI};
    const auto data = UsageEvent::body(withScreens, "s", "day")["payload"]["data"];
    EXPECT_EQ(data.size(), 7u);
    EXPECT_EQ(data["screen_practice"], true);
    EXPECT_EQ(data["screen_ask_ai"], true);
    for (const auto& [name, value] : data.items()) EXPECT_TRUE(UsageEvent::fields().count(name)) << name;
    EXPECT_EQ(UsageEvent::fields().size(), 10u);
}

TEST(UsageEventBody, NamesAndCuts) {
    for (const char* name : {"Test", "", "tests", "day"}) {
        EXPECT_EQ(UsageEvent::body(day(), "s", name)["payload"]["name"], "day") << name;
    }
    EXPECT_EQ(UsageEvent::body(day(), "s", "test")["payload"]["name"], "test");

    auto long_ = day();
    long_.version = std::string(60, '7');
    long_.language = std::string(48, 'l');
    // 50 flags, each two code points that make one character.
    long_.board.clear();
    for (int i = 0; i < 50; ++i) long_.board += "\xF0\x9F\x87\xBA\xF0\x9F\x87\xA6";
    const std::string site(80, 's');
    const auto body = UsageEvent::body(long_, site, "day");
    EXPECT_EQ(body["payload"]["data"]["version"], std::string(48, '7'));
    EXPECT_EQ(body["payload"]["data"]["language"], long_.language);
    EXPECT_EQ(body["payload"]["language"], long_.language);
    EXPECT_EQ(body["payload"]["website"], site);
    const std::string board = body["payload"]["data"]["board"];
    EXPECT_EQ(text::characterCount(board), 48u);
    EXPECT_EQ(board.size(), 48u * 8);
}

TEST(UsageEventScreen, RawValues) {
    for (auto screen : UsageEvent::Screen::allCases) {
        const UsageEvent::Screen s(screen);
        EXPECT_EQ(UsageEvent::Screen::fromRawValue(s.rawValue()), s);
    }
    EXPECT_EQ(UsageEvent::Screen(UsageEvent::Screen::askAI).rawValue(), "ask_ai");
    EXPECT_EQ(UsageEvent::Screen::fromRawValue("askAI"), std::nullopt);
}

}  // namespace
}  // namespace quorl
