// The summary tool: a period of days added up by the store, written as six or
// seven short lines for the model.

#include <algorithm>
#include <cmath>
#include <utility>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Keyboard/Chords.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

// The day an argument names, trimmed; a day past the end of its month (the
// reader takes any day up to 31) stands for the month's last day, so that a
// period never reaches into the next month.
std::optional<Day> parsedDay(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::optional<Day> day = Day::parse(text::trimmed(*value));
    if (day) day->day = std::min(day->day, daysInMonth(day->year, day->month));
    return day;
}

std::int64_t percent(std::int64_t part, std::int64_t whole) {
    if (whole == 0) return 0;
    return std::llround(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

template <class Item>
std::string joinedOrNone(const std::vector<Item>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += items[i];
    }
    return out;
}

}  // namespace

AssistantTools::Output AssistantTools::summary(const std::optional<std::string>& from,
                                               const std::optional<std::string>& to) const {
    if (!store_) return Output{"Unknown tool: summary", true, {}};
    const Calendar calendar = store_->calendar();
    const Day last = parsedDay(to).value_or(today_);
    const auto first = parsedDay(from).value_or(last.adding(-6, calendar));
    if (first > last) return Output{"\"from\" is after \"to\".", true, {}};

    std::int64_t count = 1;
    for (Day day = first; day < last && count <= summaryCap; ++count) day = day.adding(1, calendar);
    const bool cut = count > summaryCap;
    const std::int64_t days = std::min(count, summaryCap);
    const Day shown = last.adding(-(days - 1), calendar);
    const Summary sums = store_->summary(days, last);

    std::vector<const Summary::DayRow*> typing;
    for (const auto& row : sums.byDay)
        if (row.keystrokes >= 1) typing.push_back(&row);
    const std::int64_t perActiveHour = sums.activeHours == 0 ? 0 : sums.keystrokes / sums.activeHours;
    const std::int64_t metres = truncateToInteger(sums.movedMetres());

    std::vector<std::pair<std::uint16_t, std::int64_t>> keys(sums.byKey.begin(), sums.byKey.end());
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (keys.size() > 12) keys.resize(12);
    std::vector<std::string> keyTexts;
    for (const auto& [code, presses] : keys)
        keyTexts.push_back(Chords::name(code, legends_) + " " +
                           std::to_string(percent(presses, sums.keystrokes)) + "%");

    std::vector<std::pair<Tally::Chord, std::int64_t>> chords(sums.byChord.begin(), sums.byChord.end());
    std::stable_sort(chords.begin(), chords.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (chords.size() > 10) chords.resize(10);
    std::vector<std::string> chordTexts;
    for (const auto& [chord, presses] : chords)
        chordTexts.push_back(Chords::compact(Chords::keys(chord, legends_)) + " " + std::to_string(presses));

    std::string answer = "Period " + shown.description() + " to " + last.description() + ": " +
                         std::to_string(days) + " days, " + std::to_string(typing.size()) + " with typing" +
                         (cut ? " (cut to the last " + std::to_string(summaryCap) + ")" : std::string()) +
                         ".\n";
    answer += "Keystrokes " + std::to_string(sums.keystrokes) + "; active hours " +
              std::to_string(sums.activeHours) + "; per active hour " + std::to_string(perActiveHour) +
              "; busiest minute " + std::to_string(sums.peakPerMinute) + ".\n";
    answer += "Clicks " + std::to_string(sums.clicks()) + "; mouse moved " + std::to_string(metres) + " m";
    if (auto share = sums.keyboardShare()) answer += "; keyboard " + std::to_string(*share) + "% of the work";
    answer += ".\nBy hour of the day, 0 to 23:";
    for (std::size_t hour = 0; hour < sums.byHour.size(); ++hour)
        answer += " " + std::to_string(sums.byHour[hour]);
    answer += "\nMost pressed keys: " + joinedOrNone(keyTexts);
    answer += "\nMost used shortcuts: " + joinedOrNone(chordTexts);
    if (typing.size() <= 62) {
        answer += "\nPer day: ";
        for (std::size_t i = 0; i < typing.size(); ++i) {
            if (i > 0) answer += ", ";
            answer += typing[i]->day.description() + " " + std::to_string(typing[i]->keystrokes);
        }
    }
    return Output{std::move(answer), false, {}};
}

}  // namespace quorl
