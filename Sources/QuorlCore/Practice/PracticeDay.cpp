#include "QuorlCore/Practice/PracticeDay.hpp"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/DocumentWriter.hpp"
#include "QuorlCore/Counting/TextTable.hpp"
#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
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

/// True when every letter of `table` is in its canonical composition.
bool isCanonical(const LetterTable& table) {
    return std::all_of(table.begin(), table.end(),
                       [](const auto& entry) { return text::normalizedNFC(entry.first) == entry.first; });
}

/// Rekeys `table` by the canonical composition of its letters, merging letters that are canonically equal.
void canonicalize(LetterTable& table) {
    if (isCanonical(table)) return;
    LetterTable result;
    PracticeDay::add(table, result);
    table = std::move(result);
}

/// Rekeys `tables` by `PracticeDay::layoutKey` of their names, merging the
/// tables of names held alike, and each table by canonical letters.
void canonicalize(std::map<std::string, LetterTable>& tables) {
    const bool canonical = std::all_of(tables.begin(), tables.end(), [](const auto& entry) {
        return PracticeDay::layoutKey(entry.first) == entry.first && isCanonical(entry.second);
    });
    if (canonical) return;
    std::map<std::string, LetterTable> result;
    for (auto& [name, table] : tables) PracticeDay::add(table, result[PracticeDay::layoutKey(name)]);
    tables = std::move(result);
}

/// True for a key of the Day section that the reader takes for a value of
/// its own, or for its header.
bool isOwnKey(std::string_view key) {
    return key == "key" || key == "seconds" || key == "lessons" || key == "best" || key == "layout" ||
           key.starts_with("best:");
}

/// True when a table cell keeps `text` as it stands.
bool cellKeeps(std::string_view text) {
    return text::trimmed(tableCell(text)) == text;
}

