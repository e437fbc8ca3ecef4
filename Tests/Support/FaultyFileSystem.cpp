#include "Support/FaultyFileSystem.hpp"

#include <new>

namespace quorl::test {

namespace fs = std::filesystem;

void FaultyFileSystem::fail(Operation operation, const fs::path& path, std::errc code) {
    rules_.push_back({operation, path.lexically_normal(), code});
}

void FaultyFileSystem::failEverywhere(Operation operation, std::errc code) {
    rules_.push_back({operation, std::nullopt, code});
}

void FaultyFileSystem::exhaustMemory(Operation operation, const fs::path& path) {
    rules_.push_back({operation, path.lexically_normal(), std::errc::not_enough_memory, true});
}

const FaultyFileSystem::Rule* FaultyFileSystem::firstRule(Operation operation, const fs::path& path,
                                                          const fs::path* other) const {
    for (const Rule& rule : rules_) {
        if (rule.operation != operation) continue;
        if (!rule.path || *rule.path == path.lexically_normal() ||
            (other != nullptr && *rule.path == other->lexically_normal()))
            return &rule;
    }
    return nullptr;
}

void FaultyFileSystem::check(Operation operation, std::string_view name, const fs::path& path,
                             const fs::path* other) const {
    const Rule* found = firstRule(operation, path, other);
    if (found == nullptr) return;
    if (found->outOfMemory) throw std::bad_alloc();
    auto code = std::make_error_code(found->code);
    if (other != nullptr) throw FileError(std::string(name), path, *other, code);
    throw FileError(std::string(name), path, code);
}

bool FaultyFileSystem::exists(const fs::path& path) const {
    return firstRule(Operation::examine, path) == nullptr && inner_->exists(path);
}

bool FaultyFileSystem::isDirectory(const fs::path& path) const {
    return firstRule(Operation::examine, path) == nullptr && inner_->isDirectory(path);
}

std::vector<std::string> FaultyFileSystem::entries(const fs::path& folder) const {
    check(Operation::list, "list", folder);
    return inner_->entries(folder);
}

void FaultyFileSystem::createDirectories(const fs::path& folder) const {
    check(Operation::createDirectories, "create folder", folder);
    inner_->createDirectories(folder);
}

void FaultyFileSystem::createDirectory(const fs::path& folder) const {
    check(Operation::createDirectory, "create folder", folder);
    inner_->createDirectory(folder);
}

void FaultyFileSystem::readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const {
    check(Operation::read, "read", path);
    inner_->readBytes(path, bytes, limit);
}

void FaultyFileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    check(Operation::write, "write", path);
    inner_->writeAtomically(path, bytes);
}

void FaultyFileSystem::move(const fs::path& from, const fs::path& to) const {
    check(Operation::move, "move", from, &to);
    inner_->move(from, to);
}

void FaultyFileSystem::copy(const fs::path& from, const fs::path& to) const {
    check(Operation::copy, "copy", from, &to);
    inner_->copy(from, to);
}

void FaultyFileSystem::remove(const fs::path& path) const {
    check(Operation::remove, "remove", path);
    inner_->remove(path);
}

void FaultyFileSystem::removeTree(const fs::path& path) const {
    check(Operation::removeTree, "remove tree", path);
    inner_->removeTree(path);
}

std::optional<fs::file_time_type> FaultyFileSystem::modificationTime(const fs::path& path) const {
    if (firstRule(Operation::examine, path) != nullptr) return std::nullopt;
    return inner_->modificationTime(path);
}

fs::path FaultyFileSystem::realPath(const fs::path& path) const {
    return inner_->realPath(path);
}

bool FaultyFileSystem::isPresent(const fs::path& path) const {
    check(Operation::examine, "examine", path);
    return inner_->isPresent(path);
}

std::optional<FileSystem::Identity> FaultyFileSystem::identity(const fs::path& path) const {
    if (firstRule(Operation::examine, path) != nullptr) return std::nullopt;
    return inner_->identity(path);
}

void FaultyFileSystem::linkOrCopy(const fs::path& from, const fs::path& to) const {
    check(Operation::link, "link", from, &to);
    inner_->linkOrCopy(from, to);
}

void FaultyFileSystem::createDirectoriesBeneath(const fs::path& root, const fs::path& below) const {
    check(Operation::createDirectories, "create folder", root / below);
    inner_->createDirectoriesBeneath(root, below);
}

void FaultyFileSystem::createDirectoryBeneath(const fs::path& root, const fs::path& below) const {
    check(Operation::createDirectory, "create folder", root / below);
    inner_->createDirectoryBeneath(root, below);
}

void FaultyFileSystem::writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                              std::string_view bytes) const {
    check(Operation::write, "write", root / below);
    inner_->writeAtomicallyBeneath(root, below, bytes);
}

void FaultyFileSystem::moveBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const {
    const fs::path target = root / to;
    check(Operation::move, "move", root / from, &target);
    inner_->moveBeneath(root, from, to);
}

void FaultyFileSystem::linkOrCopyBeneath(const fs::path& root, const fs::path& from,
                                         const fs::path& to) const {
    const fs::path target = root / to;
    check(Operation::link, "link", root / from, &target);
    inner_->linkOrCopyBeneath(root, from, to);
}

void FaultyFileSystem::copyBeneath(const fs::path& from, const fs::path& root, const fs::path& to) const {
    const fs::path target = root / to;
    check(Operation::copy, "copy", from, &target);
    inner_->copyBeneath(from, root, to);
}

void FaultyFileSystem::removeBeneath(const fs::path& root, const fs::path& below) const {
    check(Operation::remove, "remove", root / below);
    inner_->removeBeneath(root, below);
}

void FaultyFileSystem::removeTreeBeneath(const fs::path& root, const fs::path& below) const {
    check(Operation::removeTree, "remove tree", root / below);
    inner_->removeTreeBeneath(root, below);
}

void UnflushableFileSystem::flushOpenFolder(int, const fs::path& folder) const {
    ++flushes_;
    throw FileError("flush folder", folder, std::make_error_code(code_));
}

}  // namespace quorl::test
