#include "QuorlCore/Assistant/ContainedFolder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "QuorlCore/Platform/FolderWalk.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace fs = std::filesystem;
namespace {

#ifdef NAME_MAX
constexpr std::size_t longestName = NAME_MAX;
#else
constexpr std::size_t longestName = 255;
#endif

constexpr int fileFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY;

// The real path of an existing item (links resolved), or none.
std::optional<fs::path> realPathOf(const fs::path& path) {
    struct Free {
        void operator()(char* text) const { std::free(text); }
    };
    std::unique_ptr<char, Free> resolved(::realpath(path.c_str(), nullptr));
    if (!resolved) return std::nullopt;
    return fs::path(resolved.get());
}

// The components of an absolute path, without empty ones and ".".
std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> components;
    for (auto component : text::splitNonEmpty(path, '/'))
        if (component != ".") components.emplace_back(component);
    return components;
}

// A name a file system can hold: within NAME_MAX bytes, without NUL. Any
// other name is one of an item that is not there.
bool isHoldable(std::string_view name) {
    return name.size() <= longestName && name.find('\0') == std::string_view::npos;
}

bool isMissing(int error) {
    return error == ENOENT || error == ENAMETOOLONG;
}

// The target of the link `name` in the folder `folder`, or none when it is
// not a link (or the target does not fit a path).
std::optional<std::string> linkTarget(int folder, const std::string& name) {
    std::array<char, PATH_MAX> buffer;
    const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool hasControlCharacter(std::string_view name) {
    for (char32_t c : text::codePoints(name))
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return false;
}

// Leaves out a code point that a cut at the end of `bytes` split.
void dropCutCodePoint(std::string& bytes) {
    std::size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 &&
           (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return;
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() - (start - 1) < length) bytes.resize(start - 1);
}

}  // namespace

// Where a walk came to: the folders opened below the root (the last one the
// folder reached), the names after them, and for a file the file opened. A
// location that is not there yet has the rest of its names appended.
struct ContainedFolder::Reached {
    explicit Reached(int root) : folders(root) {}
    FolderWalk folders;
    std::vector<std::string> rest;
    FileDescriptor file;
    bool exists = true;
};

ContainedFolder::ContainedFolder(const fs::path& root) {
    std::error_code error;
    const fs::path absolute = root.is_absolute() ? root : fs::absolute(root, error);
    if (error) return;
    // A root that does not exist yet lies where its first existing folder
    // really lies, and holds nothing yet; an item that exists but cannot be
    // resolved (a dangling link) or opened contains nothing.
    fs::path existing = absolute;
    fs::path rest;
    std::optional<fs::path> real;
    while (!(real = realPathOf(existing))) {
        struct stat status;
        if (errno != ENOENT || ::lstat(existing.c_str(), &status) == 0 || !existing.has_relative_path())
            return;
        rest = existing.filename() / rest;
        existing = existing.parent_path();
    }
    root_ = rest.empty() ? *real : *real / rest;
    if (!rest.empty()) return;
    rootDescriptor_ = ::open(real->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor_ < 0) {
        root_.reset();
        return;
    }
    rootSpellings_.push_back(componentsOf(real->native()));
    auto given = componentsOf(absolute.lexically_normal().native());
    if (given != rootSpellings_.front()) rootSpellings_.push_back(std::move(given));
}

ContainedFolder::~ContainedFolder() {
    if (rootDescriptor_ >= 0) ::close(rootDescriptor_);
}

