#include "QuorlCore/Practice/SeededRandom.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quorl {
namespace {

// Expected values below come from an independent transcription of SplitMix64
// and the derived draws (a short Python script), not from this code.

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;

TEST(SeededRandomTest, ReferenceSequenceOfSeedZero) {
    SeededRandom rng(0);
    const std::vector<std::uint64_t> expected{0xe220a8397b1dcdafULL, 0x6e789e6aa1b965f4ULL,
                                              0x06c45d188009454fULL, 0xf88bb8a8724c81ecULL,
                                              0x1b39896a51a8749bULL};
    EXPECT_EQ(rng.state, 0u);  // the seed is stored unchanged
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rng.next(), expected[i]);
        EXPECT_EQ(rng.state, golden * (i + 1));
    }
    EXPECT_EQ(rng.state, 0x1715609f7c746c69ULL);
}

TEST(SeededRandomTest, DerivedDraws) {
    // A double uses only the low 53 bits of the first output.
    SeededRandom first(0);
    EXPECT_EQ(first.unit(), 0.020535221540219584);
    EXPECT_EQ(first.state, golden);

    struct Case {
        const char* name;
        std::uint64_t seed;
        std::vector<std::int64_t> expected;
        std::int64_t (*draw)(SeededRandom&);
    };
    const Case cases[] = {
        {"below(10)",
         0,
         {8, 4, 0, 9, 1},
         [](SeededRandom& r) { return static_cast<std::int64_t>(r.below(10)); }},
        {"5...90", 42, {68, 18, 28, 34}, [](SeededRandom& r) { return r.inClosedRange(5, 90); }},
        {"below(3)",
         7,
         {1, 0, 2, 1, 1, 0},
         [](SeededRandom& r) { return static_cast<std::int64_t>(r.below(3)); }},
        {"-5...5", 0, {4, -1, -5, 5}, [](SeededRandom& r) { return r.inClosedRange(-5, 5); }},
        {"-5..<6", 0, {4, -1, -5, 5}, [](SeededRandom& r) { return r.inRange(-5, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom rng(c.seed);
        for (std::int64_t value : c.expected) EXPECT_EQ(c.draw(rng), value);
        EXPECT_EQ(rng.state, c.seed + golden * c.expected.size());  // one next() per draw
    }

    SeededRandom units(1);
    EXPECT_EQ(units.unit(), 0.3181059528314095);
    EXPECT_TRUE(units.chance(0.3610388740120358));  // 0.3610388740120357 < p
    EXPECT_FALSE(units.chance(0.613639345758809));  // not below itself
}

TEST(SeededRandomTest, RejectionRedraws) {
    // With n = 2^63 + 1 half of all outputs are rejected: three draws take five outputs.
    SeededRandom rng(0);
    const std::uint64_t n = (std::uint64_t{1} << 63) + 1;
    EXPECT_EQ(rng.below(n), 243808509735772839u);
    EXPECT_EQ(rng.below(n), 8954805688390271222u);
    EXPECT_EQ(rng.below(n), 980875101213047373u);
    EXPECT_EQ(rng.state, golden * 5);
}

TEST(SeededRandomTest, EdgeRanges) {
    SeededRandom one(123);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one.below(1), 0u);
    EXPECT_EQ(one.state, 123 + golden * 5);  // below(1) still consumes a draw

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    SeededRandom whole(0);
    EXPECT_EQ(static_cast<std::uint64_t>(whole.inClosedRange(lowest, highest)), 0xe220a8397b1dcdafULL);

    SeededRandom empty(9);
    EXPECT_EQ(empty.index(0), std::nullopt);
    EXPECT_EQ(empty.state, 9u);  // an empty list draws nothing
    EXPECT_EQ(SeededRandom(0).index(10), std::optional<std::size_t>(8));
}

}  // namespace
}  // namespace quorl
