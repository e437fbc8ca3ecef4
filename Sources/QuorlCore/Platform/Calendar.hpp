#pragma once
// The Gregorian calendar in one time zone, following the system's zone rules
// (the zoneinfo database), and the clock the library reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

/// The local date and time of an instant in a calendar.
struct DateParts {
    std::int64_t year = 0;
    std::int64_t month = 0;    ///< 1-12
    std::int64_t day = 0;      ///< 1-31
    std::int64_t hour = 0;     ///< 0-23
    std::int64_t minute = 0;   ///< 0-59
    std::int64_t second = 0;   ///< 0-59
    std::int64_t weekday = 0;  ///< 1 = Sunday ... 7 = Saturday
    std::int64_t nanosecond = 0;
    auto operator<=>(const DateParts&) const = default;
};

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar; months
/// and days out of range carry (2023-02-31 is 2023-03-03, month 0 is December
/// of the year before). Years beyond 2^40, months beyond 2^44 and days beyond
/// 2^50 either way are held there, so that any fields give a result without
/// overflow.
std::int64_t daysSince1970(std::int64_t year, std::int64_t month, std::int64_t day);

/// The number of days, 28 to 31, of `month` (1-12) in `year` of the
/// proleptic Gregorian calendar.
std::int64_t daysInMonth(std::int64_t year, std::int64_t month);

/// The proleptic Gregorian date `days` days after 1970-01-01 with its
/// weekday; the time fields are 0. `days` is held to 2^60 either way.
DateParts civilDate(std::int64_t days);

/// A change of a zone's offset from UTC, in force from `at` on.
struct ZoneTransition {
    Instant at;
    std::int64_t offsetSeconds = 0;
};

/// How a local time that the clocks skip becomes an instant.
enum class SkippedTime {
    movedByGap,    ///< later by the length of the skip: 02:30 in a gap from 02:00 to 03:00 is 03:30
    nextExisting,  ///< the first time after the skip: the moment the clocks jump (03:00)
};

/// The Gregorian calendar in one time zone. Cheap to copy (the zone is
/// shared), immutable, and safe to use from several threads at once. After
/// the last transition the system's zone file lists, the file's rule for the
/// later years applies (summer time goes on beyond 2037).
class Calendar {
public:
    /// The Gregorian calendar in the IANA zone `zoneName`, or none when the
    /// system does not know that zone.
    static std::optional<Calendar> inZone(std::string_view zoneName);
    /// The Gregorian calendar in UTC.
    static Calendar utc();
    /// The Gregorian calendar in a zone given by its offsets (for zones that
    /// the system does not know, and for tests): `initialOffsetSeconds` before
    /// the first transition, then each transition's offset from its instant
    /// on (whole seconds; the transitions may come in any order).
    static Calendar withTransitions(std::string name, std::int64_t initialOffsetSeconds,
                                    std::vector<ZoneTransition> transitions);
    /// The user's current calendar: Gregorian in the system time zone
    /// ($TZ read through `environment`, with or without a leading ":", then
    /// /etc/localtime; UTC when neither names a zone).
    static Calendar current(const Environment& environment = Environment::real());

    /// The IANA name of the calendar's zone ("UTC" for UTC).
    const std::string& timeZoneName() const;

    /// The local date and time of `instant`.
    DateParts components(Instant instant) const;

    /// The instant at which the given local day begins: its midnight, or the
    /// first valid moment when midnight is skipped, or the first of two
    /// midnights. Out-of-range months and days carry into the next ones
    /// (February 31 is March 3 or 2). None only for dates outside the range
    /// of `Instant`.
    std::optional<Instant> startOfDay(std::int64_t year, std::int64_t month, std::int64_t day) const;

    /// The instant for the given local date and time (`weekday` is ignored).
    /// Out-of-range fields carry as in `startOfDay`. A time that the clocks
    /// skip is resolved as `skipped` says (by default moved later by the
    /// length of the skip: 02:30 in a gap from 02:00 to 03:00 is 03:30); a
    /// time that occurs twice is its first occurrence. None outside the range
    /// of `Instant`.
    std::optional<Instant> instant(const DateParts& parts,
                                   SkippedTime skipped = SkippedTime::movedByGap) const;

    /// `instant` moved by whole days (negative goes back), keeping the local
    /// wall time. A wall time the target day skips is resolved as `instant`
    /// resolves it; one it has twice keeps the offset of `instant` when it
    /// can, else takes the first. None outside the range of `Instant`.
    std::optional<Instant> addingDays(Instant instant, std::int64_t days) const;

    /// The offset of local time from UTC at `instant`, in seconds.
    std::int64_t utcOffsetSeconds(Instant instant) const;

    /// How many of the local days `firstDay` through `lastDay` (as counted by
    /// `daysSince1970`, both ends included) the zone's clocks skip entirely,
    /// as Samoa skipped 2011-12-30 when it moved across the date line. 0 when
    /// `lastDay` comes before `firstDay`.
    std::int64_t skippedDays(std::int64_t firstDay, std::int64_t lastDay) const;

private:
    struct Zone;
    explicit Calendar(std::shared_ptr<const Zone> zone);
    std::shared_ptr<const Zone> zone_;
};

/// Where the library reads the current time; tests hand in a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    /// The system clock.
    static const Clock& system();
};

/// A clock that always reads the instant it was given.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Instant instant) : instant_(instant) {}
    Instant now() const override { return instant_; }
    void set(Instant instant) { instant_ = instant; }

private:
    Instant instant_;
};

}  // namespace quorl