// Walks `components` from the root, opening each folder from the one before
// it without following a link (`FolderWalk`); a link met on the way is read
// and its target walked in its place, relative to the link's folder (an
// absolute target must name a place in the root). ".." goes back to the
// folder before and never above the root. The last component is opened as
// the goal asks: a folder, a file (whatever its type; the caller looks), or
// only located.
std::optional<ContainedFolder::Reached> ContainedFolder::walk(const std::vector<std::string_view>& components,
                                                              Goal goal) const {
    if (rootDescriptor_ < 0) return std::nullopt;
    Reached at(rootDescriptor_);
    std::vector<std::string> pending(components.rbegin(), components.rend());  // the next one last
    const auto here = [&] { return at.folders.here(); };
    // Pending names at this index and above come from link targets.
    std::size_t linkFloor = std::string::npos;
    bool fromLink = false;
    // The location is not there: it ends in `name` and what is pending. A
    // link whose target is not there is refused.
    const auto notThere = [&](std::string name) -> std::optional<Reached> {
        if (goal != Goal::locate || fromLink) return std::nullopt;
        at.rest.push_back(std::move(name));
        for (auto next = pending.rbegin(); next != pending.rend(); ++next) {
            if (*next == "..") return std::nullopt;
            if (!next->empty() && *next != ".") at.rest.push_back(std::move(*next));
        }
        at.exists = false;
        return std::move(at);  // captured, not local
    };
    int links = 0;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        fromLink = pending.size() >= linkFloor;
        if (!fromLink) linkFloor = std::string::npos;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!at.folders.leave()) return std::nullopt;
            continue;
        }
        if (!isHoldable(name)) return notThere(std::move(name));
        const bool last = pending.empty();
        if (last && goal == Goal::locate) {
            struct stat status;
            if (::fstatat(here(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return isMissing(errno) ? notThere(std::move(name)) : std::nullopt;
            if (!S_ISLNK(status.st_mode)) {
                at.rest.push_back(std::move(name));
                return at;
            }
        } else if (last && goal == Goal::file) {
            FileDescriptor opened(openAt(here(), name.c_str(), fileFlags));
            if (opened.valid()) {
                at.file = std::move(opened);
                return at;
            }
            const int error = errno;
            if (isMissing(error)) return notThere(std::move(name));
            if (error != ELOOP && error != ENOTDIR) return std::nullopt;
        } else {
            switch (at.folders.enter(name)) {
                case FolderWalk::Step::entered:
                    continue;
                case FolderWalk::Step::missing:
                    return notThere(std::move(name));
                case FolderWalk::Step::failed:
                    return std::nullopt;
                case FolderWalk::Step::link:
                case FolderWalk::Step::notFolder:
                    break;  // read as a link below
            }
        }
        auto target = linkTarget(here(), name);
        if (!target) return last ? std::nullopt : notThere(std::move(name));  // not a folder
        if (++links > maxLinks) return std::nullopt;
        auto parts = componentsOf(*target);
        auto from = parts.begin();
        if (target->front() == '/') {
            const auto spelling =
                std::find_if(rootSpellings_.begin(), rootSpellings_.end(), [&](const auto& root) {
                    return parts.size() >= root.size() && std::equal(root.begin(), root.end(), parts.begin());
                });
            if (spelling == rootSpellings_.end()) return std::nullopt;
            from += static_cast<std::ptrdiff_t>(spelling->size());
            at.folders.restart();
        }
        linkFloor = std::min(linkFloor, pending.size());
        pending.insert(pending.end(), std::make_reverse_iterator(parts.end()),
                       std::make_reverse_iterator(from));
    }
    // The walk ended on a folder.
    if (goal == Goal::file) return std::nullopt;
    return at;
}

std::optional<fs::path> ContainedFolder::resolve(const std::vector<std::string_view>& components) const {
    if (!root_) return std::nullopt;
    for (auto component : components)
        if (component.empty() || component == "." || component == "..") return std::nullopt;
    std::vector<std::string> names;
    if (rootDescriptor_ < 0) {
        names.assign(components.begin(), components.end());  // nothing is there yet
    } else if (auto at = walk(components, Goal::locate)) {
        names = at->folders.names();
        names.insert(names.end(), std::make_move_iterator(at->rest.begin()),
                     std::make_move_iterator(at->rest.end()));
    }
    if (names.empty()) return std::nullopt;
    fs::path location = *root_;
    for (const auto& name : names) location /= name;
    return location;
}

std::vector<std::string> ContainedFolder::list(const std::vector<std::string_view>& relative) const {
    std::vector<std::string> names;
    auto at = walk(relative, Goal::directory);
    if (!at || at->folders.atStart()) return names;
    struct CloseDirectory {
        void operator()(DIR* directory) const { ::closedir(directory); }
    };
    FileDescriptor folder = at->folders.takeLast();
    std::unique_ptr<DIR, CloseDirectory> directory(::fdopendir(folder.get()));
    if (!directory) return names;
    folder.release();
    std::vector<std::string_view> entry(relative);
    entry.emplace_back();
    while (const dirent* item = ::readdir(directory.get())) {
        std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        if (!text::isValidUTF8(name) || hasControlCharacter(name)) continue;
        bool link = item->d_type == DT_LNK;
        if (item->d_type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(::dirfd(directory.get()), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            link = S_ISLNK(status.st_mode);
        }
        if (link) {
            entry.back() = name;
            auto target = walk(entry, Goal::locate);
            if (!target || !target->exists || (target->folders.atStart() && target->rest.empty())) continue;
        }
        names.emplace_back(name);
    }
    return names;
}

std::optional<ContainedFolder::Text> ContainedFolder::readText(
    const std::vector<std::string_view>& components, std::size_t limit) const {
    auto at = walk(components, Goal::file);
    if (!at) return std::nullopt;
    const int fd = at->file.get();
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // One byte more than the limit tells whether the file holds more.
    const std::size_t wanted = std::min(limit, std::numeric_limits<std::size_t>::max() - 1) + 1;
    Text text;
    if (status.st_size > 0) text.bytes.reserve(std::min(wanted, static_cast<std::size_t>(status.st_size)));
    std::array<char, 64 * 1024> buffer;
    while (text.bytes.size() < wanted) {
        const ssize_t got = ::read(fd, buffer.data(), std::min(buffer.size(), wanted - text.bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        text.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (text.bytes.size() > limit) {
        text.complete = false;
        text.bytes.resize(limit);
        dropCutCodePoint(text.bytes);
    }
    if (!text::isValidUTF8(text.bytes)) return std::nullopt;
    return text;
}

bool ContainedFolder::isPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           text::isValidUTF8(name) && !hasControlCharacter(name);
}

}  // namespace quorl
