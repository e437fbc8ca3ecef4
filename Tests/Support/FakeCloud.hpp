#pragma once
// A cloud drive for tests that makes real placeholder files: it turns a file
// into its placeholder ".<name>.icloud" (keeping the bytes aside), records the
// download requests it gets, and completes them by putting the file back.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "QuorlCore/Platform/Cloud.hpp"

namespace quorl::test {

class FakeCloud : public CloudDrive {
public:
    /// Turns the file at `path` into its placeholder: the file's bytes are
    /// kept aside and the file is removed, so that only the placeholder is
    /// left in its folder. Throws `FileError` when the file cannot be read or removed.
    void evict(const std::filesystem::path& path);

    /// Records the request; nothing happens on disk until it is completed.
    void startDownloading(const std::filesystem::path& path) const override;

    /// Every download request so far, in order (repeats included).
    std::vector<std::filesystem::path> requests() const;

    /// Finishes the download of an evicted file: writes its bytes back and
    /// removes the placeholder. Returns false when `path` is not evicted.
    bool complete(const std::filesystem::path& path);

    /// Completes every requested download of an evicted file; returns how many.
    std::size_t completeRequested();

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::filesystem::path> requests_;
    std::map<std::filesystem::path, std::string> evicted_;
};

}  // namespace quorl::test
