#include "QuorlCore/Counting/Counter.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

Counter::Counter() : cells_(std::make_unique<Cells>()) {}

void Counter::closeMinute() noexcept {
    peak_ = std::max(peak_, thisMinute_);
    thisMinute_ = 0;
}

Counter::Drained Counter::drain(std::int64_t hour) {
    Drained result;
    bool inRange = hour >= 0 && hour < Tally::hours;
    for (int code = 0; code < keyCodes; ++code) {
        auto& cell = cells_->keys[static_cast<std::size_t>(code)];
        if (cell > 0 && inRange) result.tally.add(static_cast<std::uint16_t>(code), hour, cell);
        cell = 0;
    }
    for (std::size_t index = 0; index < cells_->chords.size(); ++index) {
        auto& cell = cells_->chords[index];
        if (cell > 0 && inRange) {
            Modifiers modifiers{static_cast<std::uint8_t>(index / keyCodes)};
            if (modifiers.isChord()) {
                result.tally.add(Tally::Chord{modifiers, static_cast<std::uint16_t>(index % keyCodes)}, hour,
                                 cell);
            }
        }
        cell = 0;
    }
    result.tally.add(Tally::MouseHour{left_, right_, middle_, scrolls_, roundToInteger(moved_)}, hour);
    left_ = right_ = middle_ = scrolls_ = 0;
    moved_ = 0;
    result.peakPerMinute = peak_;
    peak_ = 0;
    return result;
}

void Counter::discard() noexcept {
    cells_->keys.fill(0);
    cells_->chords.fill(0);
    thisMinute_ = 0;
    left_ = right_ = middle_ = scrolls_ = 0;
    moved_ = 0;
}

std::int64_t Counter::pending() const noexcept {
    std::int64_t sum = 0;
    for (auto cell : cells_->keys) sum += cell;
    return sum;
}

std::int64_t Counter::pendingClicks() const noexcept {
    return std::int64_t{left_} + std::int64_t{right_} + std::int64_t{middle_};
}

}  // namespace quorl
