#include "QuorlCore/Counting/TextTable.hpp"

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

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

void TextTable::render(FileFormat format, std::string& out) const {
    if (header.empty()) {
        // No columns: every line is an empty frame.
        out += "|  |\n";
        out += format == FileFormat::markdown ? "|  |\n" : "||\n";
        for (std::size_t r = 0; r < rows.size(); ++r) out += "|  |\n";
        return;
    }
    std::vector<TableWriter::Column> columns;
    columns.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i)
        columns.push_back({header[i], i < alignment.size() ? alignment[i] : ColumnAlignment::left});
    TableWriter writer(columns);
    writer.reserve(rows.size());
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < header.size(); ++i)
            writer.add(i < row.size() ? std::string_view(row[i]) : std::string_view());
    }
    writer.render(format, out);
}

std::string TextTable::render(FileFormat format) const {
    std::string out;
    render(format, out);
    return out;
}

std::string tableCell(std::string_view value) {
    std::string valid;
    if (!text::isValidUTF8(value)) {
        valid = text::encode(text::codePoints(value));
        value = valid;
    }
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
