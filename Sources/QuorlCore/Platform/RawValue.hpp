#pragma once
// Raw values of enumeration cases: the one conversion from a file word to a
// case, which every enumeration with words specialises next to its
// declaration, and the one lookup over a table of all cases that each such
// conversion is written with.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorl {

/// Converts a file word to an enumeration case; none for a word that is no case.
/// Each enumeration with words specialises it next to its declaration.
template <class E>
std::optional<E> fromRawValue(std::string_view word);

namespace detail {

/// The raw value of a case: its `rawValue()` member for a struct wrapping the
/// cases, the free `rawValue(value)` beside a plain enumeration.
template <class T>
constexpr auto rawValueOf(const T& value) {
    if constexpr (requires { value.rawValue(); }) {
        return value.rawValue();
    } else {
        return rawValue(value);
    }
}

}  // namespace detail

/// The first of `cases` whose raw value equals `raw`, as a `Result` (a struct
/// built from each case, or the case type itself); none when no case has it.
template <class Result, class Case, std::size_t N, class Raw>
constexpr std::optional<Result> caseWithRawValue(const std::array<Case, N>& cases, const Raw& raw) {
    for (const Case& each : cases) {
        const Result candidate(each);
        if (detail::rawValueOf(candidate) == raw) return candidate;
    }
    return std::nullopt;
}

/// As above, giving the case itself.
template <class Case, std::size_t N, class Raw>
constexpr std::optional<Case> caseWithRawValue(const std::array<Case, N>& cases, const Raw& raw) {
    return caseWithRawValue<Case, Case, N, Raw>(cases, raw);
}

}  // namespace quorl
