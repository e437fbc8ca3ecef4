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

}  // namespace
}  // namespace quorl
