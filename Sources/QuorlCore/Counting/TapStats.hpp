#pragma once
// Running sums of the input tap since it started: events noted, what became
// of them, where they came from and how often one key fired twice at once,
// with a short text report.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

struct TapStats {
    /// Two counted presses of one key closer than this (in seconds) are twins.
    static constexpr double twinWindow = 0.015;

    /// The previous counted key event.
    struct Press {
        std::uint16_t keyCode = 0;
        /// Its time stamp in seconds.
        double time = 0;
        bool operator==(const Press&) const = default;
    };

    Instant started;
    std::int64_t keys = 0;
    std::int64_t clicks = 0;
    /// Events per verdict text.
    std::map<std::string, std::int64_t, std::less<>> verdicts;
    /// Events per origin text.
    std::map<std::string, std::int64_t, std::less<>> origins;
    /// Counted key events that repeat the previous counted key event's code
    /// within `twinWindow`.
    std::int64_t twins = 0;
    std::optional<Press> last;

    bool operator==(const TapStats&) const = default;

    /// Empty statistics of a tap started at `start`.
    explicit TapStats(Instant start) : started(start) {}

    /// Notes one event: a key event with `key`, a click without. The verdict
    /// "counted" makes a key event a candidate for a twin and the new `last`;
    /// every event adds one to its verdict text and its origin text.
    void note(std::optional<std::uint16_t> key, std::string_view verdict, std::string_view origin, double at);

    /// Counted events per minute since `started`, to the nearest whole number;
    /// less than a second since the start counts as one second.
    std::int64_t perMinute(Instant now) const;

    /// The report's lines: totals, twins, then the verdicts and the origins,
    /// each largest count first and equal counts by text.
    std::vector<std::string> report(Instant now) const;
};

}  // namespace quorl
