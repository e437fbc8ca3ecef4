#include "QuorlCore/Platform/Instant.hpp"

#include <cmath>
#include <limits>

namespace quorl {

namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? largest : smallest;
    return sum;
}

// `seconds` in nanoseconds, the whole seconds kept exact; saturates outside
// the representable range and maps NaN to zero.
std::int64_t nanosecondsOf(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double whole = std::floor(seconds);
    if (whole >= 9223372036.0) return largest;
    if (whole < -9223372037.0) return smallest;
    const auto fraction = static_cast<std::int64_t>(std::llround((seconds - whole) * 1e9));
    std::int64_t result = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(whole), nanosecondsPerSecond, &result)) {
        return whole > 0 ? largest : smallest;
    }
    return saturatingAdd(result, fraction);
}

double secondsOf(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds / nanosecondsPerSecond) +
           static_cast<double>(nanoseconds % nanosecondsPerSecond) / 1e9;
}

constexpr std::int64_t nanosecondsFrom1970To2001 = Instant::secondsFrom1970To2001 * nanosecondsPerSecond;

}  // namespace

Instant Instant::fromSecondsSince1970(double seconds) {
    return Instant{nanosecondsOf(seconds)};
}

Instant Instant::fromSecondsSince2001(double seconds) {
    return Instant{saturatingAdd(nanosecondsOf(seconds), nanosecondsFrom1970To2001)};
}

double Instant::secondsSince1970() const {
    return secondsOf(nanosecondsSince1970);
}

double Instant::secondsSince2001() const {
    // Whole seconds first, so that no nanosecond is lost before the subtraction.
    const std::int64_t whole = nanosecondsSince1970 / nanosecondsPerSecond - secondsFrom1970To2001;
    return static_cast<double>(whole) +
           static_cast<double>(nanosecondsSince1970 % nanosecondsPerSecond) / 1e9;
}

Instant Instant::adding(double seconds) const {
    return Instant{saturatingAdd(nanosecondsSince1970, nanosecondsOf(seconds))};
}

double Instant::secondsSince(const Instant& other) const {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(nanosecondsSince1970, other.nanosecondsSince1970, &difference)) {
        return secondsOf(nanosecondsSince1970) - secondsOf(other.nanosecondsSince1970);
    }
    return secondsOf(difference);
}

}  // namespace quorl
