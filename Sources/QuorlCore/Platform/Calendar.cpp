#include "QuorlCore/Platform/Calendar.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <date/tz.h>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/PosixTimeZone.hpp"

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

// Where the system keeps its zone files (the zone database reads them there too).
constexpr std::string_view zoneFolder = "/usr/share/zoneinfo/";
/// The largest zone file that is read: 1 MiB, where the largest the
/// database ships takes a few kilobytes.
constexpr std::size_t maximumZoneFileBytes = std::size_t{1} << 20;

}  // namespace

struct Calendar::Zone {
    Zone(std::string zoneName, const date::time_zone* zoneRules)
        : name(std::move(zoneName)), rules(zoneRules) {
        if (!rules) return;
        loadTail();
        findSkippedDays();
    }

    // A zone given by its offsets: `initial` before the first transition.
    Zone(std::string zoneName, seconds initialOffset,
         std::vector<std::pair<date::sys_seconds, seconds>> changes)
        : name(std::move(zoneName)), tabled(true), initial(initialOffset), table(std::move(changes)) {
        seconds before = initial;
        for (const auto& [at, next] : table) {
            addSkippedDays(at.time_since_epoch().count(), before, next);
            before = next;
        }
    }

    std::string name;
    const date::time_zone* rules = nullptr;  // none: UTC without a zone database, or the table below
    bool tabled = false;
    seconds initial{0};
    std::vector<std::pair<date::sys_seconds, seconds>> table;
    // The zone file's rule for the instants from `tailBegin` on, its last transition.
    std::optional<PosixTimeZone> tail;
    date::sys_seconds tailBegin = date::sys_seconds::max();
    // The local days (days since 1970) that the clocks skip, in order.
    std::vector<std::int64_t> skipped;

    seconds offset(date::sys_seconds time) const {
        if (tabled) {
            seconds result = initial;
            for (const auto& [at, next] : table) {
                if (at > time) break;
                result = next;
            }
            return result;
        }
        if (!rules) return seconds{0};
        if (tail && time >= tailBegin) return seconds{tail->offsetAt(time.time_since_epoch().count())};
        return rules->get_info(time).offset;
    }

    LocalTime local(Instant instant) const {
        const std::int64_t whole = floorDivide(instant.nanosecondsSince1970, nanosecondsPerSecond);
        const date::sys_seconds time{seconds{whole}};
        // The remainder without whole × 10^9, which overflows for the earliest instants.
        const std::int64_t remainder = instant.nanosecondsSince1970 % nanosecondsPerSecond;
        return {date::local_seconds{(time + offset(time)).time_since_epoch()},
                remainder < 0 ? remainder + nanosecondsPerSecond : remainder};
    }

    // How a local time maps to instants: once, never (in a gap, whose end is
    // `second.begin`) or twice (`first` the earlier).
    date::local_info localInfo(date::local_seconds time) const {
        const date::sys_seconds asUTC{time.time_since_epoch()};
        if (tabled) return tabledInfo(asUTC);
        if (!tail || asUTC - date::days{3} < tailBegin) return rules->get_info(time);
        // Past the last transition: the offsets a day before and a day after,
        // each checked against the instant it gives.
        const seconds before = offset(asUTC - date::days{1});
        const seconds after = offset(asUTC + date::days{1});
        const bool beforeHolds = offset(asUTC - before) == before;
        const bool afterHolds = before != after && offset(asUTC - after) == after;
        date::local_info info{};
        info.result = date::local_info::unique;
        info.first.offset = beforeHolds || !afterHolds ? before : after;
        if (beforeHolds && afterHolds) {
            info.result = date::local_info::ambiguous;
            info.second.offset = after;
        } else if (!beforeHolds && !afterHolds && before != after) {
            info.result = date::local_info::nonexistent;
            info.second.offset = after;
            const auto change = tail->changeAtOrBefore((asUTC - before).time_since_epoch().count());
            info.second.begin = date::sys_seconds{seconds{change.value_or(0)}};
        }
        return info;
    }

