#pragma once
// A set of modifier keys held with a key press.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorl {

struct Modifiers {
    std::uint8_t rawValue = 0;

    static const Modifiers control;
    static const Modifiers option;
    static const Modifiers shift;
    static const Modifiers command;
    static const Modifiers function;

    /// The number of distinct sets of the five members.
    static constexpr int count = 32;
    /// The bits of the five members; bits 32, 64 and 128 belong to none.
    static constexpr std::uint8_t knownBits = 31;

    constexpr bool contains(Modifiers other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    /// True when control, option or command is held; shift and fn never make a chord.
    constexpr bool isChord() const { return (rawValue & 11) != 0; }

    constexpr Modifiers operator|(Modifiers other) const {
        return Modifiers{static_cast<std::uint8_t>(rawValue | other.rawValue)};
    }
    constexpr Modifiers& operator|=(Modifiers other) { return *this = *this | other; }
    constexpr auto operator<=>(const Modifiers&) const = default;

    /// The members' names joined with "+", in the order of `named()`: "shift+cmd".
    std::string name() const;
    /// The reverse of `name()`: "+"-separated names (empty pieces ignored, any
    /// order, case-sensitive). None for no name or an unknown one.
    static std::optional<Modifiers> parse(std::string_view name);

    /// Each member with its name, in writing order: ctrl, opt, shift, cmd, fn.
    static const std::array<std::pair<Modifiers, std::string_view>, 5>& named();
};

inline constexpr Modifiers Modifiers::control{1};
inline constexpr Modifiers Modifiers::option{2};
inline constexpr Modifiers Modifiers::shift{4};
inline constexpr Modifiers Modifiers::command{8};
inline constexpr Modifiers Modifiers::function{16};

}  // namespace quorl

template <>
struct std::hash<quorl::Modifiers> {
    std::size_t operator()(quorl::Modifiers m) const noexcept { return m.rawValue; }
};
