#pragma once
// The optional extras of a lesson's words: capitals, marks and numbers.

#include <optional>
#include <string>
#include <vector>

#include "QuorlCore/Practice/SeededRandom.hpp"

namespace quorl {

struct PracticeExtras {
    bool capitals = false;
    bool punctuation = false;
    bool digits = false;

    bool operator==(const PracticeExtras&) const = default;

    /// The lesson's words with the extras that are on: numbers of 1 to 4 open
    /// digits as words of their own before some words (often holding
    /// `digitFocus`); capitals at sentence starts (with punctuation) or at
    /// random; pairs of open marks around some words and open trailing marks
    /// after others (often `markFocus`); with punctuation and "." open, the
    /// text ends in a sentence ender. Marks are compared as characters (in
    /// their canonical composition). With every extra off, or no words, the
    /// words come back unchanged and nothing is drawn.
    std::vector<std::string> apply(const std::vector<std::string>& words,
                                   const std::vector<std::string>& openDigits,
                                   const std::optional<std::string>& digitFocus,
                                   const std::vector<std::string>& openMarks,
                                   const std::optional<std::string>& markFocus, SeededRandom& rng) const;
};

}  // namespace quorl
