#include "QuorlCore/Counting/DayFile.hpp"

#include <array>
#include <cinttypes>
#include <cstdio>

#include "QuorlCore/Counting/DocumentWriter.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

std::string pausedText(std::int64_t minutes) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02" PRId64 ":%02" PRId64, minutes / 60, minutes % 60);
    return buffer;
}

// `modifiers.name()` without building a string: every set's name, made once.
std::string_view modifiersName(Modifiers modifiers) {
    static const std::array<std::string, Modifiers::count> names = [] {
        std::array<std::string, Modifiers::count> result;
        for (std::size_t raw = 0; raw < result.size(); ++raw)
            result[raw] = Modifiers{static_cast<std::uint8_t>(raw)}.name();
        return result;
    }();
    // Bits beyond the five members have no name.
    return names[modifiers.rawValue & Modifiers::knownBits];
}

// Reads rows straight into a day file.
struct FileTarget {
    DayFile& file;
    void key(std::uint16_t keyCode, std::int64_t hour, std::int64_t count) {
        file.tally.add(keyCode, hour, count);
    }
    void chord(Tally::Chord chord, std::int64_t hour, std::int64_t count) {
        file.tally.add(chord, hour, count);
    }
    void unkeyed(std::int64_t count, std::int64_t hour) { file.tally.addUnkeyed(count, hour); }
    void mouse(const Tally::MouseHour& mouse, std::int64_t hour) { file.tally.add(mouse, hour); }
    void peak(std::int64_t value) { file.peakPerMinute = value; }
    void paused(std::int64_t minutes) { file.pausedMinutes = minutes; }
    void meta(std::string_view key, std::string_view value) {
        if (key == "board") {
            file.board = std::string(value);
        } else if (key == "layout") {
            file.layout = std::string(value);
        } else {
            file.otherMeta.insert_or_assign(std::string(key), std::string(value));
        }
    }
};

}  // namespace

std::optional<std::int64_t> dayfile::pausedMinutes(std::string_view value) {
    auto pieces = text::splitNonEmpty(value, ':');
    if (pieces.size() != 2) return std::nullopt;
    auto hours = parseInteger(pieces[0]);
    auto minutes = parseInteger(pieces[1]);
    if (!hours || !minutes) return std::nullopt;
    return addSaturating(multiplySaturating(*hours, 60), *minutes);
}

DayFile DayFile::fromText(std::string_view text) {
    DayFile file;
    FileTarget target{file};
    read(text, target);
    return file;
}

std::string DayFile::text(FileFormat format, const Day& day) const {
    using enum ColumnAlignment;
    TableWriter keys({{"hour", right}, {"keycode", right}, {"count", right}});
    TableWriter chords({{"hour", right}, {"modifiers", left}, {"keycode", right}, {"count", right}});
    TableWriter unkeyed({{"hour", right}, {"count", right}});
    TableWriter mouse({{"hour", right},
                       {"clicks", right},
                       {"right", right},
                       {"middle", right},
                       {"scroll", right},
                       {"moved", right}});
    TableWriter meta({{"key", left}, {"value", left}});

    // The key rows, the bulk of a day, are set in place.
    std::int64_t* keyCells = keys.addRows(tally.keyEntries()).data();
    for (std::int64_t h = 0; h < Tally::hours; ++h) {
        // Counted steps: cheaper than comparing the iterator with the end each time.
        const Tally::HourKeys hourKeys = tally.keys(h);
        auto entry = hourKeys.begin();
        for (std::size_t left = hourKeys.size(); left > 0; --left, ++entry) {
            const auto [keyCode, count] = *entry;
            keyCells[0] = h;
            keyCells[1] = keyCode;
            keyCells[2] = count;
            keyCells += 3;
        }
    }
    chords.reserve(tally.chords().size());
    for (std::int64_t h = 0; h < Tally::hours; ++h) {
        const auto hour = static_cast<std::size_t>(h);
        if (tally.unkeyed()[hour] >= 1) unkeyed.add(h).add(tally.unkeyed()[hour]);
        const Tally::MouseHour& m = tally.mouse()[hour];
        if (!m.isEmpty()) mouse.add(h).add(m.clicks).add(m.right).add(m.middle).add(m.scrolls).add(m.moved);
    }
    for (const Tally::ChordEntry& entry : tally.chords())
        chords.add(entry.hour)
            .add(modifiersName(entry.chord.modifiers))
            .add(entry.chord.keyCode)
            .add(entry.count);

    if (board) meta.add("board").add(tableCell(*board));
    if (layout) meta.add("layout").add(tableCell(*layout));
    if (pausedMinutes >= 1) meta.add("paused").add(pausedText(pausedMinutes));
    if (peakPerMinute >= 1) meta.add("peak").add(peakPerMinute);
    // std::map orders by bytes, which for UTF-8 is the order of Unicode scalar values.
    for (const auto& [key, value] : otherMeta) meta.add(tableCell(key)).add(tableCell(value));

    // The tables with an eighth more for numbers wider than their headers,
    // the room they may write past their end, and the title and headings.
    std::size_t expected = 256;
    for (const TableWriter* table : {&keys, &chords, &unkeyed, &mouse, &meta})
        expected += table->minimumBytes() * 9 / 8 + TableWriter::spareBytes;
    DocumentWriter document(format, day.description(), expected);
    document.section("Keys", keys);
    document.section("Chords", chords);
    if (unkeyed.rowCount() > 0) document.section("Hours", unkeyed);
    if (mouse.rowCount() > 0) document.section("Mouse", mouse);
    document.section("Day", meta);
    return std::move(document).finish();
}

void DayFile::merge(const Tally& counted, std::int64_t peak, std::int64_t paused) {
    tally.merge(counted);
    peakPerMinute = std::max(peakPerMinute, peak);
    if (paused > 0) pausedMinutes = addSaturating(pausedMinutes, paused);
}

}  // namespace quorl
