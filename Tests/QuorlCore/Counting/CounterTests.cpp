#include "QuorlCore/Counting/Counter.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(CounterTest, CountsKeysAndChords) {
    Counter counter;
    counter.press(128, Modifiers{});
    EXPECT_EQ(counter.pending(), 0);
    counter.press(127, Modifiers{});
    counter.press(1, Modifiers::shift);
    counter.press(2, Modifiers::control | Modifiers::shift);
    counter.press(3, Modifiers{static_cast<std::uint8_t>(0xE0 | Modifiers::command.rawValue)});
    EXPECT_EQ(counter.pending(), 4);
    auto drained = counter.drain(9);
    EXPECT_EQ(drained.tally.keys(9).size(), 4u);
    EXPECT_EQ(drained.tally.byChord(),
              (Tally::ChordCounts{{Tally::Chord{Modifiers::control | Modifiers::shift, 2}, 1},
                                  {Tally::Chord{Modifiers::command, 3}, 1}}));
    EXPECT_EQ(counter.pending(), 0);
}

TEST(CounterTest, PeakFollowsClosedMinutes) {
    Counter counter;
    for (int i = 0; i < 3; ++i) counter.press(0, Modifiers{});
    counter.closeMinute();
    for (int i = 0; i < 5; ++i) counter.press(0, Modifiers{});
    counter.closeMinute();
    for (int i = 0; i < 2; ++i) counter.press(0, Modifiers{});
    auto first = counter.drain(9);
    EXPECT_EQ(first.tally.byHour()[9], 10);
    EXPECT_EQ(first.peakPerMinute, 5);
    counter.closeMinute();
    auto second = counter.drain(9);
    EXPECT_EQ(second.peakPerMinute, 2);
    EXPECT_TRUE(second.tally.isEmpty());
}

TEST(CounterTest, HoursOutsideTheDayDropCountsButKeepThePeak) {
    for (std::int64_t hour : {-1, 24}) {
        SCOPED_TRACE(hour);
        Counter counter;
        counter.press(0, Modifiers::command);
        counter.click(Counter::Button::left);
        counter.closeMinute();
        auto drained = counter.drain(hour);
        EXPECT_TRUE(drained.tally.isEmpty());
        EXPECT_EQ(drained.peakPerMinute, 1);
        EXPECT_EQ(counter.pending(), 0);
        EXPECT_EQ(counter.pendingClicks(), 0);
    }
}

TEST(CounterTest, MouseMovementAndRounding) {
    struct Case {
        std::vector<double> moves;
        std::int64_t drained;
    };
    const Case cases[] = {
        {{3999.5}, 4000},
        {{4000}, 0},
        {{0}, 0},
        {{-3}, 0},
        {{0.5}, 1},
        {{2.5}, 3},
        {{std::numeric_limits<double>::quiet_NaN()}, 0},
        {{std::numeric_limits<double>::infinity()}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.front());
        Counter counter;
        for (double m : c.moves) counter.moved(m);
        auto drained = counter.drain(3);
        EXPECT_EQ(drained.tally.mouse()[3].moved, c.drained);
    }
    Counter counter;
    counter.click(Counter::Button::left);
    counter.click(Counter::Button::right);
    counter.click(Counter::Button::middle);
    counter.click(Counter::Button::middle);
    counter.scroll();
    EXPECT_EQ(counter.pendingClicks(), 4);
    EXPECT_EQ(counter.drain(2).tally.mouse()[2], (Tally::MouseHour{1, 1, 2, 1, 0}));
    EXPECT_TRUE(counter.drain(2).tally.isEmpty());  // no mouse data when nothing happened
}

TEST(CounterTest, DiscardKeepsThePeak) {
    Counter counter;
    for (int i = 0; i < 7; ++i) counter.press(4, Modifiers::option);
    counter.closeMinute();
    counter.click(Counter::Button::right);
    counter.moved(10);
    counter.discard();
    EXPECT_EQ(counter.pending(), 0);
    EXPECT_EQ(counter.pendingClicks(), 0);
    auto drained = counter.drain(1);
    EXPECT_EQ(drained.peakPerMinute, 7);
    EXPECT_TRUE(drained.tally.isEmpty());
}

}  // namespace
}  // namespace quorl
