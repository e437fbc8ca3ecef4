#pragma once
// Instants written as whole seconds since 1970, and how a failed check shows one.

#include <cstdint>
#include <ostream>

#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

inline void PrintTo(const Instant& instant, std::ostream* out) {
    *out << instant.nanosecondsSince1970 << " ns";
}

namespace test {

/// The instant `secondsSince1970` (UTC) and `nanosecond` after it.
inline Instant at(std::int64_t secondsSince1970, std::int64_t nanosecond = 0) {
    return Instant{secondsSince1970 * 1'000'000'000 + nanosecond};
}

}  // namespace test
}  // namespace quorl
