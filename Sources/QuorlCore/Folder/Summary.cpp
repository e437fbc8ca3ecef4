#include "QuorlCore/Folder/Summary.hpp"

#include <algorithm>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

void Summary::add(const Day& day, const DayFile& file) {
    const Tally& tally = file.tally;
    const auto hours = tally.byHour();
    std::int64_t dayTotal = 0;
    for (std::size_t h = 0; h < Tally::hours; ++h) {
        dayTotal = addSaturating(dayTotal, hours[h]);
        byHour[h] = addSaturating(byHour[h], hours[h]);
        mouse[h] = mouse[h] + tally.mouse()[h];
        for (const auto& [keyCode, count] : tally.keys()[h]) {
            auto& cell = byKey[keyCode];
            cell = addSaturating(cell, count);
        }
        for (const auto& [chord, count] : tally.chords()[h]) {
            auto& cell = byChord[chord];
            cell = addSaturating(cell, count);
        }
    }
    keystrokes = addSaturating(keystrokes, dayTotal);
    activeHours = addSaturating(activeHours, tally.activeHours());
    peakPerMinute = std::max(peakPerMinute, file.peakPerMinute);
    byDay.push_back(DayRow{day, dayTotal});
}

std::int64_t Summary::averagePerActiveHour() const {
    return activeHours == 0 ? 0 : keystrokes / activeHours;
}

std::int64_t Summary::clicks() const {
    return mouseTotal().allClicks();
}

double Summary::movedMetres() const {
    return static_cast<double>(mouseTotal().moved) * Tally::metresPerPoint;
}

std::optional<std::int64_t> Summary::keyboardShare() const {
    const std::int64_t clickCount = clicks();
    const std::int64_t total = addSaturating(keystrokes, clickCount);
    if (total == 0) return std::nullopt;
    return roundToInteger(static_cast<double>(keystrokes) / static_cast<double>(total) * 100.0);
}

Tally::MouseHour Summary::mouseTotal() const {
    Tally::MouseHour total;
    for (const auto& hour : mouse) total = total + hour;
    return total;
}

std::array<std::int64_t, Tally::hours> Summary::clicksByHour() const {
    std::array<std::int64_t, Tally::hours> result{};
    for (std::size_t h = 0; h < Tally::hours; ++h) result[h] = mouse[h].allClicks();
    return result;
}

Summary Store::summary(std::int64_t days, const Day& endingOn) const {
    Summary result;
    if (days <= 0) return result;
    const std::vector<Store> folded = parts();
    const Calendar counting = calendar();
    for (std::int64_t offset = days - 1; offset >= 0; --offset) {
        const Day day = endingOn.adding(-offset, counting);
        result.add(day, fold(folded, day));
    }
    return result;
}

}  // namespace quorl
