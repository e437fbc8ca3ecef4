#pragma once
// One calendar month condensed from its day files: a line of totals per day
// and the month's presses per key and per chord, as an Org or Markdown file.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/Tally.hpp"

namespace quorl {

struct MonthRollup {
    /// The totals of one day.
    struct DayLine {
        Day day;
        std::int64_t keystrokes = 0;
        std::int64_t activeHours = 0;
        std::int64_t peakPerMinute = 0;
        /// Plain, right and middle clicks together.
        std::int64_t clicks = 0;
        bool operator==(const DayLine&) const = default;
    };

    /// One line per day, in the order built or read.
    std::vector<DayLine> days;
    /// Presses per key code over the month.
    Tally::KeyCounts keys;
    /// Presses per chord over the month.
    Tally::ChordCounts chords;

    bool operator==(const MonthRollup&) const = default;

    /// An empty roll-up: no days, no keys, no chords.
    MonthRollup() = default;

    /// The roll-up of a month's day files: one line per day, ascending by day,
    /// and the key and chord totals of all of them. Paused minutes, board,
    /// layout and other metadata are not used.
    explicit MonthRollup(const std::map<Day, DayFile>& dayFiles);

    /// This roll-up combined with `other` (another Mac's roll-up of the same
    /// month): lines of the same day add keystrokes and clicks and keep the
    /// larger active hours and peak; other lines are appended; the lines are
    /// then sorted by day (stably), and key and chord totals are added.
    MonthRollup merged(const MonthRollup& other) const;

    /// The whole file: the title line of `month` (such as "2024-05") and the
    /// sections Days, Keys and Chords, each with its header row even when empty.
    std::string text(FileFormat format, std::string_view month) const;

    /// Reads a roll-up file in either format. Never fails: rows that do not
    /// read and sections of other names are skipped; an unreadable text gives
    /// an empty roll-up. Day lines keep file order; repeated keys and chords add.
    static MonthRollup fromText(std::string_view text);
};

}  // namespace quorl
