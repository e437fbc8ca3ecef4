#include "QuorlCore/Counting/DayFile.hpp"

#include <cinttypes>
#include <cstdio>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

std::string decimal(std::int64_t value) {
    return std::to_string(value);
}

std::string pausedText(std::int64_t minutes) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02" PRId64 ":%02" PRId64, minutes / 60, minutes % 60);
    return buffer;
}

void appendSection(std::string& out, FileFormat format, std::string_view name, const TextTable& table,
                   bool last = false) {
    out += table.section(format, name);
    if (!last) out += '\n';
}

enum class Section { keys, chords, hours, mouse, day, other };

Section sectionNamed(std::string_view name) {
    if (name == "keys") return Section::keys;
    if (name == "chords") return Section::chords;
    if (name == "hours") return Section::hours;
    if (name == "mouse") return Section::mouse;
    if (name == "day" || name == "meta") return Section::day;
    return Section::other;
}

void readDayRow(DayFile& file, std::string_view key, std::string_view value) {
    if (key == "key" && value == "value") return;
    if (key == "board") {
        file.board = std::string(value);
    } else if (key == "layout") {
        file.layout = std::string(value);
    } else if (key == "peak") {
        file.peakPerMinute = parseInteger(value).value_or(0);
    } else if (key == "paused") {
        auto pieces = text::splitNonEmpty(value, ':');
        if (pieces.size() != 2) return;
        auto hours = parseInteger(pieces[0]);
        auto minutes = parseInteger(pieces[1]);
        if (!hours || !minutes) return;
        file.pausedMinutes = addSaturating(multiplySaturating(*hours, 60), *minutes);
    } else {
        file.otherMeta.insert_or_assign(std::string(key), std::string(value));
    }
}

void readRow(DayFile& file, Section section, std::span<const std::string_view> row) {
    switch (section) {
        case Section::keys: {
            if (row.size() != 3) return;
            auto hour = parseInteger(row[0]);
            auto keyCode = parseInteger<std::uint16_t>(row[1]);
            auto count = parseInteger(row[2]);
            if (hour && keyCode && count) file.tally.add(*keyCode, *hour, *count);
            return;
        }
        case Section::chords: {
            if (row.size() != 4) return;
            auto hour = parseInteger(row[0]);
            auto modifiers = Modifiers::parse(row[1]);
            auto keyCode = parseInteger<std::uint16_t>(row[2]);
            auto count = parseInteger(row[3]);
            if (hour && modifiers && keyCode && count)
                file.tally.add(Tally::Chord{*modifiers, *keyCode}, *hour, *count);
            return;
        }
        case Section::hours: {
            if (row.size() != 2) return;
            auto hour = parseInteger(row[0]);
            auto count = parseInteger(row[1]);
            if (hour && count) file.tally.addUnkeyed(*count, *hour);
            return;
        }
        case Section::mouse: {
            if (row.size() != 6) return;
            std::int64_t values[6] = {};
            for (std::size_t i = 0; i < 6; ++i) {
                auto value = parseInteger(row[i]);
                if (!value) return;
                values[i] = *value;
            }
            file.tally.add(Tally::MouseHour{values[1], values[2], values[3], values[4], values[5]},
                           values[0]);
            return;
        }
        case Section::day:
            if (row.size() == 2) readDayRow(file, row[0], row[1]);
            return;
        case Section::other:
            return;
    }
}

}  // namespace

DayFile DayFile::fromText(std::string_view text) {
    DayFile file;
    Section section = Section::other;
    TextTable::scan(
        text, [&](std::string_view name) { section = sectionNamed(name); },
        [&](std::span<const std::string_view> row) { readRow(file, section, row); });
    return file;
}

std::string DayFile::text(FileFormat format, const Day& day) const {
    TextTable keyTable{{"hour", "keycode", "count"}, {true, true, true}, {}};
    TextTable chordTable{{"hour", "modifiers", "keycode", "count"}, {true, false, true, true}, {}};
    TextTable hourTable{{"hour", "count"}, {true, true}, {}};
    TextTable mouseTable{
        {"hour", "clicks", "right", "middle", "scroll", "moved"}, {true, true, true, true, true, true}, {}};
    TextTable dayTable{{"key", "value"}, {false, false}, {}};

    keyTable.rows.reserve(tally.keyEntries());
    chordTable.rows.reserve(tally.chords().size());
    for (std::size_t h = 0; h < Tally::hours; ++h) {
        auto hour = decimal(static_cast<std::int64_t>(h));
        for (const auto [keyCode, count] : tally.keys(static_cast<std::int64_t>(h)))
            keyTable.rows.push_back({hour, decimal(keyCode), decimal(count)});
        for (const auto& entry : tally.chords(static_cast<std::int64_t>(h))) {
            chordTable.rows.push_back(
                {hour, entry.chord.modifiers.name(), decimal(entry.chord.keyCode), decimal(entry.count)});
        }
        if (tally.unkeyed()[h] >= 1) hourTable.rows.push_back({hour, decimal(tally.unkeyed()[h])});
        const auto& mouse = tally.mouse()[h];
        if (!mouse.isEmpty()) {
            mouseTable.rows.push_back({hour, decimal(mouse.clicks), decimal(mouse.right),
                                       decimal(mouse.middle), decimal(mouse.scrolls), decimal(mouse.moved)});
        }
    }
    if (board) dayTable.rows.push_back({"board", tableCell(*board)});
    if (layout) dayTable.rows.push_back({"layout", tableCell(*layout)});
    if (pausedMinutes >= 1) dayTable.rows.push_back({"paused", pausedText(pausedMinutes)});
    if (peakPerMinute >= 1) dayTable.rows.push_back({"peak", decimal(peakPerMinute)});
    // std::map orders by bytes, which for UTF-8 is the order of Unicode scalar values.
    for (const auto& [key, value] : otherMeta) dayTable.rows.push_back({tableCell(key), tableCell(value)});

    std::string out = format.titleLine(day.description());
    out += '\n';
    appendSection(out, format, "Keys", keyTable);
    appendSection(out, format, "Chords", chordTable);
    if (!hourTable.rows.empty()) appendSection(out, format, "Hours", hourTable);
    if (!mouseTable.rows.empty()) appendSection(out, format, "Mouse", mouseTable);
    appendSection(out, format, "Day", dayTable, true);
    return out;
}

void DayFile::merge(const Tally& counted, std::int64_t peak, std::int64_t paused) {
    tally.merge(counted);
    peakPerMinute = std::max(peakPerMinute, peak);
    if (paused > 0) pausedMinutes = addSaturating(pausedMinutes, paused);
}

}  // namespace quorl
