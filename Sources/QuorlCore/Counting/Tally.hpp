#pragma once
// One day's counts in 24 hourly slots: key presses by key code, chord presses,
// presses kept without their key code, and mouse activity.
//
// Storage is flat: per hour a dense array for the key codes below 128 and one
// sorted vector for the rest of every hour, and one sorted vector of chords.
// Readers add rows in file order, which is key order, so inserts append.

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/Modifiers.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

class Tally {
public:
    /// A shortcut: a modifier set and a macOS virtual key code.
    struct Chord {
        Modifiers modifiers;
        std::uint16_t keyCode = 0;
        /// Orders by the modifiers' raw value, then by key code.
        auto operator<=>(const Chord&) const = default;
    };

    /// One hour of the mouse.
    struct MouseHour {
        std::int64_t clicks = 0;   ///< left-button clicks
        std::int64_t right = 0;    ///< right-button clicks
        std::int64_t middle = 0;   ///< middle-button clicks
        std::int64_t scrolls = 0;  ///< scroll steps
        std::int64_t moved = 0;    ///< pointer distance in screen points
        bool operator==(const MouseHour&) const = default;
        bool isEmpty() const {
            return clicks == 0 && right == 0 && middle == 0 && scrolls == 0 && moved == 0;
        }
        /// clicks + right + middle.
        std::int64_t allClicks() const;
        /// Field-by-field sum (held at the int64 limits).
        MouseHour operator+(const MouseHour& other) const;
    };

    static constexpr int hours = 24;
    /// Key codes below this one are held in a dense array per hour.
    static constexpr std::uint16_t denseKeyCodes = 128;
    /// Metres of pointer travel per screen point.
    static constexpr double metresPerPoint = 0.000264;

    /// Whole-day presses per key code and per chord, in key order.
    using KeyCounts = std::map<std::uint16_t, std::int64_t>;
    using ChordCounts = std::map<Chord, std::int64_t>;

    /// One key count of an hour, as the views yield it.
    struct KeyEntry {
        std::uint16_t keyCode = 0;
        std::int64_t count = 0;
        bool operator==(const KeyEntry&) const = default;
    };

    /// One chord count: its hour, the chord and the presses.
    struct ChordEntry {
        std::uint8_t hour = 0;
        Chord chord;
        std::int64_t count = 0;
        bool operator==(const ChordEntry&) const = default;
        /// The order of chord entries: hour, modifiers' raw value, key code.
        std::uint32_t order() const {
            return (std::uint32_t{hour} << 24) | (std::uint32_t{chord.modifiers.rawValue} << 16) |
                   chord.keyCode;
        }
    };

    /// A count of a key code of 128 or above: the storage behind the views,
    /// ordered by (hour, key code).
    struct WideKey {
        std::uint8_t hour = 0;
        std::uint16_t keyCode = 0;
        std::int64_t count = 0;
        bool operator==(const WideKey&) const = default;
        std::uint32_t order() const { return (std::uint32_t{hour} << 16) | keyCode; }
    };

    /// The key counts of one hour in key-code order (a view into the tally,
    /// valid until the tally changes).
    class HourKeys {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = KeyEntry;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = KeyEntry;

            Iterator() = default;
            KeyEntry operator*() const {
                if (bits_[0] != 0) {
                    const auto code = static_cast<std::uint16_t>(std::countr_zero(bits_[0]));
                    return {code, dense_[code]};
                }
                if (bits_[1] != 0) {
                    const auto code = static_cast<std::uint16_t>(64 + std::countr_zero(bits_[1]));
                    return {code, dense_[code]};
                }
                return {wide_->keyCode, wide_->count};
            }
            Iterator& operator++() {
                if (bits_[0] != 0) {
                    bits_[0] &= bits_[0] - 1;
                } else if (bits_[1] != 0) {
                    bits_[1] &= bits_[1] - 1;
                } else {
                    ++wide_;
                }
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator& other) const {
                return bits_ == other.bits_ && wide_ == other.wide_;
            }

        private:
            friend class HourKeys;
            const std::int64_t* dense_ = nullptr;
            std::array<std::uint64_t, 2> bits_{};
            const WideKey* wide_ = nullptr;
        };

