#include "QuorlCore/Practice/PracticeRecord.hpp"

#include <algorithm>

#include "QuorlCore/Practice/PracticeReview.hpp"

namespace quorl {

namespace {

struct Week {
    std::int64_t days = 0;
    LetterStats total;
};

/// The seven days ending on `end`: those with seconds are counted and their letters summed.
Week week(const std::map<Day, PracticeDay>& days, const Day& end, const Calendar& calendar) {
    Week result;
    for (std::int64_t back = 0; back < 7; ++back) {
        auto found = days.find(end.adding(-back, calendar));
        if (found == days.end() || found->second.seconds <= 0) continue;
        ++result.days;
        for (const auto& [letter, stats] : found->second.letters) result.total = result.total + stats;
    }
    return result;
}

/// The next date of the proleptic Gregorian calendar, by arithmetic alone.
Day civilNext(const Day& day) {
    const DateParts next = civilDate(daysSince1970(day.year, day.month, day.day) + 1);
    return {next.year, next.month, next.day};
}

std::optional<std::int64_t> speedOf(const Week& week) {
    if (week.total.timed <= 0) return std::nullopt;
    return PracticeReview::speed(week.total);
}

}  // namespace

PracticeRecord::PracticeRecord(const std::map<Day, PracticeDay>& days, const Day& today,
                               std::int64_t goalSeconds, const Calendar& calendar) {
    for (const auto& [day, practice] : days) bestWPM = std::max(bestWPM, practice.best);

    // Runs of met days: walking only the days that have an entry, in date
    // order, a met day continues the run when it is the calendar day after
    // the previous met day. This equals walking every date from the earliest
    // entry to today, without visiting the dates between entries.
    const std::int64_t goal = std::max<std::int64_t>(goalSeconds, 1);
    std::optional<Day> previous;
    std::int64_t run = 0;
    for (auto it = days.begin(); it != days.end() && it->first <= today; ++it) {
        const Day& day = it->first;
        if (Day::from(day.date(calendar), calendar) != day) continue;  // no such date: never walked
        if (it->second.seconds < goal) {
            previous.reset();
            run = 0;
            continue;
        }
        // The next calendar day is the next date, but where a zone skips a
        // whole day (the calendar then answers).
        const bool next = previous && (civilNext(*previous) == day || previous->adding(1, calendar) == day);
        run = next ? run + 1 : 1;
        previous = day;
        longestStreak = std::max(longestStreak, run);
    }

    const Week thisWeek = week(days, today, calendar);
    const Week lastWeek = week(days, today.adding(-7, calendar), calendar);
    daysThisWeek = thisWeek.days;
    weekWPM = speedOf(thisWeek);
    if (const auto last = speedOf(lastWeek); weekWPM && last) weekChange = *weekWPM - *last;
}

}  // namespace quorl
