#include "QuorlCore/Counting/Compare.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl::Compare {
namespace {

// The keystrokes of hours 0 through `throughHour` (held to 0-23), the sum held
// at the int64 limits.
std::int64_t keystrokesThrough(const Tally& day, std::int64_t throughHour) {
    const auto hours = day.byHour();
    const auto last = static_cast<std::size_t>(std::clamp<std::int64_t>(throughHour, 0, Tally::hours - 1));
    std::int64_t sum = 0;
    for (std::size_t hour = 0; hour <= last; ++hour) sum = addSaturating(sum, hours[hour]);
    return sum;
}

}  // namespace

std::optional<std::int64_t> today(const Tally& todayTally, std::int64_t throughHour,
                                  const std::vector<Tally>& earlier) {
    std::int64_t keptDays = 0;
    double sum = 0;  // in double: the days' sums together may pass the int64 range
    for (const Tally& day : earlier) {
        if (day.total() <= 0) continue;
        ++keptDays;
        sum += static_cast<double>(keystrokesThrough(day, throughHour));
    }
    if (keptDays == 0) return std::nullopt;
    const double average = sum / static_cast<double>(keptDays);
    if (!(average > 0)) return std::nullopt;
    const double soFar = static_cast<double>(keystrokesThrough(todayTally, throughHour));
    return roundToInteger((soFar - average) / average * 100);
}

std::optional<std::int64_t> period(std::int64_t currentKeystrokes, std::int64_t previousKeystrokes) {
    if (previousKeystrokes < 1) return std::nullopt;
    const double previous = static_cast<double>(previousKeystrokes);
    const double current = static_cast<double>(currentKeystrokes);
    return roundToInteger((current - previous) / previous * 100);
}

}  // namespace quorl::Compare
