#pragma once
// A lesson's text broken into rows for display, and the row of a position.

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorl {

struct PracticeRows {
    /// A half-open range of character offsets, start..<end.
    struct Range {
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool operator==(const Range&) const = default;
    };

    /// The rows of `text` (counted in user-perceived characters) at most
    /// max(`columns`, 1) characters wide: each ends after the last space that
    /// fits, keeping it, or is cut at the width when no space fits. No rows
    /// for an empty text.
    static std::vector<Range> rows(std::string_view text, std::int64_t columns);

    /// The index of the first row that holds `offset`; the last row's index
    /// when none does; 0 for no rows.
    static std::int64_t row(std::int64_t offset, const std::vector<Range>& rows);
};

}  // namespace quorl
