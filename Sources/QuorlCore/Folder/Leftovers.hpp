#pragma once
// What a crash leaves behind: the hidden temporaries of a write, of a Mac
// folder being built or of an adoption that was killed before it moved its
// file into place. No reader takes them; a later launch removes those that
// are plainly stale.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

struct Leftovers {
    /// How long a temporary is left alone: no write of the library holds one
    /// for anything near this long, so an older one belongs to no running write.
    static constexpr std::chrono::hours staleAfter{1};

    /// True for the name of a temporary file beside a data file:
    /// ".<name>.tmp-<12 letters or digits>" (an atomic write) or
    /// ".<name>.adopting" (a file an adoption copies in).
    static bool isTemporaryFileName(std::string_view name);
    /// True for the name of a Mac folder being built at the root:
    /// ".quorl-mac.tmp-<1 to 16 hexadecimal digits>".
    static bool isBuildingFolderName(std::string_view name);

    /// Makes a new, empty folder of `root` named ".quorl-mac.tmp-<random>",
    /// one that no other call takes: a Mac folder is built in it out of
    /// sight, or taken out of sight there before it is removed. It holds no
    /// marker, so it is never a part, and a later launch sweeps it. Throws
    /// `FileError`.
    static std::filesystem::path makeBuildingFolder(const std::filesystem::path& root,
                                                    const FileSystem& files);

    /// Removes the stale leftovers of the data folder `root` where this Mac
    /// writes: the temporary files (`isTemporaryFileName`) in the "days",
    /// "months" and "practice" folders of this Mac's part (root/`mac`, or the
    /// root when `mac` is none) and of the root, in the part itself, in the
    /// root and in its "reports", "assistant", "assistant/history", ".quorl"
    /// and ".quorl/layouts" folders, and the Mac folders being built at the root
    /// (`isBuildingFolderName`, removed with what they hold). Only items last
    /// modified more than `staleAfter` before now are removed, never a link,
    /// never anything of another name, and never in another Mac's part. A
    /// folder that cannot be listed, an item that cannot be examined or
    /// removed is passed over: this is housekeeping, and never fails. Returns
    /// the number of items removed. `files` should be the data folder's (see
    /// `FolderFileSystem`), so that nothing is removed through a link.
    static std::size_t sweep(const std::filesystem::path& root, const std::optional<std::string>& mac,
                             const FileSystem& files) noexcept;
};

}  // namespace quorl
