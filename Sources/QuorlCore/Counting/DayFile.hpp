#pragma once
// One day's counts as recorded on one Mac, and its Org or Markdown document.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Counting/TextTable.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

struct DayFile {
    Tally tally;
    std::int64_t peakPerMinute = 0;
    std::int64_t pausedMinutes = 0;
    std::optional<std::string> board;
    std::optional<std::string> layout;
    std::map<std::string, std::string> otherMeta;

    bool operator==(const DayFile&) const = default;

    /// Reads a day-file document (any case of headings, legacy tab-separated
    /// rows and the legacy "Meta" section included). Never fails: rows and
    /// sections it does not understand are skipped one by one.
    static DayFile fromText(std::string_view text);

    /// Reads a day-file document row by row into `target`, by the rules of
    /// `fromText`, without building a `DayFile`. The target is called only
    /// with what counts (what the tally's additions take):
    /// `key(keyCode, hour, count)`, `chord(chord, hour, count)`,
    /// `unkeyed(count, hour)`, `mouse(mouseHour, hour)`, and for the Day
    /// section `peak(value)`, `paused(minutes)` and `meta(key, value)` for
    /// every other key, in file order. Bytes that are not UTF-8 read as the
    /// text's decoding would (each invalid sequence U+FFFD), so undecoded
    /// bytes need no pass of their own before.
    template <class Target>
    static void read(std::string_view text, Target& target);

    /// The whole document for `day` in `format`. Metadata values are kept
    /// inside their cells ("|" and line breaks become spaces, invalid UTF-8
    /// U+FFFD), so the file always reads back.
    std::string text(FileFormat format, const Day& day) const;

    /// Adds one drained stretch of counting: the tally is merged, the peak is
    /// the larger one, and positive paused minutes are added.
    void merge(const Tally& counted, std::int64_t peak, std::int64_t paused);
};

namespace dayfile {

enum class Section { keys, chords, hours, mouse, day, other };

inline Section sectionNamed(std::string_view name) {
    if (name == "keys") return Section::keys;
    if (name == "chords") return Section::chords;
    if (name == "hours") return Section::hours;
    if (name == "mouse") return Section::mouse;
    if (name == "day" || name == "meta") return Section::day;
    return Section::other;
}

/// The paused minutes of a "paused" value "h:m"; none for any other value.
std::optional<std::int64_t> pausedMinutes(std::string_view value);

template <class Target>
void readRow(Target& target, Section section, std::span<const std::string_view> row) {
    switch (section) {
        case Section::keys: {
            if (row.size() != 3) return;
            auto hour = parseInteger(row[0]);
            if (!hour) return;  // the header row ends here
            auto keyCode = parseInteger<std::uint16_t>(row[1]);
            auto count = parseInteger(row[2]);
            if (keyCode && count && Tally::accepts(*hour, *count)) target.key(*keyCode, *hour, *count);
            return;
        }
        case Section::chords: {
            if (row.size() != 4) return;
            auto hour = parseInteger(row[0]);
            if (!hour) return;
            auto modifiers = Modifiers::parse(row[1]);
            auto keyCode = parseInteger<std::uint16_t>(row[2]);
            auto count = parseInteger(row[3]);
            if (modifiers && keyCode && count && Tally::accepts(*hour, *count) && modifiers->isChord())
                target.chord(Tally::Chord{*modifiers, *keyCode}, *hour, *count);
            return;
        }
        case Section::hours: {
            if (row.size() != 2) return;
            auto hour = parseInteger(row[0]);
            auto count = parseInteger(row[1]);
            if (hour && count && Tally::accepts(*hour, *count)) target.unkeyed(*count, *hour);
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
            const Tally::MouseHour mouse{values[1], values[2], values[3], values[4], values[5]};
            if (!mouse.isEmpty() && values[0] >= 0 && values[0] < Tally::hours)
                target.mouse(mouse, values[0]);
            return;
        }
        case Section::day: {
            if (row.size() != 2) return;
            const std::string_view key = row[0];
            const std::string_view value = row[1];
            if (key == "key" && value == "value") return;
            if (key == "peak") {
                target.peak(parseInteger(value).value_or(0));
            } else if (key == "paused") {
                if (auto minutes = pausedMinutes(value)) target.paused(*minutes);
            } else {
                target.meta(key, value);
            }
            return;
        }
        case Section::other:
            return;
    }
}

/// Reads the plain rows that come next in `section` (see
/// `TableReader::plainRow`) as `readRow` reads them, and stops at the first
/// line that is not one.
template <class Target>
void readPlainRows(Target& target, Section section, TableReader& reader) {
    switch (section) {
        case Section::keys:
            reader.plainRows<3>([&target](const std::array<std::int64_t, 3>& n, std::string_view) {
                if (n[1] <= 0xFFFF && Tally::accepts(n[0], n[2]))
                    target.key(static_cast<std::uint16_t>(n[1]), n[0], n[2]);
            });
            return;
        case Section::chords: {
            // Rows are ordered by hour, then modifiers: the last name read
            // mostly comes again.
            std::string_view lastName;
            std::optional<Modifiers> lastModifiers;
            reader.plainRows<4, 1>([&](const std::array<std::int64_t, 4>& n, std::string_view name) {
                // Byte by byte: a name is a few bytes, fewer than a call of memcmp costs.
                bool same = name.size() == lastName.size();
                for (std::size_t i = 0; same && i < name.size(); ++i) same = name[i] == lastName[i];
                if (!same) {
                    lastName = name;
                    lastModifiers = Modifiers::parse(name);
                }
                if (lastModifiers && lastModifiers->isChord() && n[2] <= 0xFFFF && Tally::accepts(n[0], n[3]))
                    target.chord(Tally::Chord{*lastModifiers, static_cast<std::uint16_t>(n[2])}, n[0], n[3]);
            });
            return;
        }
        case Section::hours:
            reader.plainRows<2>([&target](const std::array<std::int64_t, 2>& n, std::string_view) {
                if (Tally::accepts(n[0], n[1])) target.unkeyed(n[1], n[0]);
            });
            return;
        case Section::mouse:
            reader.plainRows<6>([&target](const std::array<std::int64_t, 6>& n, std::string_view) {
                const Tally::MouseHour mouse{n[1], n[2], n[3], n[4], n[5]};
                if (!mouse.isEmpty() && n[0] < Tally::hours) target.mouse(mouse, n[0]);
            });
            return;
        case Section::day:
        case Section::other:
            return;
    }
}

/// `DayFile::read` by the given path of the table reader: `general` reads
/// every line by the full rules, for checking the fast paths against.
template <class Target>
void read(std::string_view text, Target& target, TableReader::Path path);

}  // namespace dayfile

template <class Target>
void dayfile::read(std::string_view text, Target& target, TableReader::Path path) {
    TableReader reader(text, path, TableReader::Invalid::replaced);
    Section section = Section::other;
    for (;;) {
        readPlainRows(target, section, reader);
        switch (reader.next()) {
            case TableReader::Item::section:
                section = sectionNamed(reader.name());
                break;
            case TableReader::Item::row:
                readRow(target, section, reader.cells());
                break;
            case TableReader::Item::end:
                return;
        }
    }
}

template <class Target>
void DayFile::read(std::string_view text, Target& target) {
    dayfile::read(text, target, TableReader::Path::fast);
}

}  // namespace quorl
