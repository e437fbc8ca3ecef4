#include "QuorlCore/Platform/Calendar.hpp"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <utility>

#include <date/tz.h>

namespace quorl {

namespace {

using std::chrono::seconds;
using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t secondsPerDay = 86'400;
// Far beyond the instants' range (about 1677 to 2262), yet safe for the date arithmetic.
constexpr std::int64_t yearLimit = 30'000;
constexpr std::int64_t dayLimit = 2 * yearLimit * 366;

// A local wall time: whole seconds since the local 1970-01-01 00:00, and the nanoseconds within.
struct LocalTime {
    date::local_seconds seconds;
    std::int64_t nanosecond = 0;
};

std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::int64_t floorModulo(std::int64_t a, std::int64_t b) {
    // From the remainder, not from floorDivide(a, b) * b, which overflows at
    // the ends of the range.
    const std::int64_t remainder = a % b;
    return remainder != 0 && ((remainder < 0) != (b < 0)) ? remainder + b : remainder;
}

// The local day of a year, month and day, carrying out-of-range months and days.
std::optional<date::local_days> civilDay(std::int64_t year, std::int64_t month, std::int64_t day) {
    if (year < -yearLimit || year > yearLimit || month < -12 * yearLimit || month > 12 * yearLimit ||
        day < -dayLimit || day > dayLimit) {
        return std::nullopt;
    }
    const std::int64_t carriedYear = year + floorDivide(month - 1, 12);
    if (carriedYear < -yearLimit || carriedYear > yearLimit) return std::nullopt;
    const auto carriedMonth = static_cast<unsigned>(floorModulo(month - 1, 12) + 1);
    const date::year_month_day first{date::year{static_cast<int>(carriedYear)}, date::month{carriedMonth},
                                     date::day{1}};
    return date::local_days{first} + date::days{day - 1};
}

// The instant `seconds` (plus `nanosecond`) after 1970 UTC, or none outside the range.
std::optional<Instant> instantAt(date::sys_seconds time, std::int64_t nanosecond) {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(time.time_since_epoch().count(), nanosecondsPerSecond, &result) ||
        __builtin_add_overflow(result, nanosecond, &result)) {
        return std::nullopt;
    }
    return Instant{result};
}

}  // namespace

struct Calendar::Zone {
    std::string name;
    const date::time_zone* rules = nullptr;  // none: UTC without a zone database

    seconds offset(date::sys_seconds time) const { return rules ? rules->get_info(time).offset : seconds{0}; }

    LocalTime local(Instant instant) const {
        const std::int64_t whole = floorDivide(instant.nanosecondsSince1970, nanosecondsPerSecond);
        const date::sys_seconds time{seconds{whole}};
        return {date::local_seconds{(time + offset(time)).time_since_epoch()},
                floorModulo(instant.nanosecondsSince1970, nanosecondsPerSecond)};
    }

    // The instant of a wall time. A skipped time is moved later by the length
    // of the gap; a repeated one is its earlier occurrence, unless
    // `preferredOffset` names the offset of the later one.
    std::optional<Instant> resolve(LocalTime time, std::optional<seconds> preferredOffset = {}) const {
        const auto wall = time.seconds.time_since_epoch();
        if (!rules) return instantAt(date::sys_seconds{wall}, time.nanosecond);
        const date::local_info info = rules->get_info(time.seconds);
        seconds offset = info.first.offset;
        if (info.result == date::local_info::ambiguous && preferredOffset == info.second.offset) {
            offset = info.second.offset;
        }
        return instantAt(date::sys_seconds{wall - offset}, time.nanosecond);
    }
};

Calendar::Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

std::optional<Calendar> Calendar::inZone(std::string_view zoneName) {
    if (zoneName.empty()) return std::nullopt;
    try {
        const date::time_zone* rules = date::locate_zone(std::string(zoneName));
        return Calendar(std::make_shared<const Zone>(Zone{rules->name(), rules}));
    } catch (const std::exception&) {
        return std::nullopt;  // unknown zone, or no zone database at all
    }
}

