#pragma once
// One letter's practice counts, the unit in which the typing trainer judges
// and stores progress.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorl {

struct LetterStats {
    /// Correct presses of the letter when it was due.
    std::int64_t presses = 0;
    /// Wrong keys typed while the letter was due.
    std::int64_t misses = 0;
    /// Presses whose time was measured.
    std::int64_t timed = 0;
    /// The sum of the measured times of those presses.
    std::int64_t milliseconds = 0;
    /// The number of days on which the letter was practised.
    std::int64_t days = 0;

    bool operator==(const LetterStats&) const = default;

    /// `milliseconds` / `timed`, truncated toward zero; none when `timed` is
    /// 0 (or, for a value no count can give, below 0).
    std::optional<std::int64_t> averageMilliseconds() const;

    /// `presses` / (`presses` + `misses`), with negative counts taken as 0;
    /// 1.0 when both are 0. Always within 0...1.
    double accuracy() const;

    /// The field-wise sum of all five fields, `days` included (the letter over
    /// several days). Sums are held at the int64 limits.
    LetterStats operator+(const LetterStats& other) const;
};

/// Statistics per letter, keyed by the letter's text (one user-perceived
/// character).
using LetterTable = std::map<std::string, LetterStats>;

}  // namespace quorl
