#include "QuorlCore/Platform/Instant.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Support/Instants.hpp"

namespace quorl {
namespace {

using test::at;

TEST(Instant, Conversions) {
    EXPECT_EQ(Instant::fromSecondsSince2001(0), at(978307200));
    EXPECT_EQ(at(978307200).secondsSince2001(), 0.0);
    EXPECT_EQ(Instant::fromSecondsSince1970(1.5), Instant{1'500'000'000});
    EXPECT_EQ(Instant::fromSecondsSince1970(-0.25), Instant{-250'000'000});
    EXPECT_EQ(Instant::fromSecondsSince2001(-1.5).secondsSince2001(), -1.5);
    EXPECT_EQ(Instant{-1'500'000'000}.secondsSince1970(), -1.5);
    // A recent instant keeps microseconds through the double.
    EXPECT_NEAR(static_cast<double>(Instant::fromSecondsSince1970(1685620800.123456).nanosecondsSince1970 -
                                    at(1685620800, 123'456'000).nanosecondsSince1970),
                0.0, 1000.0);
    EXPECT_DOUBLE_EQ(at(1685620800, 123'456'000).secondsSince1970(), 1685620800.123456);
    EXPECT_EQ(at(100).adding(-0.5), at(99, 500'000'000));
    EXPECT_EQ(at(100).secondsSince(at(40)), 60.0);
    EXPECT_EQ(at(40).secondsSince(at(100)), -60.0);
    // Outside the range: saturates instead of overflowing.
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Instant::fromSecondsSince1970(1e300), Instant{largest});
    EXPECT_EQ(Instant::fromSecondsSince1970(-INFINITY), Instant{smallest});
    EXPECT_EQ(Instant::fromSecondsSince1970(std::nan("")), Instant{0});
    EXPECT_EQ(Instant{largest}.adding(1), Instant{largest});
    EXPECT_GT(Instant{largest}.secondsSince(Instant{smallest}), 1.8e10);
}

}  // namespace
}  // namespace quorl
