#include "QuorlCore/Counting/MonthRollup.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {
namespace {

using Row = std::vector<std::string>;

std::string decimal(std::int64_t value) {
    return std::to_string(value);
}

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

void readDayRow(MonthRollup& rollup, const Row& row) {
    if (row.size() != 4 && row.size() != 5) return;
    auto day = Day::parse(row[0]);
    auto keystrokes = parseInteger(row[1]);
    auto activeHours = parseInteger(row[2]);
    auto peak = parseInteger(row[3]);
    if (!day || !keystrokes || !activeHours || !peak) return;
    std::int64_t clicks = row.size() == 5 ? parseInteger(row[4]).value_or(0) : 0;
    rollup.days.push_back(MonthRollup::DayLine{*day, *keystrokes, *activeHours, *peak, clicks});
}

void readKeyRow(MonthRollup& rollup, const Row& row) {
    if (row.size() != 2) return;
    auto keyCode = parseInteger<std::uint16_t>(row[0]);
    auto count = parseInteger(row[1]);
    if (!keyCode || !count) return;
    auto& cell = rollup.keys[*keyCode];
    cell = addSaturating(cell, *count);
}

void readChordRow(MonthRollup& rollup, const Row& row) {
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
    TextTable dayTable{
        {"date", "keystrokes", "active_hours", "peak", "clicks"}, {false, true, true, true, true}, {}};
    TextTable keyTable{{"keycode", "count"}, {true, true}, {}};
    TextTable chordTable{{"modifiers", "keycode", "count"}, {false, true, true}, {}};
    dayTable.rows.reserve(days.size());
    for (const DayLine& line : days) {
        dayTable.rows.push_back({line.day.description(), decimal(line.keystrokes), decimal(line.activeHours),
                                 decimal(line.peakPerMinute), decimal(line.clicks)});
    }
    for (const auto& [keyCode, count] : keys) keyTable.rows.push_back({decimal(keyCode), decimal(count)});
    for (const auto& [chord, count] : chords) {
        chordTable.rows.push_back({chord.modifiers.name(), decimal(chord.keyCode), decimal(count)});
    }
    std::string out = format.titleLine(month);
    out += '\n';
    out += dayTable.section(format, "Days");
    out += '\n';
    out += keyTable.section(format, "Keys");
    out += '\n';
    out += chordTable.section(format, "Chords");
    return out;
}

MonthRollup MonthRollup::fromText(std::string_view text) {
    MonthRollup rollup;
    for (const auto& section : TextTable::sections(text)) {
        void (*readRow)(MonthRollup&, const Row&) = nullptr;
        if (section.name == "days") {
            readRow = readDayRow;
        } else if (section.name == "keys") {
            readRow = readKeyRow;
        } else if (section.name == "chords") {
            readRow = readChordRow;
        } else {
            continue;
        }
        for (const Row& row : section.rows) readRow(rollup, row);
    }
    return rollup;
}

}  // namespace quorl
