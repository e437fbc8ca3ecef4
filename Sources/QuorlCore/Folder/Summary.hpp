#pragma once
// The totals of a run of consecutive days: keystrokes, active hours, the
// busiest minute, presses per hour, per day, per key and per chord, and mouse
// activity per hour. `Store::summary` builds one over a data folder.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/Tally.hpp"

namespace quorl {

struct Summary {
    /// One day of the period and its keystrokes.
    struct DayRow {
        Day day;
        std::int64_t keystrokes = 0;
        bool operator==(const DayRow&) const = default;
    };

    /// Presses counted by key plus presses kept without their key code.
    std::int64_t keystrokes = 0;
    /// The days' active hours added up.
    std::int64_t activeHours = 0;
    /// The highest minute peak of any day.
    std::int64_t peakPerMinute = 0;
    /// Keystrokes per hour of the day, added over the days.
    std::array<std::int64_t, Tally::hours> byHour{};
    /// One row per day added, in the order added.
    std::vector<DayRow> byDay;
    Tally::KeyCounts byKey;
    Tally::ChordCounts byChord;
    /// Mouse activity per hour of the day, added field by field.
    std::array<Tally::MouseHour, Tally::hours> mouse{};

    bool operator==(const Summary&) const = default;

    /// Adds one day and its day file (paused minutes, board, layout and other
    /// metadata are not used). Adding a day twice counts it twice.
    void add(const Day& day, const DayFile& file);

    /// Keystrokes per active hour, truncated; 0 without active hours.
    std::int64_t averagePerActiveHour() const;
    /// Plain, right and middle clicks over the 24 hours.
    std::int64_t clicks() const;
    /// Pointer travel in metres.
    double movedMetres() const;
    /// Keystrokes as a whole percentage of keystrokes plus clicks, halves away
    /// from zero; none when both are 0.
    std::optional<std::int64_t> keyboardShare() const;
    /// The 24 mouse hours added field by field.
    Tally::MouseHour mouseTotal() const;
    /// Clicks of every kind per hour of the day.
    std::array<std::int64_t, Tally::hours> clicksByHour() const;
};

}  // namespace quorl
