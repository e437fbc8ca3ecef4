#pragma once
// Comparisons of today with earlier days and of a period with the one before,
// as whole percentages, and the words-per-minute estimate of a busy minute.

#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorlCore/Counting/Tally.hpp"

namespace quorl {

/// The totals of a period as `Compare::period` reads them (a `Summary`).
template <class T>
concept PeriodTotals = requires(const T& period) {
    { period.keystrokes } -> std::convertible_to<std::int64_t>;
};

namespace Compare {

/// Today's keystrokes through `throughHour` (held to 0-23, both ends counted)
/// against the average of the `earlier` days over the same hours, as a whole
/// percentage (halves away from zero). Earlier days without keystrokes are
/// left out. None when no earlier day has keystrokes or their average over
/// those hours is 0.
std::optional<std::int64_t> today(const Tally& todayTally, std::int64_t throughHour,
                                  const std::vector<Tally>& earlier);

/// The change of `current` keystrokes against `previous` keystrokes as a
/// whole percentage (halves away from zero); none when `previous` had fewer
/// than one keystroke.
std::optional<std::int64_t> period(std::int64_t currentKeystrokes, std::int64_t previousKeystrokes);

/// `period` of two periods' keystroke totals; no other field is read.
template <PeriodTotals Totals>
std::optional<std::int64_t> period(const Totals& current, const Totals& previous) {
    return period(static_cast<std::int64_t>(current.keystrokes),
                  static_cast<std::int64_t>(previous.keystrokes));
}

}  // namespace Compare

namespace Estimate {

/// Words per minute of the busiest minute: five keystrokes to a word, the
/// remainder dropped (cut toward zero for a negative count).
constexpr std::int64_t wordsPerMinute(std::int64_t peakPerMinute) {
    return peakPerMinute / 5;
}

}  // namespace Estimate

}  // namespace quorl
