#pragma once
// The SplitMix64 generator and the draws built on it. One seed always gives
// the same lessons, key clicks and demonstration data, on every platform.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace quorl {

namespace detail {
__extension__ using UInt128 = unsigned __int128;
}

struct SeededRandom {
    std::uint64_t state = 0;

    /// A generator whose state is `seed` unchanged (0 is allowed).
    constexpr explicit SeededRandom(std::uint64_t seed) : state(seed) {}

    bool operator==(const SeededRandom&) const = default;

    /// The next SplitMix64 output; advances the state by 0x9E3779B97F4A7C15.
    constexpr std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    /// A whole number uniformly in 0..<n, for n >= 1: the high half of
    /// `next()` × n, redrawn while the low half falls below (2^64 − n) mod n.
    /// Most draws take one `next()`; below(1) takes one and gives 0.
    constexpr std::uint64_t below(std::uint64_t n) {
        detail::UInt128 m = static_cast<detail::UInt128>(next()) * n;
        if (static_cast<std::uint64_t>(m) < n) {
            const std::uint64_t t = (0 - n) % n;
            while (static_cast<std::uint64_t>(m) < t) m = static_cast<detail::UInt128>(next()) * n;
        }
        return static_cast<std::uint64_t>(m >> 64);
    }

    /// A whole number in the half-open range lower..<upper, which must not be empty.
    constexpr std::int64_t inRange(std::int64_t lower, std::int64_t upper) {
        const auto span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower);
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + below(span));
    }

    /// A whole number in the closed range lower...upper (lower <= upper); the
    /// full range of int64 is `next()` itself.
    constexpr std::int64_t inClosedRange(std::int64_t lower, std::int64_t upper) {
        const auto span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower);
        if (span == std::numeric_limits<std::uint64_t>::max()) return static_cast<std::int64_t>(next());
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + below(span + 1));
    }

    /// The index of a random element of a list of `count` elements; none, and
    /// nothing drawn, for an empty list.
    constexpr std::optional<std::size_t> index(std::size_t count) {
        if (count == 0) return std::nullopt;
        return static_cast<std::size_t>(below(count));
    }

    /// A double in 0.0..<1.0 from the low 53 bits of one `next()`.
    constexpr double unit() { return static_cast<double>(next() & 0x1FFFFFFFFFFFFFULL) * 0x1.0p-53; }

    /// True when `unit()` falls below `p` (one `next()`).
    constexpr bool chance(double p) { return unit() < p; }

    // A uniform random bit generator for the standard library's distributions.
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    constexpr result_type operator()() { return next(); }
};

}  // namespace quorl
