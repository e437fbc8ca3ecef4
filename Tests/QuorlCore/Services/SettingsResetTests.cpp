#include "QuorlCore/Services/SettingsReset.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Settings.hpp"

namespace quorl {
namespace {

using Page = SettingsReset::Page;
using Value = SettingsReset::Value;
using Entry = SettingsReset::Entry;

Value number(std::int64_t n) {
    return Value(n);
}
Value text(const char* s) {
    return Value(std::string(s));
}
const Value unset = SettingsReset::Unset{};

TEST(SettingsResetTest, PagesAndTheirWords) {
    EXPECT_EQ(Page::fromRawValue("general"), Page(Page::general));
    EXPECT_EQ(Page::fromRawValue("ai"), Page(Page::ai));
    for (const char* word : {"AI", "keyboard", "", "General"})
        EXPECT_EQ(Page::fromRawValue(word), std::nullopt);
    for (Page page : Page::allCases) EXPECT_EQ(Page::fromRawValue(page.rawValue()), page);
}

TEST(SettingsResetTest, TheDefaultTables) {
    const std::vector<Entry> general{{"dock.hidden", false},           {"mouse.count", true},
                                     {"menubar.figure", text("keys")}, {"menubar.icon", true},
                                     {"language", text("system")},     {"updates.auto", true}};
    const std::vector<Entry> appearance{{"appearance.theme", text("system")},
                                        {"appearance.mapColor", text("rust")}};
    const std::vector<Entry> practice{{"practice.dailyMinutes", number(5)},
                                      {"practice.sound", true},
                                      {"practice.length", number(30)},
                                      {"practice.soundStyle", text("soft")},
                                      {"practice.soundVolume", number(70)},
                                      {"practice.targetWPM", number(35)},
                                      {"practice.remind", true},
                                      {"practice.remind.count", number(3)}};
    const std::vector<Entry> ai{{"ai.enabled", true},      {"ai.provider", unset},
                                {"ai.claudeModel", unset}, {"ai.openaiModel", unset},
                                {"ai.localModel", unset},  {"ai.localURL", unset}};
    EXPECT_EQ(SettingsReset::table(Page::general), general);
    EXPECT_EQ(SettingsReset::table(Page::appearance), appearance);
    EXPECT_EQ(SettingsReset::table(Page::practice), practice);
    EXPECT_EQ(SettingsReset::table(Page::ai), ai);

    std::set<std::string> seen;
    for (Page page : Page::allCases) {
        const auto defaults = SettingsReset::defaults(page);
        EXPECT_EQ(defaults.size(), SettingsReset::table(page).size());
        for (const auto& [key, value] : defaults)
            EXPECT_TRUE(seen.insert(key).second) << key;  // on one page only
    }
    EXPECT_EQ(seen.size(), 22u);
    EXPECT_NE(number(1), Value(true));
    EXPECT_EQ(unset, unset);
}

TEST(SettingsResetTest, IsDefaultComparesTypedValues) {
    MemorySettings fresh;
    for (Page page : Page::allCases) EXPECT_TRUE(SettingsReset::isDefault(page, fresh));

    struct Case {
        const char* key;
        SettingsValue stored;
        Page page;
        bool atDefault;
    };
    const Case cases[] = {
        {"menubar.figure", std::string("keys"), Page::general, true},
        {"menubar.figure", std::string("clicks"), Page::general, false},
        {"language", std::string("System"), Page::general, false},  // case counts
        {"dock.hidden", false, Page::general, true},
        {"dock.hidden", std::int64_t{0}, Page::general, false},  // a number under a Boolean key
        {"practice.length", std::int64_t{30}, Page::practice, true},
        {"practice.length", std::int64_t{45}, Page::practice, false},
        {"practice.length", 30.0, Page::practice, false},
        {"practice.length", std::string("30"), Page::practice, false},
        {"ai.provider", std::string(""), Page::ai, true},
        {"ai.provider", std::string("claude"), Page::ai, false},
        {"ai.provider", false, Page::ai, false},
        {"ai.enabled", false, Page::ai, false},
        {"appearance.mapColor", std::string("rust"), Page::appearance, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MemorySettings store;
        store.set(c.key, c.stored);
        EXPECT_EQ(SettingsReset::isDefault(c.page, store), c.atDefault);
        for (Page other : Page::allCases) {
            if (!(other == c.page)) {
                EXPECT_TRUE(SettingsReset::isDefault(other, store));
            }
        }
    }
}

TEST(SettingsResetTest, ResetRemovesOnlyThePagesKeys) {
    MemorySettings store;
    store.set("ai.enabled", false);
    store.set("ai.provider", std::string("claude"));
    store.set("ai.localURL", std::string("http://127.0.0.1:1234"));
    store.set("practice.length", std::int64_t{45});
    store.set("practice.opened.en", std::int64_t{8});
    SettingsReset::reset(Page::ai, store);
    EXPECT_TRUE(SettingsReset::isDefault(Page::ai, store));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"practice.length", "practice.opened.en"}));

    MemorySettings other;
    other.set("practice.opened.en", std::int64_t{8});
    SettingsReset::reset(Page::general, other);
    EXPECT_EQ(other.keys(), std::vector<std::string>{"practice.opened.en"});
}

}  // namespace
}  // namespace quorl
