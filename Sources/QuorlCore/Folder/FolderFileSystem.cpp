#include "QuorlCore/Folder/FolderFileSystem.hpp"

#include <system_error>
#include <utility>

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// An element that names no item of its own: the empty one after a trailing
/// separator, and ".".
bool isFiller(const fs::path& element) {
    return element.empty() || element == ".";
}

/// The next element of [it, end) that names an item, or end.
fs::path::iterator skipFillers(fs::path::iterator it, const fs::path::iterator& end) {
    while (it != end && isFiller(*it)) ++it;
    return it;
}

}  // namespace

LinkInDataFolder::LinkInDataFolder(std::string operation, const fs::path& link, const fs::path& path)
    : FileError(operation, link, path, std::make_error_code(std::errc::too_many_symbolic_link_levels)),
      message_("cannot " + operation + " " + path.string() + ": " + link.string() +
               " is a symbolic link inside the data folder") {}

FolderFileSystem::FolderFileSystem(const FileSystem& inner, fs::path root)
    : inner_(&inner), root_(std::move(root)) {}

void FolderFileSystem::requireNoLink(std::string_view operation, const fs::path& path, Last last) const {
    // Component by component: root/days lies below the root, root2 does not.
    auto element = path.begin();
    const auto end = path.end();
    for (const fs::path& rootElement : root_) {
        if (isFiller(rootElement)) continue;
        element = skipFillers(element, end);
        if (element == end || *element != rootElement) return;  // not below the root
        ++element;
    }
    fs::path walked = root_;
    for (element = skipFillers(element, end); element != end; element = skipFillers(element, end)) {
        walked /= *element;
        const bool isLast = skipFillers(++element, end) == end;
        if (isLast && last == Last::mayBeLink) break;
        if (inner_->isSymbolicLink(walked)) throw LinkInDataFolder(std::string(operation), walked, path);
    }
}

void FolderFileSystem::requireNoLink(const fs::path& path) const {
    requireNoLink("write", path, Last::checked);
}

void FolderFileSystem::requireNoLink(const FileCopies& copies, const FileCopies::Reading& from) const {
    requireNoLink(copies.own());
    for (const FileCopies::Copy& copy : from.copies) requireNoLink(copy.url);
}

void FolderFileSystem::replace(const FileCopies& copies, const FileCopies::Reading& from,
                               std::string_view text, FileCopies::CleanUp cleanUp) const {
    requireNoLink(copies, from);
    copies.replace(from, text, cleanUp);
}

bool FolderFileSystem::exists(const fs::path& path) const {
    return inner_->exists(path);
}

bool FolderFileSystem::isDirectory(const fs::path& path) const {
    return inner_->isDirectory(path);
}

std::vector<std::string> FolderFileSystem::entries(const fs::path& folder) const {
    return inner_->entries(folder);
}

void FolderFileSystem::readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const {
    inner_->readBytes(path, bytes, limit);
}

std::optional<fs::file_time_type> FolderFileSystem::modificationTime(const fs::path& path) const {
    return inner_->modificationTime(path);
}

fs::path FolderFileSystem::realPath(const fs::path& path) const {
    return inner_->realPath(path);
}

bool FolderFileSystem::isSymbolicLink(const fs::path& path) const {
    return inner_->isSymbolicLink(path);
}

void FolderFileSystem::syncFolder(const fs::path& folder) const {
    inner_->syncFolder(folder);
}

bool FolderFileSystem::isPresent(const fs::path& path) const {
    return inner_->isPresent(path);
}

std::optional<FileSystem::Identity> FolderFileSystem::identity(const fs::path& path) const {
    return inner_->identity(path);
}

void FolderFileSystem::createDirectories(const fs::path& folder) const {
    requireNoLink("create folder", folder, Last::checked);
    inner_->createDirectories(folder);
}

void FolderFileSystem::createDirectory(const fs::path& folder) const {
    requireNoLink("create folder", folder, Last::checked);
    inner_->createDirectory(folder);
}

void FolderFileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    requireNoLink("write", path, Last::checked);
    inner_->writeAtomically(path, bytes);
}

void FolderFileSystem::move(const fs::path& from, const fs::path& to) const {
    requireNoLink("move", from, Last::checked);
    requireNoLink("move", to, Last::checked);
    inner_->move(from, to);
}

void FolderFileSystem::copy(const fs::path& from, const fs::path& to) const {
    requireNoLink("copy", to, Last::checked);
    inner_->copy(from, to);
}

void FolderFileSystem::remove(const fs::path& path) const {
    requireNoLink("remove", path, Last::checked);
    inner_->remove(path);
}

void FolderFileSystem::removeTree(const fs::path& path) const {
    requireNoLink("remove tree", path, Last::mayBeLink);
    inner_->removeTree(path);
}

}  // namespace quorl
