#pragma once
// Files far larger than the disk holds: a sparse file costs no disk, though
// a reader that takes it whole would allocate all of its size.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "Support/DataFolderFiles.hpp"

namespace quorl::test {

/// 64 GiB: far more memory than a test may take.
inline constexpr std::uintmax_t hugeFileSize = std::uintmax_t{64} << 30;

/// Writes `start` at `path` (creating its parent folders), then extends the
/// file to `size` bytes with a hole.
inline void writeSparseFile(const std::filesystem::path& path, std::string_view start = {},
                            std::uintmax_t size = hugeFileSize) {
    writeFile(path, start);
    std::filesystem::resize_file(path, size);
}

}  // namespace quorl::test
