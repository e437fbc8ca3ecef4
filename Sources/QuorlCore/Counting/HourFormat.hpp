#pragma once
// The 12- or 24-hour clock of a locale and the hour labels written with it.

#include <cstdint>
#include <string>

#include "QuorlCore/Platform/Locale.hpp"

namespace quorl::HourFormat {

/// True when the locale's preferred hour pattern (the skeleton "j") holds the
/// day-period field "a"; a locale without such a pattern counts as 24-hour.
bool twelveHour(const Locale& locale);

/// The label of `hour` (taken modulo 24 into 0-23) and `minute` (held to
/// 0-59). On a 24-hour clock "%d:%02d" ("9:05", "0:00"); on a 12-hour clock
/// the hour 1-12, with ":%02d" of the minute unless it is 0, one space and
/// the AM or PM word of `language`'s Gregorian calendar ("12 AM", "9:30 AM").
std::string label(std::int64_t hour, std::int64_t minute, bool twelveHour, const Locale& language);

}  // namespace quorl::HourFormat
