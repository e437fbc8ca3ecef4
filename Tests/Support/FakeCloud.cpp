#include "Support/FakeCloud.hpp"

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl::test {

namespace fs = std::filesystem;

void FakeCloud::evict(const fs::path& path) {
    const FileSystem& files = FileSystem::real();
    std::string bytes = files.readBytes(path);
    // What the cloud drive keeps in a placeholder is its own business; readers must never take it for data.
    files.writeAtomically(cloud::placeholderPath(path), "bplist00 placeholder");
    files.remove(path);
    std::lock_guard lock(mutex_);
    evicted_[path.lexically_normal()] = std::move(bytes);
}

void FakeCloud::startDownloading(const fs::path& path) const {
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
}

std::vector<fs::path> FakeCloud::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeCloud::complete(const fs::path& path) {
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        auto found = evicted_.find(path.lexically_normal());
        if (found == evicted_.end()) return false;
        bytes = std::move(found->second);
        evicted_.erase(found);
    }
    const FileSystem& files = FileSystem::real();
    files.writeAtomically(path, bytes);
    files.remove(cloud::placeholderPath(path));
    return true;
}

std::size_t FakeCloud::completeRequested() {
    std::vector<fs::path> requested = requests();
    std::size_t completed = 0;
    for (const fs::path& path : requested) {
        if (complete(path)) ++completed;
    }
    return completed;
}

}  // namespace quorl::test
