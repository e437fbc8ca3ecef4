#pragma once
// Eight bytes of text at a time as one 64-bit word: the arithmetic that the
// table reader and the table writer both do on lines and digits.

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorl::bytewords {

/// A word with 1 in every byte.
inline constexpr std::uint64_t ones = 0x0101010101010101u;
/// True where the first byte of a loaded word is its lowest.
inline constexpr bool littleEndian = std::endian::native == std::endian::little;

/// The eight bytes at `at` as one word, in memory order; `at` need not be aligned.
inline std::uint64_t load(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace quorl::bytewords
