#include "QuorlCore/Counting/Day.hpp"

#include <cinttypes>
#include <cstdio>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (any month and day,
// carried), used only when the calendar cannot resolve a date itself.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y += (m - 1) / 12;
    m = (m - 1) % 12 + 1;
    if (m <= 0) {
        m += 12;
        y -= 1;
    }
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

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
    // Outside what the zone rules cover: midnight UTC of the carried date.
    std::int64_t days = daysFromCivil(year, month, 1);
    days = addSaturating(days, day - 1);
    return Instant{multiplySaturating(days, std::int64_t{86400} * 1000000000)};
}

Day Day::adding(std::int64_t days, const Calendar& calendar) const {
    auto start = date(calendar);
    if (auto moved = calendar.addingDays(start, days)) return from(*moved, calendar);
    return from(Instant{addSaturating(start.nanosecondsSince1970,
                                      multiplySaturating(days, std::int64_t{86400} * 1000000000))},
                calendar);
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
