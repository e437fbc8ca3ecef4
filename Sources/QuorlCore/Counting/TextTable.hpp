#pragma once
// The one table syntax of every data file: `TextTable` and `TableWriter` write
// pipe tables, `TableReader` and `TextTable::sections` read documents of them
// tolerantly, in one pass and without an allocation per row.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/FileFormat.hpp"

namespace quorl {

/// Where a column's cells sit within its width.
enum class ColumnAlignment : std::uint8_t { left, right };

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

/// Reads a document's sections and rows one at a time, by the rules of
/// `TextTable::sections`. Clean ASCII lines take a fast path; any other line
/// (non-ASCII text, tabs, other line breaks) is read by the full rules.
class TableReader {
public:
    enum class Item { section, row, end };

    /// Reads `document`, which must outlive the reader.
    explicit TableReader(std::string_view document) : text_(document) {}

    /// Moves to the next section or row; `end` once the document is used up.
    Item next();
    /// The lowercased name of the section just opened.
    std::string_view name() const { return name_; }
    /// The cells of the row just read; valid until the next call of `next`.
    std::span<const std::string_view> cells() const {
        return spilled_ ? std::span<const std::string_view>(spill_) : std::span(fixed_.data(), count_);
    }

private:
    static constexpr std::size_t fixedCells = 16;

    enum class Line { skip, section, row };
    bool shortLine(std::string_view segment, Line& line);
    Line maskedLine(std::string_view segment, std::uint64_t pipes, std::uint64_t content);
#if defined(__SSE2__)
    bool blockLine(Line& line);
#endif
    Line cleanLine(std::string_view line);
    Line tolerantLine(std::string_view line);
    void clearCells() {
        count_ = 0;
        if (spilled_) {
            spilled_ = false;
            spill_.clear();
        }
    }
    void push(std::string_view cell) {
        if (count_ < fixedCells && !spilled_) {
            fixed_[count_++] = cell;
        } else {
            spill(cell);
        }
    }
    void spill(std::string_view cell);

    std::string_view text_;
    std::size_t position_ = 0;
    bool inSection_ = false;
    std::string name_;
    std::array<std::string_view, fixedCells> fixed_{};
    std::size_t count_ = 0;
    bool spilled_ = false;
    std::vector<std::string_view> spill_;
};

/// A table written straight from numbers and texts into one pre-sized buffer:
/// numbers are kept as numbers and never made strings, and column widths are
/// measured once all cells are in.
class TableWriter {
public:
    struct Column {
        std::string_view header;
        ColumnAlignment alignment = ColumnAlignment::left;
    };

    /// A table of these columns (at least one); the header texts must
    /// outlive the writer.
    explicit TableWriter(std::span<const Column> columns);
    explicit TableWriter(std::initializer_list<Column> columns)
        : TableWriter(std::span<const Column>(columns.begin(), columns.size())) {}

    /// Room for `rows` rows.
    void reserve(std::size_t rows);
    /// Adds the next cell of the current row (rows fill left to right).
    TableWriter& add(std::int64_t number) {
        if (cellCount_ == cellCapacity_) grow(2 * cellCapacity_ + 64);
        cells_[cellCount_++] = number;
        return *this;
    }
    TableWriter& add(std::string_view text);
    /// Adds `rows` rows of numbers, all 0, at the start of a row, and returns
    /// their cells in row order to be set in place (valid until the next
    /// addition).
    std::span<std::int64_t> addRows(std::size_t rows);
    /// The number of complete rows.
    std::size_t rowCount() const { return cellCount_ / columns_.size(); }

    /// The bytes `render` appends at least: all it appends when no number is
    /// wider than its column's header and texts. Measures no number.
    std::size_t minimumBytes() const;
    /// The room `render` needs in the buffer beyond the bytes it appends.
    static constexpr std::size_t spareBytes = 16;
    /// Appends the table as `TextTable::render` writes it. Needs complete rows.
    void render(FileFormat format, std::string& out) const;

private:
    struct ColumnState {
        std::string_view header;
        ColumnAlignment alignment = ColumnAlignment::left;
        std::size_t headerCharacters = 0;
        std::size_t textWidth = 0;  ///< the widest of 3, the header and the text cells, in characters
        bool hasText = false;       ///< some cell of the column is a text
    };
    struct TextCell {
        std::uint32_t begin = 0;  ///< offset into `text_`
        std::uint32_t bytes = 0;
        std::uint32_t characters = 0;
    };
    /// Where a column sits in every line.
    struct Layout {
        std::size_t start = 0;  ///< offset of its first byte in a line
        std::size_t width = 0;
        ColumnAlignment alignment = ColumnAlignment::left;
        bool hasText = false;
    };
    /// The columns' places; returns the bytes of one row line.
    std::size_t layout(std::vector<Layout>& columns) const;
    /// The bytes `render` appends when a row line has `lineBytes`.
    std::size_t renderedBytes(std::size_t lineBytes) const;
    bool isText(std::size_t cell) const {
        return cell / 64 < textCells_.size() && ((textCells_[cell / 64] >> (cell % 64)) & 1) != 0;
    }
    /// Makes room for `capacity` cells.
    void grow(std::size_t capacity);
    void writeFramedRows(char* cursor, const std::vector<Layout>& columns, std::size_t lineBytes) const;
    char* writeRows(char* cursor, const std::vector<Layout>& columns) const;

    std::vector<ColumnState> columns_;
    /// Every cell in row order: a number, or for a text cell its index in
    /// `texts_`. Room for `cellCapacity_`, of which `cellCount_` are in use.
    std::unique_ptr<std::int64_t[]> cells_;
    std::size_t cellCount_ = 0;
    std::size_t cellCapacity_ = 0;
    std::vector<std::uint64_t> textCells_;  ///< one bit per cell, set for text cells
    std::vector<TextCell> texts_;
    std::string text_;
    std::size_t extraBytes_ = 0;  ///< the bytes of text cells beyond their characters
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
