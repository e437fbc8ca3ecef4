#pragma once
// Practice reminders: the settings of the feature and when the reminders of
// the coming days fall.

#include <cstdint>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Instant.hpp"
#include "QuorlCore/Practice/PracticeRules.hpp"

namespace quorl {

struct PracticeReminder {
    /// The settings key of reminders on or off.
    static constexpr std::string_view enabledKey = "practice.remind";
    /// The settings key of the number of reminders a day.
    static constexpr std::string_view countKey = "practice.remind.count";
    static constexpr std::int64_t usualCount = 3;
    /// The numbers of reminders a day offered.
    static constexpr ClosedRange counts{1, 6};
    /// The earliest and the latest reminder, in minutes after midnight (09:30 and 19:30).
    static constexpr std::int64_t first = 570;
    static constexpr std::int64_t last = 1170;

    /// The reminder times of one day in minutes after midnight, ascending:
    /// 14:30 alone for fewer than 2, else min(count, 6) times spread evenly
    /// from `first` to `last` (integer division).
    static std::vector<std::int64_t> minutes(std::int64_t count);

    /// The reminders of max(`days`, 1) days from today (today left out when
    /// `todayDone`), each day's `minutes(count)` on the wall clock of
    /// `calendar`, that fall strictly after `now`, in the order formed. A time
    /// the clocks skip falls at the moment they jump; a time they repeat falls
    /// at its first occurrence; a day or time the calendar cannot form is left out.
    static std::vector<Instant> plan(Instant now, std::int64_t count, bool todayDone, std::int64_t days,
                                     const Calendar& calendar);
};

}  // namespace quorl
