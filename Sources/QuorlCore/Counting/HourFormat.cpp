#include "QuorlCore/Counting/HourFormat.hpp"

#include <algorithm>
#include <cstdio>

namespace quorl::HourFormat {

bool twelveHour(const Locale& locale) {
    auto pattern = locale.hourPattern();
    return pattern && pattern->find('a') != std::string::npos;
}

std::string label(std::int64_t hour, std::int64_t minute, bool twelveHour, const Locale& language) {
    const std::int64_t h = ((hour % 24) + 24) % 24;
    const std::int64_t m = std::clamp<std::int64_t>(minute, 0, 59);
    char buffer[16];
    if (!twelveHour) {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", static_cast<int>(h), static_cast<int>(m));
        return buffer;
    }
    const std::int64_t shown = h % 12 == 0 ? 12 : h % 12;
    if (m == 0) {
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(shown));
    } else {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", static_cast<int>(shown), static_cast<int>(m));
    }
    return std::string(buffer) + " " + (h > 11 ? language.pmSymbol() : language.amSymbol());
}

}  // namespace quorl::HourFormat
