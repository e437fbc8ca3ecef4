#include "QuorlCore/Platform/PathComponent.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorl {
namespace {

TEST(SafePathComponentTest, AcceptsOneComponentOnly) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"en", true},      {"words.json", true}, {".quorl-mac", true}, {"...", true},
        {"Zed Mac", true}, {"", false},          {".", false},         {"..", false},
        {"a/b", false},    {"/", false},         {"../x", false},      {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSafePathComponent(c.name), c.safe);
    }
}

}  // namespace
}  // namespace quorl