    // The instant of a wall time. A skipped time is moved later by the length
    // of the gap (or, with `nextExisting`, is the moment the clocks jump); a
    // repeated one is its earlier occurrence, unless `preferredOffset` names
    // the offset of the later one.
    std::optional<Instant> resolve(LocalTime time, std::optional<seconds> preferredOffset = {},
                                   SkippedTime skippedTime = SkippedTime::movedByGap) const {
        const auto wall = time.seconds.time_since_epoch();
        if (!rules && !tabled) return instantAt(date::sys_seconds{wall}, time.nanosecond);
        const date::local_info info = localInfo(time.seconds);
        if (info.result == date::local_info::nonexistent && skippedTime == SkippedTime::nextExisting) {
            return instantAt(info.second.begin, 0);
        }
        seconds offset = info.first.offset;
        if (info.result == date::local_info::ambiguous && preferredOffset == info.second.offset) {
            offset = info.second.offset;
        }
        return instantAt(date::sys_seconds{wall - offset}, time.nanosecond);
    }

    // One zone object for each zone the process uses: its zone file is read once.
    static std::shared_ptr<const Zone> shared(const date::time_zone* rules) {
        static std::mutex mutex;
        static std::map<std::string, std::shared_ptr<const Zone>, std::less<>> zones;
        std::lock_guard lock(mutex);
        auto found = zones.find(rules->name());
        if (found == zones.end()) {
            found = zones.emplace(rules->name(), std::make_shared<const Zone>(rules->name(), rules)).first;
        }
        return found->second;
    }

private:
    // How a wall time (given as if it were UTC) maps to instants in a tabled zone.
    date::local_info tabledInfo(date::sys_seconds wall) const {
        date::local_info info{};
        info.result = date::local_info::unique;
        seconds before = initial;
        for (const auto& [at, next] : table) {
            if (at + std::min(before, next) <= wall && wall < at + std::max(before, next)) {
                info.result = next > before ? date::local_info::nonexistent : date::local_info::ambiguous;
                info.first.offset = before;
                info.second.offset = next;
                info.second.begin = at;
                return info;
            }
            before = next;
        }
        // Held once: the one offset that gives back this wall time.
        info.first.offset = initial;
        if (offset(wall - initial) == initial) return info;
        for (const auto& [at, next] : table) {
            if (offset(wall - next) == next) {
                info.first.offset = next;
                break;
            }
        }
        return info;
    }

    // The local days wholly inside a jump of the clocks at `at` from `before` to `after`.
    void addSkippedDays(std::int64_t at, seconds before, seconds after) {
        const std::int64_t first = -floorDivide(-(at + before.count()), secondsPerDay);
        const std::int64_t end = floorDivide(at + after.count(), secondsPerDay);
        for (std::int64_t day = first; day < end; ++day) skipped.push_back(day);
    }

    void loadTail() {
        try {
            const std::string bytes =
                FileSystem::real().readBytes(std::string(zoneFolder) + rules->name(), maximumZoneFileBytes);
            auto found = PosixTimeZone::fromZoneFile(bytes);
            if (!found) return;
            const date::sys_seconds begin{seconds{found->lastTransition.value_or(-(std::int64_t{1} << 40))}};
            // The rule must agree with the zone database where it takes over.
            if (seconds{found->rule.offsetAt(begin.time_since_epoch().count())} !=
                rules->get_info(begin).offset)
                return;
            tail = found->rule;
            tailBegin = begin;
        } catch (const std::exception&) {
            // No zone file to read: the zone database's rules alone.
        }
    }

