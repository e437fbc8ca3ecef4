#include "QuorlCore/Counting/FileFormat.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

std::string_view FileFormat::rawValue() const { return value == org ? "org" : "markdown"; }

std::optional<FileFormat> FileFormat::fromRawValue(std::string_view raw) {
    if (raw == "org") return FileFormat{org};
    if (raw == "markdown") return FileFormat{markdown};
    return std::nullopt;
}

std::string_view FileFormat::title() const { return value == org ? "Org" : "Markdown"; }

std::string_view FileFormat::fileExtension() const { return value == org ? "org" : "md"; }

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

json::Value FileFormat::toJSON() const { return std::string(rawValue()); }

FileFormat FileFormat::fromJSON(const json::Value& value, std::string_view path) {
    auto raw = json::asString(value, path);
    if (auto format = fromRawValue(raw)) return *format;
    throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, std::string(path),
                              "unknown file format \"" + raw + "\"");
}

namespace {

void appendPadded(std::string& out, std::string_view cell, std::size_t width, bool right) {
    auto length = text::characterCount(cell);
    std::size_t padding = width > length ? width - length : 0;
    if (right) out.append(padding, ' ');
    out += cell;
    if (!right) out.append(padding, ' ');
}

void appendLine(std::string& out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                const std::vector<bool>& right) {
    out += "| ";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) out += " | ";
        appendPadded(out, i < cells.size() ? std::string_view(cells[i]) : std::string_view(), widths[i],
                     i < right.size() && right[i]);
    }
    out += " |\n";
}

bool isHeadingMarker(char c) { return c == '*' || c == '#'; }

// A section name: every character a letter (of any script) or "_".
bool isSectionName(std::string_view name) {
    for (const auto& character : text::characters(name)) {
        if (character == "_") continue;
        auto points = text::codePoints(character);
        if (points.empty() || !text::isLetter(points.front())) return false;
    }
    return true;
}

bool isRuleRow(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return !cell.empty() &&
               std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-' || c == ':' || c == '+'; });
    });
}

}  // namespace

std::string TextTable::render(FileFormat format) const {
    std::vector<std::size_t> widths(header.size(), 3);
    for (std::size_t i = 0; i < header.size(); ++i) {
        widths[i] = std::max(widths[i], text::characterCount(header[i]));
        for (const auto& row : rows) {
            if (i < row.size()) widths[i] = std::max(widths[i], text::characterCount(row[i]));
        }
    }
    std::string out;
    appendLine(out, header, widths, rightAligned);
    if (format == FileFormat::markdown) {
        out += "| ";
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i > 0) out += " | ";
            bool right = i < rightAligned.size() && rightAligned[i];
            out.append(right ? widths[i] - 1 : widths[i], '-');
            if (right) out += ':';
        }
        out += " |\n";
    } else {
        out += '|';
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i > 0) out += '+';
            out.append(widths[i] + 2, '-');
        }
        out += "|\n";
    }
    for (const auto& row : rows) appendLine(out, row, widths, rightAligned);
    return out;
}

std::vector<TextTable::Section> TextTable::sections(std::string_view document) {
    std::vector<Section> result;
    for (auto rawLine : text::lines(document)) {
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
            auto name = text::lowercased(rest.substr(begin, end == std::string_view::npos ? end : end - begin));
            if (isSectionName(name)) result.push_back(Section{std::move(name), {}});
            continue;
        }
        if (result.empty()) continue;
        if (line.front() != '|') {
            if (line.find('\t') == std::string_view::npos) continue;
            std::vector<std::string> cells;
            for (auto cell : text::split(line, '\t')) cells.emplace_back(cell);
            result.back().rows.push_back(std::move(cells));
            continue;
        }
        if (line.size() < 2 || line.back() != '|') continue;
        std::vector<std::string> cells;
        for (auto cell : text::split(line.substr(1, line.size() - 2), '|')) cells.emplace_back(text::trimmed(cell));
        if (isRuleRow(cells)) continue;
        result.back().rows.push_back(std::move(cells));
    }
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
