#include "Support/CrashingFileSystem.hpp"

#include <unistd.h>

namespace quorl::test {

namespace fs = std::filesystem;

bool CrashingFileSystem::reached() const {
    return ++steps_ == killAt_;
}

void CrashingFileSystem::step() const {
    if (reached()) ::_exit(killedStatus);
}

bool CrashingFileSystem::exists(const fs::path& path) const {
    step();
    return inner_->exists(path);
}

bool CrashingFileSystem::isDirectory(const fs::path& path) const {
    step();
    return inner_->isDirectory(path);
}

std::vector<std::string> CrashingFileSystem::entries(const fs::path& folder) const {
    step();
    return inner_->entries(folder);
}

void CrashingFileSystem::createDirectories(const fs::path& folder) const {
    step();
    inner_->createDirectories(folder);
}

void CrashingFileSystem::createDirectory(const fs::path& folder) const {
    step();
    inner_->createDirectory(folder);
}

void CrashingFileSystem::readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const {
    step();
    inner_->readBytes(path, bytes, limit);
}

void CrashingFileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    step();
    if (reached()) {
        // Killed after the temporary was written and flushed, before the rename.
        const fs::path temporary =
            path.parent_path() / hiddenTemporaryName(path.filename().native(), ".tmp-crashedwrite");
        inner_->writeAtomically(temporary, bytes);
        ::_exit(killedStatus);
    }
    inner_->writeAtomically(path, bytes);
}

void CrashingFileSystem::move(const fs::path& from, const fs::path& to) const {
    step();
    inner_->move(from, to);
}

void CrashingFileSystem::copy(const fs::path& from, const fs::path& to) const {
    step();
    inner_->copy(from, to);
}

void CrashingFileSystem::remove(const fs::path& path) const {
    step();
    inner_->remove(path);
}

void CrashingFileSystem::removeTree(const fs::path& path) const {
    step();
    inner_->removeTree(path);
}

std::optional<fs::file_time_type> CrashingFileSystem::modificationTime(const fs::path& path) const {
    step();
    return inner_->modificationTime(path);
}

fs::path CrashingFileSystem::realPath(const fs::path& path) const {
    step();
    return inner_->realPath(path);
}

bool CrashingFileSystem::isSymbolicLink(const fs::path& path) const {
    step();
    return inner_->isSymbolicLink(path);
}

bool CrashingFileSystem::isPresent(const fs::path& path) const {
    step();
    return inner_->isPresent(path);
}

void CrashingFileSystem::syncFolder(const fs::path& folder) const {
    step();
    inner_->syncFolder(folder);
}

}  // namespace quorl::test
