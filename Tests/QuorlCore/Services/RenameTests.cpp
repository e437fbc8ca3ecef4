#include "QuorlCore/Services/Rename.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(RenameTest, EarlierIdentifiers) {
    EXPECT_EQ(Rename::currentID.size(), 18u);
    EXPECT_EQ(Rename::earlierID.size(), 16u);
    EXPECT_EQ(Rename::oldID(Rename::currentID), std::string(Rename::earlierID));
    EXPECT_EQ(Rename::oldID(std::string(Rename::currentID) + ".widgets"),
              std::string(Rename::earlierID) + ".widgets");
    EXPECT_EQ(Rename::oldID(Rename::earlierID), std::nullopt);
    EXPECT_EQ(Rename::oldID("COM.DORVANE.COUNTS"), std::nullopt);  // case counts
    EXPECT_EQ(Rename::oldID("com.dorvane"), std::nullopt);
}

TEST(RenameTest, CarriesTheEarlierSettingsOnce) {
    MemorySettings old;
    old.set("practice.length", std::int64_t{45});
    old.set("AppleLanguages", std::string("uk"));
    old.set("NSWindow Frame", std::string("0 0 10 10"));

    MemorySettings fresh;
    EXPECT_EQ(Rename::carryDefaults(&old, fresh), 1);
    EXPECT_EQ(fresh.keys(), (std::vector<std::string>{"practice.length", "rename.carried"}));
    EXPECT_EQ(fresh.value("rename.carried"), SettingsValue(true));
    EXPECT_EQ(fresh.value("practice.length"), SettingsValue(std::int64_t{45}));

    MemorySettings set;
    set.set("practice.length", std::int64_t{60});  // the newer choice wins
    EXPECT_EQ(Rename::carryDefaults(&old, set), 0);
    EXPECT_EQ(set.value("practice.length"), SettingsValue(std::int64_t{60}));

    // A second call writes nothing, whatever the earlier settings hold.
    old.set("language", std::string("de"));
    EXPECT_EQ(Rename::carryDefaults(&old, fresh), 0);
    EXPECT_FALSE(fresh.holds("language"));

    MemorySettings none;
    EXPECT_EQ(Rename::carryDefaults(nullptr, none), 0);
    EXPECT_EQ(none.value("rename.carried"), SettingsValue(true));
}

// The flag is a Boolean, read as user defaults read one from any type: a
// text "NO", "false" or "0" (as an earlier build or a defaults tool may have
// written it) is false and lets the carry-over run; "YES", "true" or a
// non-zero number says it ran, so it never brings back values reset since.
TEST(RenameTest, TheFlagIsReadAsABoolean) {
    MemorySettings old;
    old.set("practice.length", std::int64_t{45});
    struct Case {
        const char* why;
        SettingsValue flag;
        bool ran;
    };
    const Case cases[] = {
        {"true", true, true},
        {"1", std::int64_t{1}, true},
        {"-1", std::int64_t{-1}, true},
        {"0.5", 0.5, true},
        {"YES", std::string("YES"), true},
        {"yes", std::string("yes"), true},
        {"true as text", std::string("TRUE"), true},
        {"1 as text", std::string("1"), true},
        {"2.5 as text", std::string(" 2.5 "), true},
        {"false", false, false},
        {"0", std::int64_t{0}, false},
        {"0.0", 0.0, false},
        {"empty text", std::string(), false},
        {"NO", std::string("NO"), false},
        {"false as text", std::string("false"), false},
        {"0 as text", std::string("0"), false},
        {"0.0 as text", std::string("0.0"), false},
        {"another word", std::string("done"), false},
        {"nan as text", std::string("nan"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemorySettings store;
        store.set(Rename::carriedKey, c.flag);
        EXPECT_EQ(Rename::carryDefaults(&old, store), c.ran ? 0 : 1);
        EXPECT_EQ(store.holds("practice.length"), !c.ran);
        EXPECT_EQ(store.value(Rename::carriedKey), c.ran ? c.flag : SettingsValue(true));
    }
}

}  // namespace
}  // namespace quorl