    // A transition that moves the clocks ahead by a day or more skips the
    // local days wholly inside the gap. The rules for the years after the
    // last transition never move the clocks that far.
    void findSkippedDays() {
        date::sys_info info = rules->get_info(date::sys_days{date::year{1600} / 1 / 1});
        for (int transitions = 0; transitions < 100'000 && info.end < tailBegin &&
                                  info.end < date::sys_days{date::year{2500} / 1 / 1};
             ++transitions) {
            const date::sys_info next = rules->get_info(info.end);
            addSkippedDays(info.end.time_since_epoch().count(), info.offset, next.offset);
            info = next;
        }
    }
};

std::int64_t daysSince1970(std::int64_t year, std::int64_t month, std::int64_t day) {
    constexpr std::int64_t yearBound = std::int64_t{1} << 40, monthBound = std::int64_t{1} << 44,
                           dayBound = std::int64_t{1} << 50;
    std::int64_t y = std::clamp(year, -yearBound, yearBound);
    const std::int64_t m = std::clamp(month, -monthBound, monthBound);
    y += floorDivide(m - 1, 12);
    const std::int64_t carriedMonth = floorModulo(m - 1, 12) + 1;
    // Days from 1970-01-01 to the first of the month, counted in eras of 400
    // years from a year that starts in March.
    y -= carriedMonth <= 2 ? 1 : 0;
    const std::int64_t era = floorDivide(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (carriedMonth > 2 ? carriedMonth - 3 : carriedMonth + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + std::clamp(day, -dayBound, dayBound) - 1;
}

std::int64_t daysInMonth(std::int64_t year, std::int64_t month) {
    assert(month >= 1 && month <= 12);
    static constexpr std::int64_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
}

DateParts civilDate(std::int64_t days) {
    constexpr std::int64_t bound = std::int64_t{1} << 60;
    const std::int64_t z = std::clamp(days, -bound, bound) + 719468;
    const std::int64_t era = floorDivide(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return DateParts{
        .year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0),
        .month = month,
        .day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1,
        .weekday = floorModulo(z - 719468 + 4, 7) + 1,  // 1970-01-01 was a Thursday
    };
}

Calendar::Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

std::optional<Calendar> Calendar::inZone(std::string_view zoneName) {
    if (zoneName.empty()) return std::nullopt;
    try {
        return Calendar(Zone::shared(date::locate_zone(std::string(zoneName))));
    } catch (const std::exception&) {
        return std::nullopt;  // unknown zone, or no zone database at all
    }
}

Calendar Calendar::withTransitions(std::string name, std::int64_t initialOffsetSeconds,
                                   std::vector<ZoneTransition> transitions) {
    std::sort(transitions.begin(), transitions.end(),
              [](const ZoneTransition& a, const ZoneTransition& b) { return a.at < b.at; });
    std::vector<std::pair<date::sys_seconds, seconds>> table;
    for (const ZoneTransition& transition : transitions) {
        const seconds at{floorDivide(transition.at.nanosecondsSince1970, nanosecondsPerSecond)};
        table.emplace_back(date::sys_seconds{at}, seconds{transition.offsetSeconds});
    }
    return Calendar(
        std::make_shared<const Zone>(std::move(name), seconds{initialOffsetSeconds}, std::move(table)));
}

Calendar Calendar::utc() {
    static const auto zone = std::make_shared<const Zone>("UTC", nullptr);
    return Calendar(zone);
}

Calendar Calendar::current(const Environment& environment) {
    if (const auto variable = environment.variable("TZ")) {
        std::string_view name = *variable;
        if (name.starts_with(':')) name.remove_prefix(1);
        if (auto calendar = inZone(name)) return *std::move(calendar);
    }
    try {
        if (const date::time_zone* rules = date::current_zone()) return Calendar(Zone::shared(rules));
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

std::int64_t Calendar::skippedDays(std::int64_t firstDay, std::int64_t lastDay) const {
    if (lastDay < firstDay) return 0;
    const auto& days = zone_->skipped;
    return std::upper_bound(days.begin(), days.end(), lastDay) -
           std::lower_bound(days.begin(), days.end(), firstDay);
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
