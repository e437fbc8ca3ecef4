#pragma once
// Comparisons of today with earlier days and of a period with the one before,
// as whole percentages, and the words-per-minute estimate of a busy minute.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

/// A day's counts as the comparisons read them: its keystroke `total()` and
/// its 24 hourly keystroke counts `byHour()`, hour 0 first (a `Tally`).
template <class T>
concept HourlyCounts = requires(const T& day, std::size_t hour) {
    { day.total() } -> std::convertible_to<std::int64_t>;
    { day.byHour()[hour] } -> std::convertible_to<std::int64_t>;
};

/// The totals of a period as `Compare::period` reads them (a `Summary`).
template <class T>
concept PeriodTotals = requires(const T& period) {
    { period.keystrokes } -> std::convertible_to<std::int64_t>;
};

namespace Compare {

/// The keystrokes of hours 0 through `throughHour` (held to 0-23), with the
/// sum held at the int64 limits.
template <HourlyCounts Counts>
std::int64_t keystrokesThrough(const Counts& day, std::int64_t throughHour) {
    const std::int64_t last = std::clamp<std::int64_t>(throughHour, 0, 23);
    const auto& hours = day.byHour();
    std::int64_t sum = 0;
    for (std::int64_t hour = 0; hour <= last; ++hour) {
        sum = addSaturating(sum, static_cast<std::int64_t>(hours[static_cast<std::size_t>(hour)]));
    }
    return sum;
}

/// Today's keystrokes through `throughHour` (held to 0-23, both ends counted)
/// against the average of the `earlier` days over the same hours, as a whole
/// percentage (halves away from zero). Earlier days without keystrokes are
/// left out. None when no earlier day has keystrokes or their average over
/// those hours is 0.
template <HourlyCounts Counts>
std::optional<std::int64_t> today(const Counts& todayCounts, std::int64_t throughHour,
                                  const std::vector<Counts>& earlier) {
    std::int64_t keptDays = 0;
    std::int64_t sum = 0;
    for (const Counts& day : earlier) {
        if (static_cast<std::int64_t>(day.total()) <= 0) continue;
        ++keptDays;
        sum = addSaturating(sum, keystrokesThrough(day, throughHour));
    }
    if (keptDays == 0) return std::nullopt;
    const double average = static_cast<double>(sum) / static_cast<double>(keptDays);
    if (!(average > 0)) return std::nullopt;
    const double soFar = static_cast<double>(keystrokesThrough(todayCounts, throughHour));
    return roundToInteger((soFar - average) / average * 100);
}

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