/// The fewest bytes `table` takes written: every line is padded to the
/// widest cell of each column, so one wide cell widens every row.
std::size_t leastBytes(const TextTable& table) {
    std::vector<std::size_t> widths(table.header.size(), 3);
    for (const std::vector<std::string>& row : table.rows) {
        for (std::size_t column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = std::max(widths[column], text::characterCount(row[column]));
    }
    std::size_t line = 1;
    for (const std::size_t width : widths) line += width + 3;
    return line * table.rows.size();
}

/// `map`'s entry for `name`, else for its `layoutKey`; none when neither is there.
template <class Map>
const typename Map::mapped_type* layoutEntry(const Map& map, const std::string& name) {
    auto found = map.find(name);
    if (found == map.end()) found = map.find(PracticeDay::layoutKey(name));
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

LetterTable PracticeDay::lettersOn(const std::optional<std::string>& layoutName) const {
    if (!layoutName) return letters;
    const LetterTable* found = layoutEntry(byLayout, *layoutName);
    return found == nullptr ? LetterTable{} : *found;
}

std::int64_t PracticeDay::bestOn(const std::optional<std::string>& layoutName) const {
    if (!layoutName) return best;
    const std::int64_t* found = layoutEntry(bests, *layoutName);
    return found == nullptr ? 0 : *found;
}

void PracticeDay::add(const LetterTable& source, LetterTable& into) {
    for (const auto& [letter, stats] : source) mergeInto(into, text::normalizedNFC(letter), stats);
}

bool PracticeDay::canHold(std::string_view letter) {
    return text::characterCount(letter) == 1 && text::trimmed(tableCell(letter)) == letter;
}

std::string PracticeDay::layoutKey(std::string_view name) {
    return std::string(text::trimmed(tableCell(name)));
}

void PracticeDay::merge(const PracticeDay& other) {
    canonicalize(letters);
    canonicalize(byLayout);
    for (const auto& [name, table] : layoutGroups(other)) add(table, byLayout[layoutKey(name)]);
    add(other.letters, letters);
    seconds = addSaturating(seconds, other.seconds);
    lessons = addSaturating(lessons, other.lessons);
    if (other.layout) layout = layoutKey(*other.layout);
    std::map<std::string, std::int64_t> otherBests = other.bests;
    if (otherBests.empty() && other.best >= 1) otherBests.emplace(other.layout.value_or(""), other.best);
    std::map<std::string, std::int64_t> ownBests;
    for (const auto& [name, value] : bests) {
        auto [it, inserted] = ownBests.try_emplace(layoutKey(name), value);
        if (!inserted) it->second = std::max(it->second, value);
    }
    for (const auto& [name, value] : otherBests) {
        auto [it, inserted] = ownBests.try_emplace(layoutKey(name), value);
        if (!inserted) it->second = std::max(it->second, value);
    }
    bests = std::move(ownBests);
    best = std::max(best, other.best);
    for (const auto& [key, value] : other.otherMeta) otherMeta.try_emplace(key, value);
}

std::string PracticeDay::text(FileFormat format, const Day& day) const {
    TextTable letterTable{{"letter", "layout", "presses", "misses", "timed", "ms"},
                          {ColumnAlignment::left, ColumnAlignment::left, ColumnAlignment::right,
                           ColumnAlignment::right, ColumnAlignment::right, ColumnAlignment::right},
                          {}};
    std::map<std::string, LetterTable> groups = layoutGroups(*this);
    canonicalize(groups);
    for (auto group : canonicalOrder(groups)) {
        const std::string name = group->first.empty() ? "-" : group->first;
        // The letters are canonical: their byte order is their code-point order.
        for (const auto& [letter, s] : group->second) {
            if (!canHold(letter)) continue;
            letterTable.rows.push_back({letter, name, std::to_string(s.presses), std::to_string(s.misses),
                                        std::to_string(s.timed), std::to_string(s.milliseconds)});
        }
    }

    TextTable dayTable{{"key", "value"}, {ColumnAlignment::left, ColumnAlignment::left}, {}};
    dayTable.rows.push_back({"seconds", std::to_string(seconds)});
    dayTable.rows.push_back({"lessons", std::to_string(lessons)});
    if (layout) dayTable.rows.push_back({"layout", layoutKey(*layout)});
    if (best >= 1) dayTable.rows.push_back({"best", std::to_string(best)});
    for (auto entry : canonicalOrder(bests)) {
        const std::string name = layoutKey(entry->first);
        if (entry->second >= 1 && !name.empty())
            dayTable.rows.push_back({"best:" + name, std::to_string(entry->second)});
    }
    for (const auto& [key, value] : otherMeta) {
        if (!key.empty() && !isOwnKey(key) && cellKeeps(key) && cellKeeps(value))
            dayTable.rows.push_back({key, value});
    }

    // A day read from a file its readers read can still pad to far more:
    // one that could never be read again is refused before it is made.
    if (leastBytes(letterTable) + leastBytes(dayTable) > FileCopies::dataFileLimit)
        throw FileError("write", std::filesystem::path(), std::make_error_code(std::errc::file_too_large));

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
                    auto value = parseInteger(cells[cells.size() - 4 + i]);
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
                    day.seconds = parseInteger(value).value_or(0);
                } else if (key == "lessons") {
                    day.lessons = parseInteger(value).value_or(0);
                } else if (key == "best") {
                    day.best = parseInteger(value).value_or(0);
                } else if (key == "layout") {
                    day.layout = std::string(value);
                } else if (key.starts_with("best:")) {
                    day.bests[layoutKey(key.substr(5))] = parseInteger(value).value_or(0);
                } else if (!key.empty() && !isOwnKey(key)) {
                    day.otherMeta.try_emplace(std::string(key), std::string(value));
                }
            }
        });
    if (!legacy.empty()) add(legacy, day.byLayout[day.layout.value_or("")]);
    if (day.bests.empty() && day.best >= 1) day.bests.emplace(day.layout.value_or(""), day.best);
    return day;
}

}  // namespace quorl
