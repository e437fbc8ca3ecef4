#pragma once
// The one table syntax of every data file: `TextTable` and `TableWriter` write
// pipe tables, `TableReader` and `TextTable::sections` read documents of them
// tolerantly, in one pass and without an allocation per row.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/TableReader.hpp"
#include "QuorlCore/Counting/TableWriter.hpp"

namespace quorl {

/// One table to write: header cells, an alignment per column, rows with
/// exactly as many cells as the header.
struct TextTable {
    std::vector<std::string> header;
    std::vector<ColumnAlignment> alignment;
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
    /// Appends the rendered table to `out`.
    void render(FileFormat format, std::string& out) const;

    /// The sections of a document in the order they open, each with its rows in
    /// file order (header rows included, rule lines dropped). Never fails.
    static std::vector<Section> sections(std::string_view document);

    /// The same reading as `sections`, streamed: `onSection(name)` receives
    /// each section's lowercased name as it opens, `onRow(cells)` each row (a
    /// span of views) of the last section opened. The views live only for the
    /// call.
    template <class OnSection, class OnRow>
    static void scan(std::string_view document, OnSection&& onSection, OnRow&& onRow);
};

/// `value` made safe for one table cell: every "|" and line-break character
/// becomes a space and every invalid UTF-8 sequence U+FFFD, so that what is
/// written always reads back, and what a reader produced reads back the same.
std::string tableCell(std::string_view value);

template <class OnSection, class OnRow>
void TextTable::scan(std::string_view document, OnSection&& onSection, OnRow&& onRow) {
    TableReader reader(document);
    for (;;) {
        switch (reader.next()) {
            case TableReader::Item::section:
                onSection(reader.name());
                break;
            case TableReader::Item::row:
                onRow(reader.cells());
                break;
            case TableReader::Item::end:
                return;
        }
    }
}

}  // namespace quorl
