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

}  // namespace
}  // namespace quorl
