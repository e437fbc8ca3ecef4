#include "QuorlCore/Platform/Settings.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(MemorySettingsTest, HoldsWhatItHasAValueFor) {
    MemorySettings store;
    store.set("a", 1.5);
    EXPECT_TRUE(store.holds("a"));
    EXPECT_FALSE(store.holds("b"));
    store.remove("a");
    EXPECT_FALSE(store.holds("a"));
}

// An absent key, and one under which the store holds no value it can read,
// is false; the rule for each type is tried on the carry-over's flag.
TEST(MemorySettingsTest, ABooleanOfNothingIsFalse) {
    MemorySettings store;
    EXPECT_FALSE(store.boolean("a"));
    store.set("a", std::string("YES"));
    EXPECT_TRUE(store.boolean("a"));
    store.set("a", std::string("NO"));
    EXPECT_FALSE(store.boolean("a"));
}

// A text that is a number is true unless it is 0, also when the number is
// past what a double holds either way.
TEST(MemorySettingsTest, ATextPastADoubleIsANumberOtherThanZero) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"1e999", true},  {"-1e400", true},  {"1e-999", true},
        {"0e999", false}, {"0e-999", false}, {"1e999x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(booleanOf(SettingsValue(std::string(c.text))), c.value);
    }
}

}  // namespace
}  // namespace quorl
