#pragma once
// A calendar date: the key of every per-day file, summary row and report.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/Calendar.hpp"

namespace quorl {

struct Day {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;

    auto operator<=>(const Day&) const = default;

    /// Parses "YYYY-MM-DD": split at "-" with empty pieces dropped, exactly
    /// three pieces of 4, 2 and 2 characters, each ASCII digits after an
    /// optional "+", month 1-12 and day 1-31. Never throws.
    static std::optional<Day> parse(std::string_view text);

    /// The day of `instant` in `calendar` and its time zone.
    static Day from(Instant instant, const Calendar& calendar);

    /// The instant at which this day begins in `calendar`. A day past the end
    /// of its month carries into the next month. Any fields give an instant:
    /// dates beyond the range of `Instant` are held to its ends.
    Instant date(const Calendar& calendar) const;

    /// The day `days` days later (earlier when negative) in `calendar`,
    /// counting only the days its zone had: a day the clocks skipped entirely
    /// (2011-12-30 in Pacific/Apia) is passed over, so a step of one always
    /// reaches another day. A day past the end of its month carries first;
    /// 0 days give this day. Any fields and counts give a day, never overflow.
    Day adding(std::int64_t days, const Calendar& calendar) const;

    /// "%04d-%02d-%02d": "2026-03-05".
    std::string description() const;
    /// "%04d-%02d": "2026-03".
    std::string monthName() const;
};

}  // namespace quorl

template <>
struct std::hash<quorl::Day> {
    std::size_t operator()(const quorl::Day& d) const noexcept {
        std::size_t h = std::hash<std::int64_t>{}(d.year);
        h = h * 1000003u ^ std::hash<std::int64_t>{}(d.month);
        h = h * 1000003u ^ std::hash<std::int64_t>{}(d.day);
        return h;
    }
};
