#pragma once
// One point in time, the only instant type of the library.

#include <compare>
#include <cstdint>

namespace quorl {

/// A point in time with nanosecond precision, counted from 1970-01-01 00:00 UTC.
struct Instant {
    std::int64_t nanosecondsSince1970 = 0;

    auto operator<=>(const Instant&) const = default;

    static constexpr std::int64_t secondsFrom1970To2001 = 978307200;

    /// The instant `seconds` after 1970-01-01 00:00 UTC, to the nearest
    /// nanosecond. Values beyond the range (about 292 years either way)
    /// saturate at its ends; NaN gives 1970-01-01 00:00 UTC.
    static Instant fromSecondsSince1970(double seconds);
    /// The instant `seconds` after 2001-01-01 00:00 UTC, converted as above.
    static Instant fromSecondsSince2001(double seconds);
    /// Seconds from 1970-01-01 00:00 UTC to this instant.
    double secondsSince1970() const;
    /// Seconds from 2001-01-01 00:00 UTC to this instant.
    double secondsSince2001() const;
    /// This instant moved by `seconds` (negative goes back), saturating at the range's ends.
    Instant adding(double seconds) const;
    /// Seconds from `other` to this instant.
    double secondsSince(const Instant& other) const;
};

}  // namespace quorl
