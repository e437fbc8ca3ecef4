#pragma once
// The trainer's record sheet: the best speed ever, the longest run of days
// that met the daily goal, and this week's practice against last week's.

#include <cstdint>
#include <map>
#include <optional>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"

namespace quorl {

struct PracticeRecord {
    /// The best speed of any day, in words per minute.
    std::int64_t bestWPM = 0;
    /// The longest run of consecutive days up to today that met the goal.
    std::int64_t longestStreak = 0;
    /// Days with practice among today and the six days before.
    std::int64_t daysThisWeek = 0;
    /// This week's speed minus last week's; none unless both weeks have timed presses.
    std::optional<std::int64_t> weekChange;
    /// This week's speed; none when this week has no timed presses.
    std::optional<std::int64_t> weekWPM;

    bool operator==(const PracticeRecord&) const = default;

    PracticeRecord() = default;

    /// The record of `days` (every practice day by date) on `today` with a
    /// daily goal of `goalSeconds` (at least 1). Weeks are the rolling windows
    /// today − 6 … today and today − 13 … today − 7; a day counts in them when
    /// it has seconds. Days after today are never looked at for the runs; days
    /// that are no calendar date (February 31) are never part of a run. The
    /// work grows with the number of practice days, not with the span of
    /// dates they cover. Never fails.
    PracticeRecord(const std::map<Day, PracticeDay>& days, const Day& today, std::int64_t goalSeconds,
                   const Calendar& calendar = Calendar::current());
};

}  // namespace quorl
