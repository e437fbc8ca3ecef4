#include "QuorlCore/Folder/Report.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/Compare.hpp"
#include "QuorlCore/Counting/DocumentWriter.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Keyboard/Chords.hpp"
#include "QuorlCore/Platform/RawValue.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// How many keys and combinations a report lists.
constexpr std::int64_t listed = 10;

/// A key as a report's table cell names it: its name by the legends, made
/// safe for a cell; "key " and its code when the key has no legend, or one
/// that leaves the cell blank (an empty legend, or "|").
std::string keyLabel(std::uint16_t code, const Legends& legends) {
    std::string label = tableCell(Chords::name(code, legends));
    if (text::trimmed(label).empty()) return "key " + std::to_string(code);
    return label;
}

/// A two-column table, text left and count right, with the header words.
TextTable countTable(const Words& words, std::string_view first, std::string_view second) {
    TextTable table;
    table.header = {words[first], words[second]};
    table.alignment = {ColumnAlignment::left, ColumnAlignment::right};
    return table;
}

std::string hourText(std::size_t hour) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02zu:00", hour);
    return buffer;
}

}  // namespace

std::string_view Report::Period::rawValue() const {
    switch (value) {
        case day:
            return "day";
        case week:
            return "week";
        case month:
            return "month";
    }
    return "day";
}

std::optional<Report::Period> Report::Period::fromRawValue(std::string_view raw) {
    return caseWithRawValue<Period>(allCases, raw);
}

std::int64_t Report::Period::days() const {
    switch (value) {
        case day:
            return 1;
        case week:
            return 7;
        case month:
            return 30;
    }
    return 1;
}

std::string Report::fileName() const {
    return endingOn.description() + "-" + std::string(period.rawValue());
}

std::string Report::title(const Words& words, const Calendar& calendar) const {
    if (period == Period::day) return words("report.title_day", {{"day", endingOn.description()}});
    const Day start = endingOn.adding(1 - period.days(), calendar);
    return words("report.title_range", {{"from", start.description()}, {"to", endingOn.description()}});
}

std::string Report::text(FileFormat format, const Locale& locale, const Words& words,
                         const Calendar& calendar) const {
    const Summary& s = summary;
    auto number = [&locale](std::int64_t value) { return locale.integer(value); };

    std::vector<std::string> figures;
    figures.push_back(words("report.keystrokes", {{"n", number(s.keystrokes)}}));
    figures.push_back(words("report.avg_hour", {{"n", number(s.averagePerActiveHour())}}));
    figures.push_back(words("report.peak", {{"n", number(s.peakPerMinute)},
                                            {"wpm", number(Estimate::wordsPerMinute(s.peakPerMinute))}}));
    figures.push_back(words("report.active_hours", {{"n", number(s.activeHours)}}));
    if (comparison) {
        figures.push_back(
            words("report.vs_avg", {{"sign", *comparison >= 0 ? "+" : ""}, {"n", number(*comparison)}}));
    }
    if (s.clicks() >= 1) {
        figures.push_back(words("report.mouse", {{"clicks", number(s.clicks())},
                                                 {"scrolls", number(s.mouseTotal().scrolls)},
                                                 {"m", locale.wholeNumber(s.movedMetres())},
                                                 {"share", number(s.keyboardShare().value_or(0))}}));
    }
    if (board && layout)
        figures.push_back(words("report.keyboard", {{"board", *board}, {"layout", *layout}}));

    const bool byHour = period == Period::day;
    TextTable activity = byHour ? countTable(words, "report.col.hour", "report.col.keystrokes")
                                : countTable(words, "report.col.day", "report.col.keystrokes");
    if (byHour) {
        for (std::size_t h = 0; h < s.byHour.size(); ++h) {
            if (s.byHour[h] >= 1) activity.rows.push_back({hourText(h), number(s.byHour[h])});
        }
    } else {
        for (const Summary::DayRow& row : s.byDay) {
            activity.rows.push_back({row.day.description(), number(row.keystrokes)});
        }
    }

    std::vector<std::pair<std::uint16_t, std::int64_t>> keys(s.byKey.begin(), s.byKey.end());
    // The map is in key-code order, so a stable sort by count keeps ties by code.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (keys.size() > static_cast<std::size_t>(listed)) keys.resize(static_cast<std::size_t>(listed));
    TextTable keyTable = countTable(words, "report.col.key", "report.col.presses");
    for (const auto& [code, count] : keys) keyTable.rows.push_back({keyLabel(code, legends), number(count)});

    TextTable chordTable = countTable(words, "report.col.keys", "report.col.times");
    for (const ChordRow& row : Chords::top(s.byChord, legends, listed)) {
        // The modifier glyphs, then the key named as in the key table.
        std::string faces;
        for (std::size_t i = 0; i + 1 < row.keys.size(); ++i) faces += row.keys[i] + " ";
        faces += keyLabel(row.chord.keyCode, legends);
        chordTable.rows.push_back({faces, number(row.count)});
    }

    DocumentWriter document(format, title(words, calendar));
    std::string& figureLines = document.section(words["report.figures"]);
    for (const std::string& line : figures) {
        figureLines += "- ";
        // On one line, so that a value (a board or layout name) can never
        // end the line and start a heading.
        figureLines += text::oneLine(line);
        figureLines += '\n';
    }
    document.section(words[byHour ? "report.by_hour" : "report.by_day"], activity);
    document.section(words["report.busiest_keys"], keyTable);
    document.section(words["report.combinations"], chordTable);
    return std::move(document).finish();
}

std::filesystem::path Store::save(const Report& report, const Locale& locale, const Words& words) const {
    const std::filesystem::path target = root() / "reports" / format().fileName(report.fileName());
    write(report.text(format(), locale, words, calendar()), target);
    return target;
}

}  // namespace quorl
