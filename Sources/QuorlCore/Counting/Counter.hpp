#pragma once
// The live counter on the input path: constant-time, allocation-free counting
// into fixed arrays, drained once an hour into a Tally.

#include <array>
#include <cstdint>
#include <memory>

#include "QuorlCore/Counting/Modifiers.hpp"
#include "QuorlCore/Counting/Tally.hpp"

namespace quorl {

/// Not thread-safe: the owner serialises every call on one counter.
class Counter final {
public:
    enum class Button { left, right, middle };

    /// What one drain yields: the hour's counts and its busiest closed minute.
    struct Drained {
        Tally tally;
        std::int64_t peakPerMinute = 0;
    };

    /// The number of key codes counted (0 to 127).
    static constexpr int keyCodes = 128;

    /// A counter with every count zero; its arrays are allocated here, once.
    Counter();
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    /// Counts one key press; codes of 128 and above are ignored entirely.
    /// A press with control, option or command held counts its chord too.
    void press(std::uint16_t keyCode, Modifiers modifiers) noexcept {
        if (keyCode >= keyCodes) return;
        bump(cells_->keys[keyCode]);
        bump(thisMinute_);
        if (modifiers.isChord()) {
            // Only the five known modifier bits index the chord cells.
            auto index =
                static_cast<std::size_t>(modifiers.rawValue & Modifiers::knownBits) * keyCodes + keyCode;
            bump(cells_->chords[index]);
        }
    }

    void click(Button button) noexcept {
        switch (button) {
            case Button::left:
                bump(left_);
                break;
            case Button::right:
                bump(right_);
                break;
            case Button::middle:
                bump(middle_);
                break;
        }
    }

    void scroll() noexcept { bump(scrolls_); }

    /// Adds a pointer movement above 0 and below 4000 points; anything else
    /// (a jump of the pointer, NaN) is dropped.
    void moved(double points) noexcept {
        if (points > 0 && points < 4000) moved_ += points;
    }

    /// Closes the minute in progress into the peak.
    void closeMinute() noexcept;

    /// Moves every count into a Tally for `hour` (dropped when the hour is
    /// outside 0-23) and returns it with the peak; the minute in progress
    /// carries on.
    Drained drain(std::int64_t hour);

    /// Drops every count except the peak.
    void discard() noexcept;

    /// Key presses waiting to be drained.
    std::int64_t pending() const noexcept;
    /// Clicks of all buttons waiting to be drained.
    std::int64_t pendingClicks() const noexcept;

private:
    // Increments wrap past the 32-bit limit without signed overflow.
    static void bump(std::int32_t& cell) noexcept {
        cell = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell) + 1u);
    }

    struct Cells {
        std::array<std::int32_t, keyCodes> keys{};
        std::array<std::int32_t, Modifiers::count * keyCodes> chords{};
    };

    std::unique_ptr<Cells> cells_;
    std::int32_t thisMinute_ = 0;
    std::int32_t peak_ = 0;
    std::int32_t left_ = 0;
    std::int32_t right_ = 0;
    std::int32_t middle_ = 0;
    std::int32_t scrolls_ = 0;
    double moved_ = 0;
};

}  // namespace quorl
