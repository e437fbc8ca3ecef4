#include "QuorlCore/Assistant/ContainedFolder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace fs = std::filesystem;
namespace {

// The real path of an existing item (links resolved), or none.
std::optional<fs::path> realPathOf(const fs::path& path) {
    struct Free {
        void operator()(char* text) const { std::free(text); }
    };
    std::unique_ptr<char, Free> resolved(::realpath(path.c_str(), nullptr));
    if (!resolved) return std::nullopt;
    return fs::path(resolved.get());
}

// Walks `components` from the real folder `start`: each existing link is
// resolved, the first missing item ends the walk with the rest appended as
// it stands. None when an existing item cannot be resolved.
std::optional<fs::path> walk(fs::path current, const std::vector<std::string_view>& components) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto component = components[i];
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            current = current.parent_path();
            continue;
        }
        fs::path candidate = current / fs::path(std::string(component));
        struct stat status;
        if (::lstat(candidate.c_str(), &status) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
            for (std::size_t j = i + 1; j < components.size(); ++j)
                candidate /= fs::path(std::string(components[j]));
            return candidate;
        }
        if (S_ISLNK(status.st_mode)) {
            auto resolved = realPathOf(candidate);
            if (!resolved) return std::nullopt;
            current = std::move(*resolved);
        } else {
            current = std::move(candidate);
        }
    }
    return current;
}

bool isStrictlyInside(const fs::path& root, const fs::path& path) {
    std::string prefix = root.native();
    if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
    const auto& native = path.native();
    return native.size() > prefix.size() && native.compare(0, prefix.size(), prefix) == 0;
}

bool hasControlCharacter(std::string_view name) {
    for (char32_t c : text::codePoints(name))
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return false;
}

}  // namespace

ContainedFolder::ContainedFolder(const fs::path& root) {
    std::error_code error;
    fs::path absolute = root.is_absolute() ? root : fs::absolute(root, error);
    if (error) return;
    std::vector<std::string> pieces;
    for (const auto& piece : absolute.relative_path()) pieces.push_back(piece.string());
    std::vector<std::string_view> components(pieces.begin(), pieces.end());
    root_ = walk(absolute.root_path(), components);
}

std::optional<fs::path> ContainedFolder::resolve(const std::vector<std::string_view>& components) const {
    if (!root_) return std::nullopt;
    for (auto component : components)
        if (component.empty() || component == "." || component == "..") return std::nullopt;
    auto resolved = walk(*root_, components);
    if (!resolved || !isStrictlyInside(*root_, *resolved)) return std::nullopt;
    return resolved;
}

std::vector<std::string> ContainedFolder::list(const std::vector<std::string_view>& relative) const {
    std::vector<std::string> names;
    auto folder = resolve(relative);
    if (!folder) return names;
    struct CloseDirectory {
        void operator()(DIR* directory) const { ::closedir(directory); }
    };
    std::unique_ptr<DIR, CloseDirectory> directory(::opendir(folder->c_str()));
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!text::isValidUTF8(name) || hasControlCharacter(name)) continue;
        bool link = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            if (::lstat((*folder / std::string(name)).c_str(), &status) != 0) continue;
            link = S_ISLNK(status.st_mode);
        }
        if (link) {
            auto target = realPathOf(*folder / std::string(name));
            if (!target || !isStrictlyInside(*root_, *target)) continue;
        }
        names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> ContainedFolder::readRegularText(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::string bytes;
    if (status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (!text::isValidUTF8(bytes)) return std::nullopt;
    return bytes;
}

bool ContainedFolder::isPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           text::isValidUTF8(name) && !hasControlCharacter(name);
}

}  // namespace quorl
