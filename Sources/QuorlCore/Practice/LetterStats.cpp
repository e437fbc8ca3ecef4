#include "QuorlCore/Practice/LetterStats.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

std::optional<std::int64_t> LetterStats::averageMilliseconds() const {
    // With a positive divisor the quotient always fits.
    if (timed <= 0) return std::nullopt;
    return milliseconds / timed;
}

double LetterStats::accuracy() const {
    const auto hits = static_cast<double>(std::max<std::int64_t>(presses, 0));
    const auto wrong = static_cast<double>(std::max<std::int64_t>(misses, 0));
    if (hits + wrong == 0) return 1.0;
    return hits / (hits + wrong);
}

LetterStats LetterStats::operator+(const LetterStats& other) const {
    return LetterStats{addSaturating(presses, other.presses), addSaturating(misses, other.misses),
                       addSaturating(timed, other.timed), addSaturating(milliseconds, other.milliseconds),
                       addSaturating(days, other.days)};
}

}  // namespace quorl
