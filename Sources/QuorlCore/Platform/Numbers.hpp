#pragma once
// Strict integer parsing, rounding and overflow-free arithmetic used by every
// reader and every sum of counts.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quorl {

namespace detail {
std::optional<std::int64_t> parseLongInteger(std::string_view text);
}

/// Parses an optional "+" or "-" followed by one or more ASCII digits and
/// nothing else. Returns none for any other text or a value outside int64.
inline std::optional<std::int64_t> parseInteger(std::string_view text) {
    // Up to 18 digits cannot overflow: the common case is decided here.
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size() || text.size() - i > 18) return detail::parseLongInteger(text);
    std::int64_t value = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[k])) - unsigned{'0'};
        if (digit > 9) return std::nullopt;
        value = value * 10 + static_cast<std::int64_t>(digit);
    }
    return (i == 1 && text[0] == '-') ? -value : value;
}

/// As `parseInteger`, and the value must also fit `T`.
template <class T>
std::optional<T> parseInteger(std::string_view text) {
    static_assert(std::is_integral_v<T>);
    auto value = parseInteger(text);
    if (!value) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (*value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
            return std::nullopt;
    } else {
        if (*value < 0 || static_cast<std::uint64_t>(*value) > std::numeric_limits<T>::max())
            return std::nullopt;
    }
    return static_cast<T>(*value);
}

/// `a + b`, held at the int64 limits instead of overflowing.
constexpr std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

/// `a - b`, held at the int64 limits instead of overflowing.
constexpr std::int64_t subtractSaturating(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

/// `a * b`, held at the int64 limits instead of overflowing.
constexpr std::int64_t multiplySaturating(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) {
        return ((a < 0) != (b < 0)) ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}

/// `a / b` rounded toward negative infinity (`b` not 0; not `INT64_MIN / -1`).
constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

/// The remainder of `floorDivide`: it has the sign of `b`.
constexpr std::int64_t floorModulo(std::int64_t a, std::int64_t b) {
    // From the remainder, not from floorDivide(a, b) * b, which overflows at
    // the ends of the range.
    const std::int64_t remainder = a % b;
    return remainder != 0 && ((remainder < 0) != (b < 0)) ? remainder + b : remainder;
}

/// The nearest whole number, halves away from zero, as a double.
double roundedHalfAway(double value);

/// The nearest int64, halves away from zero; NaN gives 0 and values past the
/// range are held at its limits.
std::int64_t roundToInteger(double value);

/// `value` converted to int64 with the fraction dropped; NaN gives 0 and
/// values past the range are held at its limits.
std::int64_t truncateToInteger(double value);

}  // namespace quorl
