#include "QuorlCore/Counting/Compare.hpp"

namespace quorl::Compare {

std::optional<std::int64_t> period(std::int64_t currentKeystrokes, std::int64_t previousKeystrokes) {
    if (previousKeystrokes < 1) return std::nullopt;
    const double previous = static_cast<double>(previousKeystrokes);
    const double current = static_cast<double>(currentKeystrokes);
    return roundToInteger((current - previous) / previous * 100);
}

}  // namespace quorl::Compare