Calendar Calendar::utc() {
    static const auto zone = std::make_shared<const Zone>(Zone{"UTC", nullptr});
    return Calendar(zone);
}

Calendar Calendar::current() {
    if (const char* variable = std::getenv("TZ"); variable != nullptr) {
        std::string_view name = variable;
        if (name.starts_with(':')) name.remove_prefix(1);
        if (auto calendar = inZone(name)) return *std::move(calendar);
    }
    try {
        if (const date::time_zone* rules = date::current_zone()) {
            return Calendar(std::make_shared<const Zone>(Zone{rules->name(), rules}));
        }
    } catch (const std::exception&) {
        // No readable /etc/localtime: fall back to UTC.
    }
    return utc();
}

const std::string& Calendar::timeZoneName() const {
    return zone_->name;
}

DateParts Calendar::components(Instant instant) const {
    const LocalTime local = zone_->local(instant);
    const auto day = date::floor<date::days>(local.seconds);
    const date::year_month_day date{day};
    const date::hh_mm_ss<seconds> time{local.seconds - day};
    return DateParts{
        .year = static_cast<int>(date.year()),
        .month = static_cast<unsigned>(date.month()),
        .day = static_cast<unsigned>(date.day()),
        .hour = time.hours().count(),
        .minute = time.minutes().count(),
        .second = time.seconds().count(),
        .weekday = date::weekday{day}.c_encoding() + 1,
        .nanosecond = local.nanosecond,
    };
}

std::optional<Instant> Calendar::startOfDay(std::int64_t year, std::int64_t month, std::int64_t day) const {
    const auto localDay = civilDay(year, month, day);
    if (!localDay) return std::nullopt;
    const date::local_seconds midnight{*localDay};
    if (zone_->rules) {
        const date::local_info info = zone_->rules->get_info(midnight);
        // Midnight skipped: the day begins when the clocks jump.
        if (info.result == date::local_info::nonexistent) return instantAt(info.second.begin, 0);
    }
    return zone_->resolve({midnight, 0});
}

std::optional<Instant> Calendar::instant(const DateParts& parts) const {
    const auto localDay = civilDay(parts.year, parts.month, parts.day);
    constexpr std::int64_t limit = dayLimit * secondsPerDay;
    if (!localDay || parts.hour < -limit / 3600 || parts.hour > limit / 3600 || parts.minute < -limit / 60 ||
        parts.minute > limit / 60 || parts.second < -limit || parts.second > limit) {
        return std::nullopt;
    }
    const seconds clock{parts.hour * 3600 + parts.minute * 60 + parts.second +
                        floorDivide(parts.nanosecond, nanosecondsPerSecond)};
    return zone_->resolve(
        {date::local_seconds{*localDay} + clock, floorModulo(parts.nanosecond, nanosecondsPerSecond)});
}

std::optional<Instant> Calendar::addingDays(Instant instant, std::int64_t days) const {
    if (days < -dayLimit || days > dayLimit) return std::nullopt;
    LocalTime local = zone_->local(instant);
    const auto sourceOffset = zone_->offset(
        date::sys_seconds{seconds{floorDivide(instant.nanosecondsSince1970, nanosecondsPerSecond)}});
    local.seconds += seconds{days * secondsPerDay};
    return zone_->resolve(local, sourceOffset);
}

std::int64_t Calendar::utcOffsetSeconds(Instant instant) const {
    return zone_
        ->offset(date::sys_seconds{seconds{floorDivide(instant.nanosecondsSince1970, nanosecondsPerSecond)}})
        .count();
}

namespace {

class SystemClock final : public Clock {
public:
    Instant now() const override {
        const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
        return Instant{std::chrono::duration_cast<Nanoseconds>(since1970).count()};
    }
};

}  // namespace

const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

}  // namespace quorl
