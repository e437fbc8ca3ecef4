#pragma once
// The rule a zone file carries for the times after its last listed
// transition: a POSIX TZ string such as "CET-1CEST,M3.5.0,M10.5.0/3", which
// gives the standard offset, the daylight-saving offset and the yearly days
// on which the clocks change.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorl {

class PosixTimeZone {
public:
    /// Parses a POSIX TZ string with the extensions zone files use: names
    /// written in "<...>", rule times from -167 to 167 hours. A zone with
    /// daylight saving time must name the days of its changes ("EST5EDT"
    /// alone is refused, as its days would be a guess). None for any text
    /// that is not such a rule. Never throws.
    static std::optional<PosixTimeZone> parse(std::string_view text);

    /// The offset of local time from UTC, in seconds, at `secondsSince1970`.
    std::int64_t offsetAt(std::int64_t secondsSince1970) const;

    /// The latest change of offset at or before `secondsSince1970` (seconds
    /// since 1970); none for a zone without daylight saving time.
    std::optional<std::int64_t> changeAtOrBefore(std::int64_t secondsSince1970) const;

    /// The rule of a zone file (TZif, version 2 or later) and the file's last
    /// transition, from which on the rule applies. None when the file is not
    /// such a file or carries no rule. Never throws.
    struct ZoneFileTail;
    static std::optional<ZoneFileTail> fromZoneFile(std::string_view bytes);

private:
    // A day of the year on which the clocks change, and the local time of day
    // (seconds, possibly negative or past 24 hours) at which they do.
    struct Change {
        enum class Form { julianWithoutLeapDay, zeroBasedDay, monthWeekDay } form = Form::monthWeekDay;
        std::int64_t day = 0;  // Jn: 1-365; n: 0-365
        std::int64_t month = 0, week = 0, weekday = 0;
        std::int64_t time = 2 * 3600;
        // The instant of this change in `year`, while `offset` is in force.
        std::int64_t instant(std::int64_t year, std::int64_t offset) const;
    };

    template <class Visit>
    void eachChangeAround(std::int64_t secondsSince1970, Visit&& visit) const;

    std::int64_t standardOffset_ = 0;
    std::optional<std::int64_t> daylightOffset_;
    Change start_, end_;
};

struct PosixTimeZone::ZoneFileTail {
    std::optional<std::int64_t> lastTransition;  ///< seconds since 1970; none: the file lists none
    PosixTimeZone rule;
};

}  // namespace quorl
