#pragma once
// One day's counts in 24 hourly slots: key presses by key code, chord presses,
// presses kept without their key code, and mouse activity.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>

#include "QuorlCore/Counting/Modifiers.hpp"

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
    /// Metres of pointer travel per screen point.
    static constexpr double metresPerPoint = 0.000264;

    using KeyCounts = std::map<std::uint16_t, std::int64_t>;
    using ChordCounts = std::map<Chord, std::int64_t>;

    /// 24 empty hours.
    Tally() = default;

    const std::array<KeyCounts, hours>& keys() const { return keys_; }
    const std::array<ChordCounts, hours>& chords() const { return chords_; }
    const std::array<std::int64_t, hours>& unkeyed() const { return unkeyed_; }
    const std::array<MouseHour, hours>& mouse() const { return mouse_; }

    bool operator==(const Tally&) const = default;

    // Each addition needs count >= 1 and 0 <= hour <= 23, and does nothing at
    // all otherwise. Sums are held at the int64 limits instead of overflowing.

    void add(std::uint16_t keyCode, std::int64_t hour, std::int64_t count);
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
    std::array<KeyCounts, hours> keys_{};
    std::array<ChordCounts, hours> chords_{};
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
