#include "QuorlCore/Practice/PracticeRows.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorl {
namespace {

using Rows = std::vector<PracticeRows::Range>;

TEST(PracticeRowsTest, Rows) {
    struct Case {
        const char* text;
        std::int64_t columns;
        Rows expected;
    };
    const Case cases[] = {
        {"ab cd ef gh", 5, {{0, 3}, {3, 6}, {6, 11}}},
        {"abcdefgh", 3, {{0, 3}, {3, 6}, {6, 8}}},
        {"abc", 0, {{0, 1}, {1, 2}, {2, 3}}},
        {"abc", -4, {{0, 1}, {1, 2}, {2, 3}}},
        {"", 10, {}},
        {"ab cd", 100, {{0, 5}}},
        {"ab cd", INT64_MAX, {{0, 5}}},
        {"ab  cd", 3, {{0, 3}, {3, 6}}},
        {"a bcdefg h", 4, {{0, 2}, {2, 6}, {6, 10}}},
        // Offsets count characters: "é" written decomposed is one.
        {"e\u0301e\u0301 ab", 3, {{0, 3}, {3, 5}}},
        {"жук ёж", 4, {{0, 4}, {4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PracticeRows::rows(c.text, c.columns), c.expected);
    }
}

TEST(PracticeRowsTest, RowOfOffset) {
    const Rows rows{{0, 3}, {3, 6}, {6, 11}};
    EXPECT_EQ(PracticeRows::row(0, rows), 0);
    EXPECT_EQ(PracticeRows::row(3, rows), 1);
    EXPECT_EQ(PracticeRows::row(10, rows), 2);
    EXPECT_EQ(PracticeRows::row(99, rows), 2);
    EXPECT_EQ(PracticeRows::row(-1, rows), 2);
    EXPECT_EQ(PracticeRows::row(5, {}), 0);
}

}  // namespace
}  // namespace quorl
