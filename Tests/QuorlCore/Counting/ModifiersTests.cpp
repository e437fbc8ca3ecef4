#include "QuorlCore/Counting/Modifiers.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(ModifiersTest, Names) {
    EXPECT_EQ(Modifiers{}.name(), "");
    EXPECT_EQ((Modifiers::function | Modifiers::control).name(), "ctrl+fn");
    EXPECT_EQ((Modifiers::command | Modifiers::shift).name(), "shift+cmd");
    EXPECT_EQ(Modifiers{31}.name(), "ctrl+opt+shift+cmd+fn");
    EXPECT_EQ(Modifiers{32}.name(), "");
}

TEST(ModifiersTest, ParsesNames) {
    struct Case {
        const char* text;
        std::optional<Modifiers> expected;
    };
    const Modifiers shiftCmd = Modifiers::shift | Modifiers::command;
    const Case cases[] = {
        {"cmd+shift", shiftCmd},
        {"cmd++shift", shiftCmd},
        {"+cmd+", Modifiers::command},
        {"cmd+cmd", Modifiers::command},
        {"Cmd", std::nullopt},
        {"cmd+x", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"ctrl+opt+shift+cmd+fn", Modifiers{31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Modifiers::parse(c.text), c.expected);
    }
}

TEST(ModifiersTest, ChordsNeedControlOptionOrCommand) {
    EXPECT_FALSE(Modifiers::shift.isChord());
    EXPECT_FALSE(Modifiers::function.isChord());
    EXPECT_FALSE((Modifiers::shift | Modifiers::function).isChord());
    EXPECT_TRUE(Modifiers::option.isChord());
    EXPECT_TRUE(Modifiers::control.isChord());
    EXPECT_TRUE((Modifiers::command | Modifiers::shift).isChord());
}

}  // namespace
}  // namespace quorl
