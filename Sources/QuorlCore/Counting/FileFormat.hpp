#pragma once
// The two syntaxes of every text file (Org and Markdown), and the one table
// syntax of every data file: a writer and a tolerant reader.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl {

struct FileFormat {
    enum Value : std::uint8_t { org, markdown };
    Value value = org;

    constexpr FileFormat() = default;
    constexpr FileFormat(Value v) : value(v) {}  // NOLINT: a case converts to its format
    constexpr bool operator==(const FileFormat&) const = default;

    static constexpr std::array<Value, 2> allCases{org, markdown};

    /// "org" or "markdown": the word written into settings and JSON.
    std::string_view rawValue() const;
    /// Exactly "org" or "markdown"; none for any other text.
    static std::optional<FileFormat> fromRawValue(std::string_view raw);
    /// "Org" or "Markdown".
    std::string_view title() const;
    /// "org" or "md".
    std::string_view fileExtension() const;
    /// The other format.
    FileFormat other() const { return value == org ? markdown : org; }

    /// The document's first line, newline included: "#+title: x\n" or "# x\n".
    std::string titleLine(std::string_view text) const;
    /// A section's heading line, newline included: "* x\n" or "## x\n".
    std::string heading(std::string_view text) const;

    /// The extensions to try for one file: this format's, the other's, "tsv".
    std::array<std::string_view, 3> readOrder() const;
    /// The extensions that count as data files: "org", "md" and the legacy "tsv".
    static const std::set<std::string, std::less<>>& knownExtensions();

    /// The raw value as a JSON string.
    json::Value toJSON() const;
    /// Throws `json::DecodingError` for anything but "org" or "markdown".
    static FileFormat fromJSON(const json::Value& value, std::string_view path = {});
};

/// One table to write: header cells, a right-alignment flag per column, rows
/// with exactly as many cells as the header.
struct TextTable {
    std::vector<std::string> header;
    std::vector<bool> rightAligned;
    std::vector<std::vector<std::string>> rows;

    /// A section as the reader finds it: its lowercased name and its rows.
    struct Section {
        std::string name;
        std::vector<std::vector<std::string>> rows;
        bool operator==(const Section&) const = default;
    };

    /// The table's text: header line, rule line, one line per row, each ending
    /// in a newline. Cells are padded to their column's width in characters
    /// (at least 3) and written unchanged.
    std::string render(FileFormat format) const;

    /// A section of a document: the heading line for `heading`, an empty
    /// line, then the rendered table.
    std::string section(FileFormat format, std::string_view heading) const;

    /// The sections of a document in the order they open, each with its rows in
    /// file order (header rows included, rule lines dropped). Never fails.
    static std::vector<Section> sections(std::string_view document);

    /// The same reading as `sections`, streamed: `onSection` receives each
    /// section's lowercased name as it opens, `onRow` each row of the last
    /// section opened. The views live only for the call.
    static void scan(std::string_view document, const std::function<void(std::string_view name)>& onSection,
                     const std::function<void(std::span<const std::string_view> cells)>& onRow);
};

/// `value` made safe for one table cell: every "|" and line-break character
/// becomes a space, so that what a reader produced always reads back the same.
std::string tableCell(std::string_view value);

}  // namespace quorl
