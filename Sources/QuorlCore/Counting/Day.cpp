#include "QuorlCore/Counting/Day.hpp"

#include <cinttypes>
#include <cstdio>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

std::optional<Day> Day::parse(std::string_view text) {
    auto pieces = text::splitNonEmpty(text, '-');
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2) {
        return std::nullopt;
    }
    std::int64_t values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        auto piece = pieces[i];
        // "-" cannot reach here (it splits), so only a "+" may lead.
        auto value = parseInteger(piece);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    if (values[1] < 1 || values[1] > 12 || values[2] < 1 || values[2] > 31) return std::nullopt;
    return Day{values[0], values[1], values[2]};
}

Day Day::from(Instant instant, const Calendar& calendar) {
    auto parts = calendar.components(instant);
    return Day{parts.year, parts.month, parts.day};
}

Instant Day::date(const Calendar& calendar) const {
    if (auto start = calendar.startOfDay(year, month, day)) return *start;
    // Outside what the zone rules cover: midnight UTC of the carried date,
    // held to the range of instants.
    return Instant{multiplySaturating(daysSince1970(year, month, day), std::int64_t{86400} * 1000000000)};
}

Day Day::adding(std::int64_t days, const Calendar& calendar) const {
    // Count on the calendar's days, passing over the days the zone skipped:
    // every step lands on a day the zone had.
    const std::int64_t from = daysSince1970(year, month, day);
    std::int64_t target = addSaturating(from, days);
    if (days > 0) {
        std::int64_t checkedFrom = from + 1;
        while (const std::int64_t skipped = calendar.skippedDays(checkedFrom, target)) {
            checkedFrom = addSaturating(target, 1);
            target = addSaturating(target, skipped);
        }
    } else if (days < 0) {
        std::int64_t checkedTo = from - 1;
        while (const std::int64_t skipped = calendar.skippedDays(target, checkedTo)) {
            checkedTo = subtractSaturating(target, 1);
            target = subtractSaturating(target, skipped);
        }
    }
    const DateParts date = civilDate(target);
    return Day{date.year, date.month, date.day};
}

std::string Day::description() const {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04" PRId64 "-%02" PRId64 "-%02" PRId64, year, month, day);
    return buffer;
}

std::string Day::monthName() const {
    char buffer[60];
    std::snprintf(buffer, sizeof buffer, "%04" PRId64 "-%02" PRId64, year, month);
    return buffer;
}

}  // namespace quorl
