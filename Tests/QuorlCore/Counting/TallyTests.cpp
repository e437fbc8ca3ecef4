#include "QuorlCore/Counting/Tally.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace quorl {
namespace {

const Tally::Chord cmdC{Modifiers::command, 8};

TEST(TallyTest, AdditionsIgnoreInvalidArguments) {
    Tally tally;
    tally.add(std::uint16_t{0}, 9, 0);
    tally.add(std::uint16_t{0}, 9, -3);
    tally.add(std::uint16_t{0}, -1, 1);
    tally.add(std::uint16_t{0}, 24, 1);
    tally.add(Tally::Chord{Modifiers::shift, 8}, 9, 1);
    tally.addUnkeyed(0, 9);
    tally.addUnkeyed(2, 24);
    tally.add(Tally::MouseHour{}, 9);
    tally.add(Tally::MouseHour{1, 0, 0, 0, 0}, -1);
    EXPECT_TRUE(tally.isEmpty());

    tally.add(std::uint16_t{300}, 9, 2);
    tally.add(Tally::MouseHour{0, 0, 0, 0, 5}, 9);
    EXPECT_EQ(tally.keys()[9].at(300), 2);
    EXPECT_EQ(tally.mouse()[9].moved, 5);
}

TEST(TallyTest, TotalsCountKeysAndUnkeyedButNotChords) {
    Tally tally;
    tally.add(std::uint16_t{0}, 9, 12);
    tally.add(std::uint16_t{49}, 9, 40);
    tally.add(cmdC, 9, 2);
    tally.add(cmdC, 11, 3);  // chord presses only: not a keystroke hour
    tally.addUnkeyed(5, 10);
    tally.add(Tally::MouseHour{4, 1, 2, 7, 10000}, 12);

    auto byHour = tally.byHour();
    EXPECT_EQ(byHour[9], 52);
    EXPECT_EQ(byHour[10], 5);
    EXPECT_EQ(byHour[11], 0);
    EXPECT_EQ(tally.total(), 57);
    EXPECT_EQ(tally.activeHours(), 2);
    EXPECT_EQ(tally.byChord().at(cmdC), 5);
    EXPECT_EQ(tally.clicksByHour()[12], 7);
    EXPECT_EQ(tally.mouseTotal(), (Tally::MouseHour{4, 1, 2, 7, 10000}));
    EXPECT_DOUBLE_EQ(tally.movedMetres(), 2.64);
    EXPECT_EQ(Tally().movedMetres(), 0.0);
}

TEST(TallyTest, MergeAndForget) {
    Tally a;
    a.add(std::uint16_t{1}, 3, 2);
    a.add(cmdC, 3, 1);
    Tally b;
    b.add(std::uint16_t{1}, 3, 5);
    b.add(std::uint16_t{2}, 4, 1);
    b.addUnkeyed(4, 3);
    b.add(Tally::MouseHour{0, 0, 0, 0, -3}, 5);  // a negative field is not empty
    a.merge(b);
    EXPECT_EQ(a.keys()[3].at(1), 7);
    EXPECT_EQ(a.keys()[4].at(2), 1);
    EXPECT_EQ(a.unkeyed()[3], 4);
    EXPECT_EQ(a.mouse()[5].moved, -3);

    auto byHour = a.byHour();
    auto chords = a.byChord();
    a.forgetKeys();
    EXPECT_TRUE(a.byKey().empty());
    EXPECT_EQ(a.byHour(), byHour);
    EXPECT_EQ(a.byChord(), chords);
    a.forgetChords();
    EXPECT_TRUE(a.byChord().empty());
    EXPECT_EQ(a.byHour(), byHour);
}

TEST(TallyTest, SumsHoldAtTheLimitInsteadOfOverflowing) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    Tally tally;
    tally.add(std::uint16_t{1}, 0, max);
    tally.add(std::uint16_t{1}, 0, max);
    tally.add(std::uint16_t{2}, 0, max);
    tally.addUnkeyed(max, 1);
    EXPECT_EQ(tally.keys()[0].at(1), max);
    EXPECT_EQ(tally.total(), max);
    tally.forgetKeys();
    EXPECT_EQ(tally.unkeyed()[0], max);
    Tally::MouseHour low{std::numeric_limits<std::int64_t>::min(), 0, 0, 0, 0};
    EXPECT_EQ((low + low).clicks, std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace quorl
