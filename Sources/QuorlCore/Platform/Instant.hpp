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

    static Instant fromSecondsSince1970(double seconds);
    static Instant fromSecondsSince2001(double seconds);
    double secondsSince1970() const;
    double secondsSince2001() const;
    /// This instant moved by `seconds` (negative goes back).
    Instant adding(double seconds) const;
    /// Seconds from `other` to this instant.
    double secondsSince(const Instant& other) const;
};

}  // namespace quorl
