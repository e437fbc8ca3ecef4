#include "QuorlCore/Platform/Numbers.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(NumbersTest, ParsesStrictIntegers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+12", 12},
        {"-5", -5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x1", std::nullopt},
        {"+-1", std::nullopt},
        {"١", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseInteger(c.text), c.value);
    }
    EXPECT_EQ(parseInteger<std::uint16_t>("65535"), 65535);
    EXPECT_EQ(parseInteger<std::uint16_t>("65536"), std::nullopt);
    EXPECT_EQ(parseInteger<std::uint16_t>("-1"), std::nullopt);
}

TEST(NumbersTest, RoundsHalvesAwayAndSaturates) {
    EXPECT_EQ(roundToInteger(0.5), 1);
    EXPECT_EQ(roundToInteger(-0.5), -1);
    EXPECT_EQ(roundToInteger(2.4999), 2);
    EXPECT_EQ(roundToInteger(1e300), INT64_MAX);
    EXPECT_EQ(roundToInteger(-1e300), INT64_MIN);
    EXPECT_EQ(roundToInteger(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncateToInteger(-2.9), -2);
    EXPECT_EQ(addSaturating(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(addSaturating(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(subtractSaturating(INT64_MIN, 1), INT64_MIN);
    EXPECT_EQ(multiplySaturating(INT64_MIN, -1), INT64_MAX);
}

}  // namespace
}  // namespace quorl
