#pragma once
// Golden files: exact expected texts kept beside the tests that use them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"

namespace quorl::test {

/// Compares `actual` with the golden file at `path` (relative to Tests/)
/// byte for byte. With QUORL_UPDATE_GOLDEN set, writes `actual` as the new
/// golden file instead.
inline void expectGolden(const std::string& actual, const std::string& path) {
    SCOPED_TRACE(path);
    const auto file = std::filesystem::path(QUORL_TEST_DATA) / path;
    if (std::getenv("QUORL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(actual, readFile(file));
}

}  // namespace quorl::test
