#pragma once
// Finger load: how the presses of a period fall on the hands, fingers and rows
// of a board, and how far the fingers travelled from their home keys to make
// them (key units and metres).

#include <compare>
#include <cstdint>
#include <functional>
#include <map>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Keyboard/Board.hpp"

namespace quorl {

struct Load {
    /// One finger of one hand. Ordered across the keyboard from left to right:
    /// left pinky, ring, middle, index, thumb, then right thumb, index, middle,
    /// ring, pinky.
    struct FingerID {
        Board::Hand hand = Board::Hand::left;
        Board::Finger finger = Board::Finger::pinky;

        /// The place of the finger from the left, 0 (left pinky) to 9 (right pinky).
        int position() const;

        bool operator==(const FingerID&) const = default;
        std::strong_ordering operator<=>(const FingerID& other) const {
            return position() <=> other.position();
        }
    };

    /// The length of one key unit in metres.
    static constexpr double metresPerUnit = 0.01905;

    /// Presses per hand, finger and row; only those that received presses have entries.
    std::map<Board::Hand, std::int64_t> byHand;
    std::map<FingerID, std::int64_t> byFinger;
    std::map<Board::Row, std::int64_t> byRow;
    /// Finger travel in key units: each press is a trip from the finger's
    /// home key to the key and back.
    double travel = 0;
    /// Presses whose key code no key of the board sends.
    std::int64_t unplaced = 0;

    bool operator==(const Load&) const = default;

    Load() = default;
    /// Puts `counts` on `board`: each code's presses go to the first key in
    /// board order sending it; counts of 0 or below are skipped and codes no
    /// key sends go to `unplaced`. Never fails.
    Load(const Board& board, const Tally::KeyCounts& counts);

    /// All presses placed on the board (the sum of `byHand`, held at the int64 limit).
    std::int64_t total() const;
    /// `travel` in metres.
    double travelMetres() const;
    /// The share of `count` in `total()` in whole percent, halves away from
    /// zero; 0 when the total is 0.
    std::int64_t percent(std::int64_t count) const;
};

}  // namespace quorl

template <>
struct std::hash<quorl::Load::FingerID> {
    std::size_t operator()(const quorl::Load::FingerID& id) const noexcept {
        return static_cast<std::size_t>(id.position());
    }
};
