#include "QuorlCore/Platform/Calendar.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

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
    return a - floorDivide(a, b) * b;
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
    const date::time_zone* rules = nullptr;  // none: UTC, or the table below
    // A zone given by its offsets: `initial` before the first transition.
    bool tabled = false;
    seconds initial{0};
    std::vector<std::pair<date::sys_seconds, seconds>> table;

    // What a wall time is in the zone: held once, skipped by a jump of the
    // clocks (`first` the offset before it, `jump` the moment), or repeated
    // (`first` the earlier offset, `second` the later one).
    struct Wall {
        int kind = date::local_info::unique;
        seconds first{0};
        seconds second{0};
        date::sys_seconds jump{};
    };

    seconds offset(date::sys_seconds time) const {
        if (rules) return rules->get_info(time).offset;
        seconds result = initial;
        for (const auto& [at, next] : table) {
            if (at > time) break;
            result = next;
        }
        return result;
    }

    Wall wall(date::local_seconds time) const {
        if (rules) {
            const date::local_info info = rules->get_info(time);
            return {info.result, info.first.offset, info.second.offset, info.first.end};
        }
        seconds before = initial;
        for (const auto& [at, next] : table) {
            const date::local_seconds low{(at + std::min(before, next)).time_since_epoch()};
            const date::local_seconds high{(at + std::max(before, next)).time_since_epoch()};
            if (low <= time && time < high) {
                return {next > before ? date::local_info::nonexistent : date::local_info::ambiguous, before,
                        next, at};
            }
            before = next;
        }
        // Held once: the one offset that gives back this wall time.
        seconds chosen = initial;
        for (const auto& [at, next] : table) {
            if (offset(date::sys_seconds{time.time_since_epoch() - next}) == next) chosen = next;
        }
        if (offset(date::sys_seconds{time.time_since_epoch() - initial}) == initial) chosen = initial;
        return {date::local_info::unique, chosen, chosen, {}};
    }

    LocalTime local(Instant instant) const {
        const std::int64_t whole = floorDivide(instant.nanosecondsSince1970, nanosecondsPerSecond);
        const date::sys_seconds time{seconds{whole}};
        return {date::local_seconds{(time + offset(time)).time_since_epoch()},
                instant.nanosecondsSince1970 - whole * nanosecondsPerSecond};
    }

    // The instant of a wall time. A skipped time is moved later by the length
    // of the gap (or, with `nextExisting`, is the moment the clocks jump); a
    // repeated one is its earlier occurrence, unless `preferredOffset` names
    // the offset of the later one.
    std::optional<Instant> resolve(LocalTime time, std::optional<seconds> preferredOffset = {},
                                   SkippedTime skipped = SkippedTime::movedByGap) const {
        const auto wallTime = time.seconds.time_since_epoch();
        if (!rules && !tabled) return instantAt(date::sys_seconds{wallTime}, time.nanosecond);
        const Wall info = wall(time.seconds);
        if (info.kind == date::local_info::nonexistent && skipped == SkippedTime::nextExisting) {
            return instantAt(info.jump, 0);
        }
        seconds offset = info.first;
        if (info.kind == date::local_info::ambiguous && preferredOffset == info.second) offset = info.second;
        return instantAt(date::sys_seconds{wallTime - offset}, time.nanosecond);
    }
};

Calendar::Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

std::optional<Calendar> Calendar::inZone(std::string_view zoneName) {
    if (zoneName.empty()) return std::nullopt;
    try {
        const date::time_zone* rules = date::locate_zone(std::string(zoneName));
        return Calendar(std::make_shared<const Zone>(Zone{rules->name(), rules, false, seconds{0}, {}}));
    } catch (const std::exception&) {
        return std::nullopt;  // unknown zone, or no zone database at all
    }
}

Calendar Calendar::withTransitions(std::string name, std::int64_t initialOffsetSeconds,
                                   std::vector<ZoneTransition> transitions) {
    Zone zone{std::move(name), nullptr, true, seconds{initialOffsetSeconds}, {}};
    std::sort(transitions.begin(), transitions.end(),
              [](const ZoneTransition& a, const ZoneTransition& b) { return a.at < b.at; });
    for (const ZoneTransition& transition : transitions) {
        const seconds at{floorDivide(transition.at.nanosecondsSince1970, nanosecondsPerSecond)};
        zone.table.emplace_back(date::sys_seconds{at}, seconds{transition.offsetSeconds});
    }
    return Calendar(std::make_shared<const Zone>(std::move(zone)));
}

Calendar Calendar::utc() {
    static const auto zone = std::make_shared<const Zone>(Zone{"UTC", nullptr, false, seconds{0}, {}});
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
            return Calendar(std::make_shared<const Zone>(Zone{rules->name(), rules, false, seconds{0}, {}}));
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
    // Midnight skipped: the day begins when the clocks jump.
    return zone_->resolve({midnight, 0}, std::nullopt, SkippedTime::nextExisting);
}

std::optional<Instant> Calendar::instant(const DateParts& parts, SkippedTime skipped) const {
    const auto localDay = civilDay(parts.year, parts.month, parts.day);
    constexpr std::int64_t limit = dayLimit * secondsPerDay;
    if (!localDay || parts.hour < -limit / 3600 || parts.hour > limit / 3600 || parts.minute < -limit / 60 ||
        parts.minute > limit / 60 || parts.second < -limit || parts.second > limit) {
        return std::nullopt;
    }
    const seconds clock{parts.hour * 3600 + parts.minute * 60 + parts.second +
                        floorDivide(parts.nanosecond, nanosecondsPerSecond)};
    return zone_->resolve(
        {date::local_seconds{*localDay} + clock, floorModulo(parts.nanosecond, nanosecondsPerSecond)},
        std::nullopt, skipped);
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
