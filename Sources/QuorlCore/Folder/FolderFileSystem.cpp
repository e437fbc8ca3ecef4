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

/// Runs `change`, throwing a link it refuses below the root as `LinkInDataFolder`.
template <class Change>
void inDataFolder(const Change& change) {
    try {
        change();
    } catch (const LinkInDataFolder&) {
        throw;
    } catch (const LinkBeneathRoot& link) {
        throw LinkInDataFolder(link.operation(), link.path1(), link.path2());
    }
}

}  // namespace

LinkInDataFolder::LinkInDataFolder(std::string operation, const fs::path& link, const fs::path& path)
    : LinkBeneathRoot(operation, link, path,
                      "cannot " + operation + " " + path.string() + ": " + link.string() +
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

std::optional<fs::path> FolderFileSystem::below(const fs::path& path) const {
    // The usual path, the root's own spelling, a separator and plain names,
    // is cut as text; any other is taken apart component by component.
    std::string_view text = path.native();
    std::string_view root = root_.native();
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    if (!root.empty() && root != "/" && text.size() > root.size() + 1 && text.starts_with(root) &&
        text[root.size()] == '/') {
        const std::string_view rest = text.substr(root.size() + 1);
        const bool plain =
            rest.front() != '/' && rest.back() != '/' && !rest.starts_with("./") &&
            !rest.starts_with("../") && rest != "." && rest != ".." &&
            rest.find("//") == std::string_view::npos && rest.find("/./") == std::string_view::npos &&
            rest.find("/../") == std::string_view::npos && !rest.ends_with("/.") && !rest.ends_with("/..");
        if (plain) return fs::path(rest);
    }
    // Component by component: root/days lies below the root, root2 does not.
    auto element = path.begin();
    const auto end = path.end();
    for (const fs::path& rootElement : root_) {
        if (isFiller(rootElement)) continue;
        element = skipFillers(element, end);
        if (element == end || *element != rootElement) return std::nullopt;
        ++element;
    }
    fs::path rest;
    for (; element != end; ++element) {
        if (!isFiller(*element)) rest /= *element;
    }
    rest = rest.lexically_normal();
    if (rest == ".") return fs::path();
    if (!rest.empty() && *rest.begin() == "..") return std::nullopt;
    return rest;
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
    // The write refuses a link on its way, and one in the copy's place,
    // before it changes anything; what is changed before it (a copy set
    // aside) or after it (a copy removed) is looked at first.
    const fs::path own = copies.own();
    const bool setsAside = !from.unreadable.empty() || (from.text && from.notUTF8);
    std::vector<fs::path> changed;
    for (const FileCopies::Copy& copy : from.copies) {
        if (copy.downloaded && (copy.url != own || setsAside)) changed.push_back(copy.url);
    }
    if (!changed.empty()) {
        // The copies share one folder: it is walked once, and each copy looked at.
        requireNoLink("write", copies.folder(), Last::checked);
        for (const fs::path& path : changed) {
            if (below(path) && inner_->isSymbolicLink(path)) throw LinkInDataFolder("write", path, path);
        }
    }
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

std::optional<FileSystem::Identity> FolderFileSystem::readBytesIdentified(const fs::path& path,
                                                                          std::string& bytes,
                                                                          std::size_t limit) const {
    return inner_->readBytesIdentified(path, bytes, limit);
}

void FolderFileSystem::createDirectories(const fs::path& folder) const {
    const auto part = below(folder);
    if (!part || part->empty()) return inner_->createDirectories(folder);
    inDataFolder([&] { inner_->createDirectoriesBeneath(root_, *part); });
}

void FolderFileSystem::createDirectory(const fs::path& folder) const {
    const auto part = below(folder);
    if (!part || part->empty()) return inner_->createDirectory(folder);
    inDataFolder([&] { inner_->createDirectoryBeneath(root_, *part); });
}

void FolderFileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    const auto part = below(path);
    if (!part || part->empty()) return inner_->writeAtomically(path, bytes);
    inDataFolder([&] { inner_->writeAtomicallyBeneath(root_, *part, bytes); });
}

void FolderFileSystem::move(const fs::path& from, const fs::path& to) const {
    const auto source = below(from);
    const auto target = below(to);
    if (source && !source->empty() && target && !target->empty())
        return inDataFolder([&] { inner_->moveBeneath(root_, *source, *target); });
    // One end is the folder itself or outside it: the other is looked at first.
    requireNoLink("move", from, Last::checked);
    requireNoLink("move", to, Last::checked);
    inner_->move(from, to);
}

void FolderFileSystem::linkOrCopy(const fs::path& from, const fs::path& to) const {
    const auto source = below(from);
    const auto target = below(to);
    if (source && !source->empty() && target && !target->empty())
        return inDataFolder([&] { inner_->linkOrCopyBeneath(root_, *source, *target); });
    requireNoLink("link", from, Last::checked);
    requireNoLink("link", to, Last::checked);
    inner_->linkOrCopy(from, to);
}

void FolderFileSystem::copy(const fs::path& from, const fs::path& to) const {
    const auto target = below(to);
    if (!target || target->empty()) return inner_->copy(from, to);
    inDataFolder([&] { inner_->copyBeneath(from, root_, *target); });
}

void FolderFileSystem::remove(const fs::path& path) const {
    const auto part = below(path);
    if (!part || part->empty()) return inner_->remove(path);
    inDataFolder([&] { inner_->removeBeneath(root_, *part); });
}

void FolderFileSystem::removeTree(const fs::path& path) const {
    const auto part = below(path);
    if (!part || part->empty()) return inner_->removeTree(path);
    inDataFolder([&] { inner_->removeTreeBeneath(root_, *part); });
}

void FolderFileSystem::createDirectoriesBeneath(const fs::path& root, const fs::path& below) const {
    inDataFolder([&] { inner_->createDirectoriesBeneath(root, below); });
}

void FolderFileSystem::createDirectoryBeneath(const fs::path& root, const fs::path& below) const {
    inDataFolder([&] { inner_->createDirectoryBeneath(root, below); });
}

void FolderFileSystem::writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                              std::string_view bytes) const {
    inDataFolder([&] { inner_->writeAtomicallyBeneath(root, below, bytes); });
}

void FolderFileSystem::moveBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const {
    inDataFolder([&] { inner_->moveBeneath(root, from, to); });
}

void FolderFileSystem::linkOrCopyBeneath(const fs::path& root, const fs::path& from,
                                         const fs::path& to) const {
    inDataFolder([&] { inner_->linkOrCopyBeneath(root, from, to); });
}

void FolderFileSystem::copyBeneath(const fs::path& from, const fs::path& root, const fs::path& to) const {
    inDataFolder([&] { inner_->copyBeneath(from, root, to); });
}

void FolderFileSystem::removeBeneath(const fs::path& root, const fs::path& below) const {
    inDataFolder([&] { inner_->removeBeneath(root, below); });
}

void FolderFileSystem::removeTreeBeneath(const fs::path& root, const fs::path& below) const {
    inDataFolder([&] { inner_->removeTreeBeneath(root, below); });
}

}  // namespace quorl
