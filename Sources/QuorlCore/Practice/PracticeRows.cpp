#include "QuorlCore/Practice/PracticeRows.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

std::vector<PracticeRows::Range> PracticeRows::rows(std::string_view text, std::int64_t columns) {
    const auto characters = text::characters(text);
    const auto n = static_cast<std::int64_t>(characters.size());
    const std::int64_t width = std::max<std::int64_t>(columns, 1);
    std::vector<Range> result;
    std::int64_t start = 0;
    while (start < n) {
        if (width >= n - start) {
            result.push_back({start, n});
            break;
        }
        const std::int64_t end = start + width;
        std::int64_t k = end;
        while (k > start && characters[static_cast<std::size_t>(k - 1)] != " ") --k;
        if (k == start) k = end;
        result.push_back({start, k});
        start = k;
    }
    return result;
}

std::int64_t PracticeRows::row(std::int64_t offset, const std::vector<Range>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].start <= offset && offset < rows[i].end) return static_cast<std::int64_t>(i);
    }
    return rows.empty() ? 0 : static_cast<std::int64_t>(rows.size()) - 1;
}

}  // namespace quorl
