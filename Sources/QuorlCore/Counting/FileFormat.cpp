#include "QuorlCore/Counting/FileFormat.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/RawValue.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

std::string_view FileFormat::rawValue() const {
    return value == org ? "org" : "markdown";
}

std::optional<FileFormat> FileFormat::fromRawValue(std::string_view raw) {
    return caseWithRawValue<FileFormat>(allCases, raw);
}

std::string_view FileFormat::title() const {
    return value == org ? "Org" : "Markdown";
}

std::string_view FileFormat::fileExtension() const {
    return value == org ? "org" : "md";
}

std::string FileFormat::titleLine(std::string_view text) const {
    std::string line(value == org ? "#+title: " : "# ");
    line += text;
    line += '\n';
    return line;
}

std::string FileFormat::heading(std::string_view text) const {
    std::string line(value == org ? "* " : "## ");
    line += text;
    line += '\n';
    return line;
}

std::array<std::string_view, 3> FileFormat::readOrder() const {
    return {fileExtension(), other().fileExtension(), "tsv"};
}

const std::set<std::string, std::less<>>& FileFormat::knownExtensions() {
    static const std::set<std::string, std::less<>> extensions{"org", "md", "tsv"};
    return extensions;
}

json::Value FileFormat::toJSON() const {
    return std::string(rawValue());
}

FileFormat FileFormat::fromJSON(const json::Value& value, std::string_view path) {
    auto raw = json::asString(value, path);
    if (auto format = fromRawValue(raw)) return *format;
    throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, std::string(path),
                              "unknown file format \"" + raw + "\"");
}

namespace {

// Spare bytes at the end of a rendered buffer, so that short padding can be
// written sixteen bytes at a time.
constexpr std::size_t slack = 16;

// Writes `count` spaces at `cursor`; may write up to `slack` bytes past them.
char* pad(char* cursor, std::size_t count) {
    if (count <= slack) {
        std::memcpy(cursor, "                ", slack);
    } else {
        std::memset(cursor, ' ', count);
    }
    return cursor + count;
}

// Writes one line of cells, each padded to its column's width, at `cursor`;
// `lengths` holds the cells' character counts. Returns the end of the line.
char* writeLine(char* cursor, const std::vector<std::string>& cells, const std::size_t* lengths,
                const std::vector<std::size_t>& widths, const std::vector<bool>& right) {
    *cursor++ = '|';
    *cursor++ = ' ';
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            std::memcpy(cursor, " | ", 3);
            cursor += 3;
        }
        std::string_view cell = i < cells.size() ? std::string_view(cells[i]) : std::string_view();
        std::size_t padding = widths[i] > lengths[i] ? widths[i] - lengths[i] : 0;
        bool alignRight = i < right.size() && right[i];
        if (alignRight) cursor = pad(cursor, padding);
        std::memcpy(cursor, cell.data(), cell.size());
        cursor += cell.size();
        if (!alignRight) cursor = pad(cursor, padding);
    }
    std::memcpy(cursor, " |\n", 3);
    return cursor + 3;
}

// The bytes `writeLine` writes for `cells`.
std::size_t lineSize(const std::vector<std::string>& cells, const std::size_t* lengths,
                     const std::vector<std::size_t>& widths) {
    std::size_t size = 5 + (widths.empty() ? 0 : 3 * (widths.size() - 1));
    for (std::size_t i = 0; i < widths.size(); ++i) {
        std::size_t bytes = i < cells.size() ? cells[i].size() : 0;
        size += bytes + (widths[i] > lengths[i] ? widths[i] - lengths[i] : 0);
    }
    return size;
}

bool isHeadingMarker(char c) {
    return c == '*' || c == '#';
}

// A section name: every character a letter (of any script) or "_".
bool isSectionName(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::all_of(name.begin(), name.end(), [](char c) {
            return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    }
    for (const auto& character : text::characters(name)) {
        if (character == "_") continue;
        auto points = text::codePoints(character);
        if (points.empty() || !text::isLetter(points.front())) return false;
    }
    return true;
}

// Splits at every `separator`, keeping empty cells, trimming them when asked.
void splitInto(std::vector<std::string_view>& cells, std::string_view s, char separator, bool trim) {
    std::size_t start = 0;
    while (true) {
        auto at = s.find(separator, start);
        auto cell = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (trim) {
            // Padding is ASCII; only a cell with non-ASCII ends needs the full trim.
            while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
            while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.remove_suffix(1);
            if (!cell.empty() && (static_cast<unsigned char>(cell.front()) >= 0x80 ||
                                  static_cast<unsigned char>(cell.back()) >= 0x80)) {
                cell = text::trimmed(cell);
            }
        }
        cells.push_back(cell);
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

bool isRuleRow(const std::vector<std::string_view>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
        return !cell.empty() &&
               std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-' || c == ':' || c == '+'; });
    });
}

}  // namespace

