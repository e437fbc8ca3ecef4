#include "QuorlCore/Practice/PracticeDay.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/DocumentWriter.hpp"
#include "QuorlCore/Counting/TextTable.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// The day's letters per layout: `byLayout`, or when that is empty and
/// `letters` is not, `letters` alone under the day's layout.
std::map<std::string, LetterTable> layoutGroups(const PracticeDay& day) {
    if (day.byLayout.empty() && !day.letters.empty()) return {{day.layout.value_or(""), day.letters}};
    return day.byLayout;
}

/// The keys of `map` in ascending order of their canonical composition's code points.
template <class Map>
std::vector<typename Map::const_iterator> canonicalOrder(const Map& map) {
    std::vector<std::pair<std::string, typename Map::const_iterator>> keyed;
    keyed.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it) keyed.emplace_back(text::normalizedNFC(it->first), it);
    // UTF-8 byte order is code-point order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<typename Map::const_iterator> result;
    result.reserve(keyed.size());
    for (auto& entry : keyed) result.push_back(entry.second);
    return result;
}

/// A count cell: a decimal integer of at least 0; none for anything else.
std::optional<std::int64_t> count(std::string_view cell) {
    auto value = parseInteger(cell);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

void mergeInto(LetterTable& into, const std::string& letter, const LetterStats& stats) {
    auto [it, inserted] = into.try_emplace(letter, stats);
    if (inserted) return;
    LetterStats& target = it->second;
    target.presses = addSaturating(target.presses, stats.presses);
    target.misses = addSaturating(target.misses, stats.misses);
    target.timed = addSaturating(target.timed, stats.timed);
    target.milliseconds = addSaturating(target.milliseconds, stats.milliseconds);
    target.days = std::max(target.days, stats.days);
}

}  // namespace

LetterTable PracticeDay::lettersOn(const std::optional<std::string>& layoutName) const {
    if (!layoutName) return letters;
    auto found = byLayout.find(*layoutName);
    return found == byLayout.end() ? LetterTable{} : found->second;
}

std::int64_t PracticeDay::bestOn(const std::optional<std::string>& layoutName) const {
    if (!layoutName) return best;
    auto found = bests.find(*layoutName);
    return found == bests.end() ? 0 : found->second;
}

void PracticeDay::add(const LetterTable& source, LetterTable& into) {
    for (const auto& [letter, stats] : source) mergeInto(into, letter, stats);
}

void PracticeDay::merge(const PracticeDay& other) {
    for (const auto& [name, table] : layoutGroups(other)) add(table, byLayout[name]);
    add(other.letters, letters);
    seconds = addSaturating(seconds, other.seconds);
    lessons = addSaturating(lessons, other.lessons);
    if (other.layout) layout = other.layout;
    std::map<std::string, std::int64_t> otherBests = other.bests;
    if (otherBests.empty() && other.best >= 1) otherBests.emplace(other.layout.value_or(""), other.best);
    for (const auto& [name, value] : otherBests) {
        auto [it, inserted] = bests.try_emplace(name, value);
        if (!inserted) it->second = std::max(it->second, value);
    }
    best = std::max(best, other.best);
}

std::string PracticeDay::text(FileFormat format, const Day& day) const {
    TextTable letterTable{{"letter", "layout", "presses", "misses", "timed", "ms"},
                          {Alignment::left, Alignment::left, Alignment::right, Alignment::right,
                           Alignment::right, Alignment::right},
                          {}};
    const auto groups = layoutGroups(*this);
    for (auto group : canonicalOrder(groups)) {
        const std::string name = group->first.empty() ? "-" : tableCell(group->first);
        for (auto entry : canonicalOrder(group->second)) {
            const LetterStats& s = entry->second;
            letterTable.rows.push_back({tableCell(entry->first), name, std::to_string(s.presses),
                                        std::to_string(s.misses), std::to_string(s.timed),
                                        std::to_string(s.milliseconds)});
        }
    }

    TextTable dayTable{{"key", "value"}, {Alignment::left, Alignment::left}, {}};
    dayTable.rows.push_back({"seconds", std::to_string(seconds)});
    dayTable.rows.push_back({"lessons", std::to_string(lessons)});
    if (layout) dayTable.rows.push_back({"layout", tableCell(*layout)});
    if (best >= 1) dayTable.rows.push_back({"best", std::to_string(best)});
    for (auto entry : canonicalOrder(bests)) {
        if (entry->second >= 1 && !entry->first.empty())
            dayTable.rows.push_back({tableCell("best:" + entry->first), std::to_string(entry->second)});
    }

    DocumentWriter document(format, "Practice " + day.description());
    document.section("Letters", letterTable);
    document.section("Day", dayTable);
    return std::move(document).finish();
}

PracticeDay PracticeDay::fromText(std::string_view document) {
    PracticeDay day;
    LetterTable legacy;
    enum class Section { other, letters, totals } section = Section::other;
    TextTable::scan(
        document,
        [&](std::string_view name) {
            section = name == "letters" ? Section::letters : name == "day" ? Section::totals : Section::other;
        },
        [&](std::span<const std::string_view> cells) {
            if (section == Section::letters) {
                if (cells.size() != 5 && cells.size() != 6) return;
                std::string letter = text::normalizedNFC(cells[0]);
                if (text::characterCount(letter) != 1) return;
                std::int64_t numbers[4] = {};
                for (std::size_t i = 0; i < 4; ++i) {
                    auto value = count(cells[cells.size() - 4 + i]);
                    if (!value) return;  // fewer than four numbers remain
                    numbers[i] = *value;
                }
                const LetterStats stats{numbers[0], numbers[1], numbers[2], numbers[3],
                                        numbers[0] > 0 ? 1 : 0};
                if (cells.size() == 6) {
                    std::string name(cells[1] == "-" ? std::string_view{} : cells[1]);
                    mergeInto(day.byLayout[name], letter, stats);
                } else {
                    mergeInto(legacy, letter, stats);
                }
                mergeInto(day.letters, letter, stats);
            } else if (section == Section::totals) {
                if (cells.size() != 2) return;
                const std::string_view key = cells[0];
                const std::string_view value = cells[1];
                if (key == "seconds") {
                    day.seconds = count(value).value_or(0);
                } else if (key == "lessons") {
                    day.lessons = count(value).value_or(0);
                } else if (key == "best") {
                    day.best = count(value).value_or(0);
                } else if (key == "layout") {
                    day.layout = std::string(value);
                } else if (key.starts_with("best:")) {
                    day.bests[std::string(key.substr(5))] = count(value).value_or(0);
                }
            }
        });
    if (!legacy.empty()) add(legacy, day.byLayout[day.layout.value_or("")]);
    if (day.bests.empty() && day.best >= 1) day.bests.emplace(day.layout.value_or(""), day.best);
    return day;
}

}  // namespace quorl
