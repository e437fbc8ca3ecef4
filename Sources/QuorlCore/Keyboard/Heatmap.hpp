#pragma once
// The heatmap: one period's per-key counts put on a board, one cell per key
// with its legend, its presses and a heat step 0...5 ranked among the board's
// own keys; plus the key list's questions (total, top keys, display names)
// and the mapping of macOS input sources to built-in layout ids.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl {

struct Heatmap {
    /// The highest heat step.
    static constexpr int steps = 5;

    struct Cell {
        Board::Key key;
        /// The legends of the key's code; empty without a code or an entry.
        std::vector<std::string> legend;
        /// The presses of the key's code; 0 without a code or an entry.
        std::int64_t count = 0;
        /// The heat step, 0...5.
        int step = 0;
        /// True when the key's code is left out: the count is kept, the step is 0.
        bool off = false;
        bool operator==(const Cell&) const = default;

        const std::string& id() const { return key.id; }

        /// The texts a keycap shows, top line first: a letter's capital alone
        /// when the shifted legend is the upper-cased base, else shifted over
        /// base; a legend of another length unchanged.
        std::vector<std::string> faceLegend() const;
    };

    struct TopKey {
        std::string name;
        std::int64_t count = 0;
        /// Share of `total()` in whole percent, halves away from zero; 0 when the total is 0.
        std::int64_t percent = 0;
        std::optional<std::uint16_t> code;
        bool operator==(const TopKey&) const = default;
    };

    /// The ranked step function over a list of counts (see `ranked`).
    class StepFunction {
    public:
        /// The heat step of `count`: 0 below 1 and for an empty ranking, else
        /// 1...5 from three quarters rank and one quarter logarithmic count.
        int operator()(std::int64_t count) const;

    private:
        friend struct Heatmap;
        std::vector<std::int64_t> sorted_;  // the counts of 1 or more, ascending
    };

    std::vector<Cell> cells;
    /// The sum of all counts whose key code no key of the board sends.
    std::int64_t offBoard = 0;
    /// The largest count among the board's keys that are not left out; 0 when none.
    std::int64_t busiest = 0;
    bool operator==(const Heatmap&) const = default;

    Heatmap() = default;
    /// Puts `counts` on `board` with `legends`; codes in `leftOut` keep their
    /// counts but are not heated and not ranked. Never fails.
    Heatmap(const Board& board, const Legends& legends, const std::map<std::uint16_t, std::int64_t>& counts,
            const std::set<std::uint16_t>& leftOut = {});

    /// The step function ranking `counts` (values below 1 are not ranked).
    static StepFunction ranked(const std::vector<std::int64_t>& counts);

    /// The simple step of `count` against `busiest`, without ranking.
    static int step(std::int64_t count, std::int64_t busiest);

    /// The sum of the counts of the cells that are not off (held at the int64 limit).
    std::int64_t total() const;

    /// At most `limit` keys, busiest first (equal counts by key id), each key
    /// code once, leaving out cells that are off, unpressed or without a code.
    std::vector<TopKey> top(std::int64_t limit) const;

    /// The display name of the first cell whose key sends `code`, or none.
    std::optional<std::string> name(std::uint16_t code) const;
};

/// Maps the identifier of a macOS keyboard input source to a built-in layout id.
namespace InputSourceLayout {

/// The built-in layout id matching `identifier` (compared lower-cased), or
/// none when no rule matches. Never fails.
std::optional<std::string> layoutID(std::string_view identifier);

}  // namespace InputSourceLayout

}  // namespace quorl
