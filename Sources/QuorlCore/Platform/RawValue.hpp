#pragma once
// The one conversion from a file word to an enumeration case, which every
// enumeration with words specialises next to its declaration.

#include <optional>
#include <string_view>

namespace quorl {

/// Converts a file word to an enumeration case; none for a word that is no case.
/// Each enumeration with words specialises it next to its declaration.
template <class E>
std::optional<E> fromRawValue(std::string_view word);

}  // namespace quorl