std::string TextTable::render(FileFormat format) const {
    const std::size_t columns = header.size();
    // Character counts of every cell, the header first, each counted once.
    std::vector<std::size_t> lengths((rows.size() + 1) * columns, 0);
    std::vector<std::size_t> widths(columns, 3);
    auto measure = [&](const std::vector<std::string>& cells, std::size_t line) {
        for (std::size_t i = 0; i < columns && i < cells.size(); ++i) {
            auto length = text::characterCount(cells[i]);
            lengths[line * columns + i] = length;
            widths[i] = std::max(widths[i], length);
        }
    };
    measure(header, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) measure(rows[r], r + 1);

    // The rule line is ASCII: "| " ... " |" in Markdown, "|" ... "|" with wider cells in Org.
    std::size_t ruleBytes = 2 + 3 * columns;
    for (auto width : widths) ruleBytes += width;
    if (columns == 0) ruleBytes = format == FileFormat::markdown ? 5 : 3;
    std::size_t total = lineSize(header, lengths.data(), widths) + ruleBytes;
    for (std::size_t r = 0; r < rows.size(); ++r)
        total += lineSize(rows[r], lengths.data() + (r + 1) * columns, widths);

    std::string out(total + slack, '\0');
    char* cursor = writeLine(out.data(), header, lengths.data(), widths, rightAligned);
    if (format == FileFormat::markdown) {
        *cursor++ = '|';
        *cursor++ = ' ';
        for (std::size_t i = 0; i < columns; ++i) {
            if (i > 0) {
                std::memcpy(cursor, " | ", 3);
                cursor += 3;
            }
            bool right = i < rightAligned.size() && rightAligned[i];
            std::size_t dashes = right ? widths[i] - 1 : widths[i];
            std::memset(cursor, '-', dashes);
            cursor += dashes;
            if (right) *cursor++ = ':';
        }
        std::memcpy(cursor, " |\n", 3);
        cursor += 3;
    } else {
        *cursor++ = '|';
        for (std::size_t i = 0; i < columns; ++i) {
            if (i > 0) *cursor++ = '+';
            std::memset(cursor, '-', widths[i] + 2);
            cursor += widths[i] + 2;
        }
        *cursor++ = '|';
        *cursor++ = '\n';
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        cursor = writeLine(cursor, rows[r], lengths.data() + (r + 1) * columns, widths, rightAligned);
    }
    assert(cursor == out.data() + total);
    out.resize(total);
    return out;
}

std::string TextTable::section(FileFormat format, std::string_view heading) const {
    std::string out = format.heading(heading);
    out += '\n';
    out += render(format);
    return out;
}

void TextTable::scan(std::string_view document, const std::function<void(std::string_view name)>& onSection,
                     const std::function<void(std::span<const std::string_view> cells)>& onRow) {
    bool inSection = false;
    std::vector<std::string_view> cells;
    text::LineCursor cursor(document);
    for (std::string_view rawLine; cursor.next(rawLine);) {
        auto line = text::trimmed(rawLine);
        if (line.empty()) continue;
        if (isHeadingMarker(line.front())) {
            std::size_t start = 0;
            while (start < line.size() && isHeadingMarker(line[start])) ++start;
            auto rest = line.substr(start);
            // The first piece after the markers, split at spaces and tabs.
            std::size_t begin = rest.find_first_not_of(" \t");
            if (begin == std::string_view::npos) continue;
            std::size_t end = rest.find_first_of(" \t", begin);
            auto name =
                text::lowercased(rest.substr(begin, end == std::string_view::npos ? end : end - begin));
            if (isSectionName(name)) {
                inSection = true;
                onSection(name);
            }
            continue;
        }
        if (!inSection) continue;
        cells.clear();
        if (line.front() != '|') {
            if (line.find('\t') == std::string_view::npos) continue;
            splitInto(cells, line, '\t', false);
            onRow(cells);
            continue;
        }
        if (line.size() < 2 || line.back() != '|') continue;
        splitInto(cells, line.substr(1, line.size() - 2), '|', true);
        if (isRuleRow(cells)) continue;
        onRow(cells);
    }
}

std::vector<TextTable::Section> TextTable::sections(std::string_view document) {
    std::vector<Section> result;
    scan(
        document,
        [&](std::string_view name) {
            result.push_back(Section{std::string(name), {}});
        },
        [&](std::span<const std::string_view> cells) {
            result.back().rows.emplace_back(cells.begin(), cells.end());
        });
    return result;
}

std::string tableCell(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        auto byte = static_cast<unsigned char>(value[i]);
        if (byte == '|' || byte == '\n' || byte == '\r' || byte == 0x0B || byte == 0x0C) {
            out += ' ';
            ++i;
        } else if (byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0x85) {
            out += ' ';
            i += 2;
        } else if (byte == 0xE2 && i + 2 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(value[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(value[i + 2]) == 0xA9)) {
            out += ' ';
            i += 3;
        } else {
            out += value[i];
            ++i;
        }
    }
    return out;
}

}  // namespace quorl
