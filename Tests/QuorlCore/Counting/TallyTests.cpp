#include "QuorlCore/Counting/Tally.hpp"

#include <algorithm>
#include <limits>
#include <vector>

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
    EXPECT_EQ(tally.keys(9)[300], 2);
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
    EXPECT_EQ(a.keys(3)[1], 7);
    EXPECT_EQ(a.keys(4)[2], 1);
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
    EXPECT_EQ(tally.keys(0)[1], max);
    EXPECT_EQ(tally.total(), max);
    tally.forgetKeys();
    EXPECT_EQ(tally.unkeyed()[0], max);
    Tally::MouseHour low{std::numeric_limits<std::int64_t>::min(), 0, 0, 0, 0};
    EXPECT_EQ((low + low).clicks, std::numeric_limits<std::int64_t>::min());
}

TEST(TallyTest, ViewsWalkKeysAndChordsInOrderWhateverTheInsertOrder) {
    Tally a;
    for (std::uint16_t code : {std::uint16_t{300}, std::uint16_t{5}, std::uint16_t{127}, std::uint16_t{128},
                               std::uint16_t{0}, std::uint16_t{64}, std::uint16_t{300}})
        a.add(code, 9, 1);
    a.add(std::uint16_t{200}, 3, 4);
    a.add(Tally::Chord{Modifiers::control, 2}, 9, 1);
    a.add(cmdC, 9, 1);
    a.add(cmdC, 2, 1);
    a.add(Tally::Chord{Modifiers::command, 1}, 9, 1);

    std::vector<Tally::KeyEntry> nine(a.keys(9).begin(), a.keys(9).end());
    EXPECT_EQ(nine, (std::vector<Tally::KeyEntry>{{0, 1}, {5, 1}, {64, 1}, {127, 1}, {128, 1}, {300, 2}}));
    EXPECT_EQ(a.keys(9).size(), 6u);
    EXPECT_EQ(a.keys(3)[200], 4);
    EXPECT_TRUE(a.keys(4).empty());
    EXPECT_TRUE(a.keys(24).empty());
    EXPECT_EQ(a.keyEntries(), 7u);
    std::vector<std::uint32_t> order;
    for (const auto& entry : a.chords()) order.push_back(entry.order());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    ASSERT_EQ(a.chords(9).size(), 3u);
    EXPECT_EQ(a.chords(9)[0].chord, (Tally::Chord{Modifiers::control, 2}));
    EXPECT_EQ(a.chords(9)[1].chord, (Tally::Chord{Modifiers::command, 1}));

    // Merging interleaves both sides in order and sums equal entries, like
    // adding every entry one by one.
    Tally b;
    b.add(std::uint16_t{300}, 9, 5);
    b.add(std::uint16_t{150}, 9, 1);
    b.add(std::uint16_t{5}, 9, 2);
    b.add(cmdC, 9, 3);
    b.add(Tally::Chord{Modifiers::option, 1}, 1, 1);
    Tally merged = a;
    merged.merge(b);
    Tally added = a;
    for (std::int64_t h = 0; h < Tally::hours; ++h) {
        for (const auto [code, count] : b.keys(h)) added.add(code, h, count);
    }
    for (const auto& entry : b.chords()) added.add(entry.chord, entry.hour, entry.count);
    EXPECT_EQ(merged, added);
    EXPECT_EQ(merged.keys(9)[300], 7);
    EXPECT_EQ(merged.byKey().at(5), 3);
}

}  // namespace
}  // namespace quorl
