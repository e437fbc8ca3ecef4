#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Counting/TextTable.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

using Cell = std::variant<std::int64_t, std::string>;
using Rows = std::vector<std::vector<Cell>>;
using enum ColumnAlignment;

std::string cellText(const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) return std::to_string(*number);
    return std::get<std::string>(cell);
}

// The table as plainly as it can be written: every cell made a string first,
// widths in characters (at least 3), padding by characters.
std::string reference(FileFormat format, const std::vector<TableWriter::Column>& columns, const Rows& rows) {
    std::vector<std::size_t> widths;
    for (const auto& column : columns)
        widths.push_back(std::max<std::size_t>(3, text::characterCount(column.header)));
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], text::characterCount(cellText(row[i])));
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string out = "|";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string padding(widths[i] - text::characterCount(cells[i]), ' ');
            out += ' ';
            out += columns[i].alignment == right ? padding + cells[i] : cells[i] + padding;
            out += " |";
        }
        return out + "\n";
    };
    std::vector<std::string> header;
    for (const auto& column : columns) header.emplace_back(column.header);
    std::string out = line(header);
    if (format == FileFormat::markdown) {
        out += "|";
        for (std::size_t i = 0; i < columns.size(); ++i)
            out += ' ' +
                   (columns[i].alignment == right ? std::string(widths[i] - 1, '-') + ":"
                                                  : std::string(widths[i], '-')) +
                   " |";
        out += "\n";
    } else {
        out += "|";
        for (std::size_t i = 0; i < columns.size(); ++i)
            out += (i > 0 ? "+" : "") + std::string(widths[i] + 2, '-');
        out += "|\n";
    }
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(cellText(cell));
        out += line(cells);
    }
    return out;
}

void expectRendersLikeReference(const std::vector<TableWriter::Column>& columns, const Rows& rows) {
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(std::string(format.rawValue()));
        TableWriter writer(columns);
        for (const auto& row : rows) {
            for (const auto& cell : row) {
                if (const auto* number = std::get_if<std::int64_t>(&cell)) {
                    writer.add(*number);
                } else {
                    writer.add(std::get<std::string>(cell));
                }
            }
        }
        ASSERT_EQ(writer.rowCount(), rows.size());
        // Whatever the buffer held before stays as it was.
        std::string out = "before\n";
        writer.render(format, out);
        const std::string expected = reference(format, columns, rows);
        EXPECT_EQ(out, "before\n" + expected);
        EXPECT_LE(writer.minimumBytes(), expected.size());
    }
}

std::int64_t powerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

TEST(TableWriterTest, NumbersOfEveryLengthInNarrowAndWideColumns) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    const std::vector<std::vector<TableWriter::Column>> layouts = {
        {{"n", right}},
        {{"n", right}, {"m", right}},
        {{"h", right}, {"left", left}, {"a wide header", right}},
        {{"hour", right}, {"keycode", right}, {"count", right}, {"x", left}, {"y", right}},
    };
    for (int digits = 1; digits <= 19; ++digits) {
        const std::int64_t low = powerOfTen(digits - 1);
        const std::int64_t high = digits == 19 ? largest : powerOfTen(digits) - 1;
        const std::vector<std::vector<std::int64_t>> valueSets = {
            {0, 7, low, high, low + 1},
            {high, 0, -low, 5 * low, 9},
            {-high, 42, high},
            {smallest, low, 3},
        };
        for (const auto& values : valueSets) {
            for (const auto& columns : layouts) {
                SCOPED_TRACE(::testing::Message() << digits << " digits, " << columns.size() << " columns");
                // Short tables, and long ones whose rows fill whole batches or
                // leave lines over.
                for (std::size_t rowCount :
                     {values.size(), values.size() - 1, std::size_t{16}, std::size_t{19}}) {
                    Rows rows;
                    for (std::size_t r = 0; r < rowCount; ++r) {
                        std::vector<Cell> row;
                        for (std::size_t c = 0; c < columns.size(); ++c)
                            row.emplace_back(values[(r + c) % values.size()]);
                        rows.push_back(row);
                    }
                    expectRendersLikeReference(columns, rows);
                }
            }
        }
    }
}

TEST(TableWriterTest, TextsAndNumbersTogether) {
    struct Case {
        const char* name;
        std::vector<TableWriter::Column> columns;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"no rows", {{"hour", right}, {"count", right}}, {}},
        {"ASCII texts in both alignments",
         {{"hour", right}, {"modifiers", left}, {"name", right}, {"count", right}},
         {{std::int64_t{9}, "cmd", "x", std::int64_t{12}},
          {std::int64_t{23}, "ctrl+opt+shift+cmd+fn", "", std::int64_t{123456789}}}},
        {"a column of texts and numbers",
         {{"key", left}, {"value", left}},
         {{"board", "macbook-ansi"}, {"peak", std::int64_t{412}}, {"low", std::int64_t{-5}}}},
        {"non-ASCII texts",
         {{"x", left}, {"n", right}, {"ab", right}},
         {{"café", std::int64_t{1}, "日本語"},
          {"e\u0301e\u0301", std::int64_t{-20}, std::int64_t{7}},
          {"a\r\nb", std::int64_t{1234567}, "ü"}}},
        {"a non-ASCII header", {{"größe", right}, {"n", left}}, {{std::int64_t{5}, std::int64_t{6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRendersLikeReference(c.columns, c.rows);
    }
}

TEST(TableWriterTest, MinimumBytesAreExactWhenNumbersFitTheirHeaders) {
    TableWriter writer({{"hour", right}, {"name", left}, {"count", right}});
    writer.add(3).add("ab").add(4999);
    writer.add(23).add("cdef").add(0);
    std::string out;
    writer.render(FileFormat::org, out);
    EXPECT_EQ(writer.minimumBytes(), out.size());
}

}  // namespace
}  // namespace quorl
