#pragma once
// The one table syntax of every data file: `TextTable` and `TableWriter` write
// pipe tables, `TableReader` and `TextTable::sections` read documents of them
// tolerantly, in one pass and without an allocation per row.

#include <array>
#include <cstdint>
#include <initializer_list>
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
/// widths are measured as cells are added, numbers are never made strings.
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
        const std::uint32_t digits = digitCount(number);
        std::size_t& width = widths_[column_];
        if (width < digits) width = digits;
        if (++column_ == widths_.size()) column_ = 0;
        cells_.push_back(Cell{number, 0, digits, digits, false});
        return *this;
    }
    TableWriter& add(std::string_view text);
    /// The number of complete rows.
    std::size_t rowCount() const { return cells_.size() / widths_.size(); }

    /// Appends the table as `TextTable::render` writes it.
    void render(FileFormat format, std::string& out) const;

private:
    struct Cell {
        std::int64_t number = 0;
        std::uint32_t begin = 0;  ///< text cells: offset into `text_`
        std::uint32_t bytes = 0;
        std::uint32_t characters = 0;
        bool isText = false;
    };
    void measure(const Cell& cell);
    /// The bytes of `value` in decimal, sign included.
    static std::uint32_t digitCount(std::int64_t value) {
        std::uint64_t magnitude =
            value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
        std::uint32_t digits = 1;
        for (std::uint64_t limit = 10; magnitude >= limit && digits < 20; limit *= 10) ++digits;
        return digits + (value < 0 ? 1 : 0);
    }

    std::vector<std::string_view> header_;
    std::vector<ColumnAlignment> alignment_;
    std::vector<std::size_t> widths_;
    std::vector<Cell> cells_;
    std::size_t column_ = 0;  ///< the column the next cell goes to
    bool ascii_ = true;       ///< every cell has as many bytes as characters
    std::string text_;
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
