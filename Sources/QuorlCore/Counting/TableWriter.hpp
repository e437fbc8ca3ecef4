#pragma once
// Writes pipe tables straight from numbers and texts into one pre-sized
// buffer, in the layout every data file shares.

#include <cstddef>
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

}  // namespace quorl