        Iterator begin() const;
        Iterator end() const;
        /// The number of keys counted in the hour.
        std::size_t size() const;
        bool empty() const { return size() == 0; }
        /// The presses of `keyCode` in the hour; 0 when it has none.
        std::int64_t operator[](std::uint16_t keyCode) const;

    private:
        friend class Tally;
        const std::int64_t* dense_ = nullptr;
        std::array<std::uint64_t, 2> bits_{};
        std::span<const WideKey> wide_;
    };

    /// 24 empty hours.
    Tally() = default;

    /// The key counts of `hour` (0 to 23) in key-code order.
    HourKeys keys(std::int64_t hour) const;
    /// Every chord count, ordered by hour, then by chord.
    std::span<const ChordEntry> chords() const { return chords_; }
    /// The chord counts of `hour` (0 to 23), in chord order.
    std::span<const ChordEntry> chords(std::int64_t hour) const;
    const std::array<std::int64_t, hours>& unkeyed() const { return unkeyed_; }
    const std::array<MouseHour, hours>& mouse() const { return mouse_; }
    /// The number of key counts over all hours.
    std::size_t keyEntries() const;
    /// True when some hour holds a key count.
    bool hasKeys() const;

    bool operator==(const Tally&) const = default;

    /// True for a count that the additions take: at least 1, in an hour 0 to 23.
    static constexpr bool accepts(std::int64_t hour, std::int64_t count) {
        return count >= 1 && hour >= 0 && hour < hours;
    }

    // Each addition needs count >= 1 and 0 <= hour <= 23, and does nothing at
    // all otherwise. Sums are held at the int64 limits instead of overflowing.

    void add(std::uint16_t keyCode, std::int64_t hour, std::int64_t count) {
        if (!accepts(hour, count)) return;
        const auto h = static_cast<std::size_t>(hour);
        if (keyCode < denseKeyCodes) {
            auto& cell = dense_[h][keyCode];
            cell = addSaturating(cell, count);
            present_[h][keyCode >> 6] |= std::uint64_t{1} << (keyCode & 63);
            return;
        }
        addWide(static_cast<std::uint8_t>(h), keyCode, count);
    }
    /// Also needs the chord's modifiers to hold control, option or command.
    void add(Chord chord, std::int64_t hour, std::int64_t count);
    void addUnkeyed(std::int64_t count, std::int64_t hour);
    /// Does nothing for an empty mouse hour; otherwise adds every field whatever its sign.
    void add(const MouseHour& mouse, std::int64_t hour);

    /// Adds `other` hour by hour, every entry whatever its value.
    void merge(const Tally& other);
    /// Moves every hour's key counts into its unkeyed count.
    void forgetKeys();
    /// Drops all chord counts.
    void forgetChords();

    bool isEmpty() const;
    /// Keystrokes per hour: key counts plus unkeyed counts.
    std::array<std::int64_t, hours> byHour() const;
    std::int64_t total() const;
    /// Hours with at least one keystroke.
    std::int64_t activeHours() const;
    KeyCounts byKey() const;
    ChordCounts byChord() const;
    MouseHour mouseTotal() const;
    std::array<std::int64_t, hours> clicksByHour() const;
    double movedMetres() const;

private:
    void addWide(std::uint8_t hour, std::uint16_t keyCode, std::int64_t count);

    // A count is never below 1, so a zero cell is a key the hour has not seen;
    // `present_` marks the cells in use for quick walks.
    std::array<std::array<std::int64_t, denseKeyCodes>, hours> dense_{};
    std::array<std::array<std::uint64_t, 2>, hours> present_{};
    std::vector<WideKey> wide_;
    std::vector<ChordEntry> chords_;
    std::array<std::int64_t, hours> unkeyed_{};
    std::array<MouseHour, hours> mouse_{};
};

}  // namespace quorl

template <>
struct std::hash<quorl::Tally::Chord> {
    std::size_t operator()(const quorl::Tally::Chord& c) const noexcept {
        return (static_cast<std::size_t>(c.modifiers.rawValue) << 16) | c.keyCode;
    }
};
