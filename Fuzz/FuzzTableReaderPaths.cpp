// Reads documents of pipe tables by the table reader's fast paths and by its
// full rules alone, and requires the same reading from both: every section
// and row of the reader, and every call a day file's reading makes, undecoded
// bytes against their decoding. The input is a recipe for a document in the
// shape a writer makes (fixed columns, padding), bent at every step: every
// line ending, stray bytes, bytes that are not UTF-8, numbers at the 64-bit
// edges; a first byte of 0 takes the rest as the document itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/TableReader.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace {

using quorl::TableReader;

/// Takes the recipe's bytes one at a time; 0 once they are used up.
class Recipe {
public:
    Recipe(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool done() const { return at_ >= size_; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& choices) {
        return choices[byte() % N];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::array<std::string_view, 9> lineEndings{
    "\n", "\n", "\n", "\r\n", "\r", "\x0B", "\x0C", "\xC2\x85", "\xE2\x80\xA8",
};
constexpr std::array<std::string_view, 12> headings{
    "* Keys",  "* Chords", "* Hours", "* Mouse", "* Day",   "#+title: 2026-03-05",
    "## keys", "** MOUSE", "* Meta",  "* other", "*\tKeys", "* Chörds",
};
constexpr std::array<std::string_view, 20> edgeNumbers{
    "0",
    "1",
    "9",
    "23",
    "24",
    "65535",
    "65536",
    "99999999",
    "100000000",
    "999999999999999999",
    "1000000000000000000",
    "9223372036854775807",
    "9223372036854775808",
    "18446744073709551615",
    "18446744073709551616",
    "-1",
    "+1",
    "00000000000000000001",
    "1 2",
    "",
};
constexpr std::array<std::string_view, 8> words{
    "cmd", "cmd-shift", "ctrl", "opt-cmd", "fn", "shift", "caps", "key",
};
constexpr std::array<std::string_view, 16> strays{
    "\t",   "\r",       "\x0B",         "\x7F", "\x80", "\xC2", "\xC2\x85", "\xE2\x80\xA9",
    "\xFF", "\xE2\x80", "\xF0\x9F\x98", "\x00", "|",    " ",    "\xC2\xA0", "é",
};

std::string number(Recipe& recipe) {
    const std::uint8_t kind = recipe.byte();
    if (kind % 3 != 0) return std::string(recipe.pick(edgeNumbers));
    // Digits of any length up to 21, the first chosen from the recipe.
    std::string digits;
    const std::size_t length = 1 + recipe.byte() % 21;
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + recipe.byte() % 10);
    return digits;
}

/// A document from the recipe: runs of rows of one layout, headings and
/// stray lines, each part of it bent now and then.
std::string document(Recipe& recipe) {
    std::string out;
    while (!recipe.done() && out.size() < 16384) {
        const std::uint8_t kind = recipe.byte();
        if (kind % 8 == 0) {
            out += recipe.pick(headings);
            out += recipe.pick(lineEndings);
            continue;
        }
        if (kind % 8 == 1) {
            // Anything at all, up to the next line ending.
            const std::size_t length = recipe.byte() % 24;
            for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(recipe.byte());
            out += recipe.pick(lineEndings);
            continue;
        }
        // A run of rows in one layout: cells, a word column, widths.
        const std::size_t columns = 1 + recipe.byte() % 7;
        const std::size_t wordColumn = recipe.byte() % 8;
        std::array<std::size_t, 7> widths{};
        for (std::size_t& width : widths) width = recipe.byte() % 22;
        const std::string_view ending = recipe.pick(lineEndings);
        const std::size_t rows = 1 + recipe.byte() % 12;
        for (std::size_t row = 0; row < rows && !recipe.done(); ++row) {
            std::string line = "|";
            for (std::size_t column = 0; column < columns; ++column) {
                const std::string cell =
                    column == wordColumn ? std::string(recipe.pick(words)) : number(recipe);
                const std::size_t width = std::max(widths[column], cell.size());
                const bool left = column == wordColumn;
                line += ' ';
                if (!left) line.append(width - cell.size(), ' ');
                line += cell;
                if (left) line.append(width - cell.size(), ' ');
                line += " |";
            }
            const std::uint8_t bend = recipe.byte();
            if (bend % 5 == 0) {
                // A stray byte anywhere in the line, or spaces after it.
                const std::size_t at = recipe.byte() % (line.size() + 1);
                line.insert(at, recipe.pick(strays));
            } else if (bend % 5 == 1) {
                line.append(recipe.byte() % 4, ' ');
            }
            out += line;
            out += bend % 7 == 2 ? recipe.pick(lineEndings) : ending;
        }
    }
    // Some documents end where a row ends, without the room the fast path
    // reads ahead; others have it.
    if (recipe.byte() % 2 == 0) out.append(recipe.byte() % 80, '\n');
    return out;
}

/// Every section and row the reader finds, written down one after another.
std::string readerItems(std::string_view text, TableReader::Path path, TableReader::Invalid invalid) {
    TableReader reader(text, path, invalid);
    std::string out;
    for (;;) {
        switch (reader.next()) {
            case TableReader::Item::section:
                out.append("S").append(reader.name()).push_back('\0');
                break;
            case TableReader::Item::row:
                out += 'R';
                for (std::string_view cell : reader.cells()) out.append(cell).push_back('\0');
                out += '\n';
                break;
            case TableReader::Item::end:
                return out;
        }
    }
}

/// Writes down every call a day file's reading makes.
struct Calls {
    std::string out;
    void put(char kind, std::initializer_list<std::int64_t> values) {
        out += kind;
        for (std::int64_t value : values) out.append(std::to_string(value)).push_back(',');
        out += '\n';
    }
    void key(std::uint16_t keyCode, std::int64_t hour, std::int64_t count) {
        put('k', {keyCode, hour, count});
    }
    void chord(quorl::Tally::Chord chord, std::int64_t hour, std::int64_t count) {
        put('c', {chord.modifiers.rawValue, chord.keyCode, hour, count});
    }
    void unkeyed(std::int64_t count, std::int64_t hour) { put('u', {count, hour}); }
    void mouse(const quorl::Tally::MouseHour& m, std::int64_t hour) {
        put('m', {m.clicks, m.right, m.middle, m.scrolls, m.moved, hour});
    }
    void peak(std::int64_t value) { put('p', {value}); }
    void paused(std::int64_t minutes) { put('a', {minutes}); }
    void meta(std::string_view key, std::string_view value) {
        out.append("t").append(key).append("\0", 1).append(value).push_back('\n');
    }
};

std::string dayCalls(std::string_view text, TableReader::Path path) {
    Calls calls;
    quorl::dayfile::read(text, calls, path);
    return calls.out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    if (size > 0 && data[0] == 0) {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        Recipe recipe(data, size);
        text = document(recipe);
    }
    using Path = TableReader::Path;
    using Invalid = TableReader::Invalid;
    for (Invalid invalid : {Invalid::kept, Invalid::replaced}) {
        if (readerItems(text, Path::fast, invalid) != readerItems(text, Path::general, invalid)) std::abort();
    }
    // The undecoded bytes read as their decoding, by either path.
    const std::string decoded =
        quorl::text::isValidUTF8(text) ? text : quorl::text::encode(quorl::text::codePoints(text));
    const std::string expected = dayCalls(decoded, Path::general);
    if (dayCalls(text, Path::fast) != expected || dayCalls(text, Path::general) != expected ||
        dayCalls(decoded, Path::fast) != expected)
        std::abort();
    if (!(quorl::DayFile::fromText(text) == quorl::DayFile::fromText(decoded))) std::abort();
    return 0;
}
