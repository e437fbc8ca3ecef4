#include "QuorlCore/Counting/MonthRollup.hpp"

#include <algorithm>
#include <span>

#include "QuorlCore/Counting/DocumentWriter.hpp"

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {
namespace {

using Row = std::span<const std::string_view>;

void addInto(Tally::KeyCounts& into, const Tally::KeyCounts& from) {
    for (const auto& [key, count] : from) {
        auto& cell = into[key];
        cell = addSaturating(cell, count);
    }
}

void addInto(Tally::ChordCounts& into, const Tally::ChordCounts& from) {
    for (const auto& [chord, count] : from) {
        auto& cell = into[chord];
        cell = addSaturating(cell, count);
    }
}

void readDayRow(MonthRollup& rollup, Row row) {
    if (row.size() != 4 && row.size() != 5) return;
    auto day = Day::parse(row[0]);
    auto keystrokes = parseInteger(row[1]);
    auto activeHours = parseInteger(row[2]);
    auto peak = parseInteger(row[3]);
    if (!day || !keystrokes || !activeHours || !peak) return;
    std::int64_t clicks = row.size() == 5 ? parseInteger(row[4]).value_or(0) : 0;
    rollup.days.push_back(MonthRollup::DayLine{*day, *keystrokes, *activeHours, *peak, clicks});
}

void readKeyRow(MonthRollup& rollup, Row row) {
    if (row.size() != 2) return;
    auto keyCode = parseInteger<std::uint16_t>(row[0]);
    auto count = parseInteger(row[1]);
    if (!keyCode || !count) return;
    auto& cell = rollup.keys[*keyCode];
    cell = addSaturating(cell, *count);
}

void readChordRow(MonthRollup& rollup, Row row) {
    if (row.size() != 3) return;
    auto modifiers = Modifiers::parse(row[0]);
    auto keyCode = parseInteger<std::uint16_t>(row[1]);
    auto count = parseInteger(row[2]);
    if (!modifiers || !keyCode || !count) return;
    auto& cell = rollup.chords[Tally::Chord{*modifiers, *keyCode}];
    cell = addSaturating(cell, *count);
}

}  // namespace

MonthRollup::MonthRollup(const std::map<Day, DayFile>& dayFiles) {
    days.reserve(dayFiles.size());
    for (const auto& [day, file] : dayFiles) {
        days.push_back(DayLine{day, file.tally.total(), file.tally.activeHours(), file.peakPerMinute,
                               file.tally.mouseTotal().allClicks()});
        addInto(keys, file.tally.byKey());
        addInto(chords, file.tally.byChord());
    }
}

MonthRollup MonthRollup::merged(const MonthRollup& other) const {
    MonthRollup result = *this;
    for (const DayLine& line : other.days) {
        auto same = std::find_if(result.days.begin(), result.days.end(),
                                 [&](const DayLine& existing) { return existing.day == line.day; });
        if (same == result.days.end()) {
            result.days.push_back(line);
            continue;
        }
        same->keystrokes = addSaturating(same->keystrokes, line.keystrokes);
        same->clicks = addSaturating(same->clicks, line.clicks);
        same->activeHours = std::max(same->activeHours, line.activeHours);
        same->peakPerMinute = std::max(same->peakPerMinute, line.peakPerMinute);
    }
    std::stable_sort(result.days.begin(), result.days.end(),
                     [](const DayLine& a, const DayLine& b) { return a.day < b.day; });
    addInto(result.keys, other.keys);
    addInto(result.chords, other.chords);
    return result;
}

std::string MonthRollup::text(FileFormat format, std::string_view month) const {
    using enum ColumnAlignment;
    TableWriter dayTable(
        {{"date", left}, {"keystrokes", right}, {"active_hours", right}, {"peak", right}, {"clicks", right}});
    TableWriter keyTable({{"keycode", right}, {"count", right}});
    TableWriter chordTable({{"modifiers", left}, {"keycode", right}, {"count", right}});
    dayTable.reserve(days.size());
    for (const DayLine& line : days)
        dayTable.add(line.day.description())
            .add(line.keystrokes)
            .add(line.activeHours)
            .add(line.peakPerMinute)
            .add(line.clicks);
    for (const auto& [keyCode, count] : keys) keyTable.add(keyCode).add(count);
    for (const auto& [chord, count] : chords)
        chordTable.add(chord.modifiers.name()).add(chord.keyCode).add(count);
    DocumentWriter document(format, month);
    document.section("Days", dayTable);
    document.section("Keys", keyTable);
    document.section("Chords", chordTable);
    return std::move(document).finish();
}

MonthRollup MonthRollup::fromText(std::string_view text) {
    MonthRollup rollup;
    void (*readRow)(MonthRollup&, Row) = nullptr;
    TextTable::scan(
        text,
        [&](std::string_view name) {
            readRow = name == "days"     ? readDayRow
                      : name == "keys"   ? readKeyRow
                      : name == "chords" ? readChordRow
                                         : nullptr;
        },
        [&](Row row) {
            if (readRow != nullptr) readRow(rollup, row);
        });
    return rollup;
}

}  // namespace quorl
