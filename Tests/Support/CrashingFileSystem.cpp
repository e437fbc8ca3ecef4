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

void CrashingFileSystem::linkOrCopy(const fs::path& from, const fs::path& to) const {
    step();
    inner_->linkOrCopy(from, to);
}

void CrashingFileSystem::createDirectoriesBeneath(const fs::path& root, const fs::path& below) const {
    step();
    inner_->createDirectoriesBeneath(root, below);
}

void CrashingFileSystem::createDirectoryBeneath(const fs::path& root, const fs::path& below) const {
    step();
    inner_->createDirectoryBeneath(root, below);
}

void CrashingFileSystem::writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                                std::string_view bytes) const {
    step();
    if (reached()) {
        // Killed after the temporary was written and flushed, before the rename.
        const fs::path temporary =
            below.parent_path() / hiddenTemporaryName(below.filename().native(), ".tmp-crashedwrite");
        inner_->writeAtomicallyBeneath(root, temporary, bytes);
        ::_exit(killedStatus);
    }
    inner_->writeAtomicallyBeneath(root, below, bytes);
}

void CrashingFileSystem::moveBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const {
    step();
    inner_->moveBeneath(root, from, to);
}

void CrashingFileSystem::linkOrCopyBeneath(const fs::path& root, const fs::path& from,
                                           const fs::path& to) const {
    step();
    inner_->linkOrCopyBeneath(root, from, to);
}

void CrashingFileSystem::copyBeneath(const fs::path& from, const fs::path& root, const fs::path& to) const {
    step();
    inner_->copyBeneath(from, root, to);
}

void CrashingFileSystem::removeBeneath(const fs::path& root, const fs::path& below) const {
    step();
    inner_->removeBeneath(root, below);
}

void CrashingFileSystem::removeTreeBeneath(const fs::path& root, const fs::path& below) const {
    step();
    inner_->removeTreeBeneath(root, below);
}

}  // namespace quorl::test
