#include "QuorlCore/Practice/PracticeReminder.hpp"

#include <algorithm>

namespace quorl {

std::vector<std::int64_t> PracticeReminder::minutes(std::int64_t count) {
    if (count < 2) return {870};
    const std::int64_t c = std::min<std::int64_t>(count, counts.upper);
    std::vector<std::int64_t> times;
    for (std::int64_t i = 0; i < c; ++i) times.push_back(first + (i * (last - first)) / (c - 1));
    return times;
}

std::vector<Instant> PracticeReminder::plan(Instant now, std::int64_t count, bool todayDone,
                                            std::int64_t days, const Calendar& calendar) {
    std::vector<Instant> dates;
    const DateParts today = calendar.components(now);
    const auto start = calendar.startOfDay(today.year, today.month, today.day);
    if (!start) return dates;
    const std::int64_t n = std::max<std::int64_t>(days, 1);
    const std::vector<std::int64_t> times = minutes(count);
    for (std::int64_t offset = 0; offset < n; ++offset) {
        if (offset == 0 && todayDone) continue;
        const auto day = calendar.addingDays(*start, offset);
        if (!day) break;  // past the calendar's range: so are all later days
        const DateParts date = calendar.components(*day);
        for (std::int64_t minute : times) {
            const DateParts wall{date.year, date.month, date.day, minute / 60, minute % 60, 0, 0, 0};
            const auto instant = calendar.instant(wall, SkippedTime::nextExisting);
            if (instant && *instant > now) dates.push_back(*instant);
        }
    }
    return dates;
}

}  // namespace quorl
