// The file system's changes that make or rename files: the atomic write, the
// move, the second name and the copy, each by path and beneath a root. Both
// kinds do the same work in an open folder; beneath a root that folder is
// reached without following a link.

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <random>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/FolderWalk.hpp"

namespace quorl {

namespace fs = std::filesystem;

LinkBeneathRoot::LinkBeneathRoot(std::string operation, const fs::path& link, const fs::path& path)
    : LinkBeneathRoot(operation, link, path,
                      "cannot " + operation + " " + path.string() + ": " + link.string() +
                          " is a symbolic link below the root") {}

LinkBeneathRoot::LinkBeneathRoot(std::string operation, const fs::path& link, const fs::path& path,
                                 std::string message)
    : FileError(std::move(operation), link, path,
                std::make_error_code(std::errc::too_many_symbolic_link_levels)),
      message_(std::move(message)) {}

namespace {

[[noreturn]] void fail(const char* operation, const fs::path& path, int error = errno) {
    throw FileError(operation, path, std::error_code(error, std::generic_category()));
}

[[noreturn]] void fail(const char* operation, const fs::path& path, const fs::path& other,
                       int error = errno) {
    throw FileError(operation, path, other, std::error_code(error, std::generic_category()));
}

/// Writes all of `bytes`; returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

/// A random suffix of letters and digits for temporary names. Each thread
/// seeds its own generator from the system's random source, so that no call
/// builds a source of its own and no two threads share one; a process made by
/// fork seeds afresh, so that it never repeats the names its parent and its
/// siblings go on to take (a child killed mid-write leaves its temporary).
std::string randomSuffix() {
    static constexpr std::string_view alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator;
    thread_local pid_t seededIn = 0;
    if (const pid_t process = ::getpid(); process != seededIn) {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        generator.seed(seed);
        seededIn = process;
    }
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string suffix(12, ' ');
    for (char& c : suffix) c = alphabet[pick(generator)];
    return suffix;
}

/// Copies the open regular file `in` to the new file `name` of `folder`
/// with `mode`, flushed to disk before it is closed; a copy that fails is
/// removed again. Errors name `from`, `to` and `operation`.
void copyFileInto(int in, int folder, const char* name, mode_t mode, const char* operation,
                  const fs::path& from, const fs::path& to) {
    FileDescriptor out(openAt(folder, name, O_WRONLY | O_CREAT | O_EXCL, mode & 07777));
    if (!out.valid()) fail(operation, from, to);
    auto abandon = [&](int error) {
        out.close();
        ::unlinkat(folder, name, 0);
        fail(operation, from, to, error);
    };
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        if (got == 0) break;
        if (int error = writeAll(out.get(), {buffer.data(), static_cast<std::size_t>(got)})) abandon(error);
    }
    // The mode given to open() is narrowed by the umask; a copy keeps the original's.
    if (::fchmod(out.get(), mode & 07777) != 0) abandon(errno);
    // On disk before the copy is used: one moved into place after a crash is never empty.
    if (::fsync(out.get()) != 0) abandon(errno);
    if (out.close() != 0) {
        const int error = errno;
        ::unlinkat(folder, name, 0);
        fail(operation, from, to, error);
    }
}

/// Removes the item `name` of `folder` and, when it is a folder, all below
/// it, through descriptors: a folder swapped for a link is removed as the
/// link. `path` names it in errors (operation "remove tree").
void removeTreeAt(int folder, const std::string& name, const fs::path& path) {
    FileDescriptor opened(openFolderAt(folder, name.c_str()));
    if (!opened.valid()) {
        if (errno != ENOTDIR && errno != ELOOP) fail("remove tree", path);
        if (::unlinkat(folder, name.c_str(), 0) != 0) fail("remove tree", path);
        return;
    }
    std::vector<std::pair<std::string, bool>> children;  // name, whether a folder
    {
        struct CloseDirectory {
            void operator()(DIR* directory) const { ::closedir(directory); }
        };
        std::unique_ptr<DIR, CloseDirectory> directory(::fdopendir(::dup(opened.get())));
        if (!directory) fail("remove tree", path);
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(directory.get());
            if (entry == nullptr) {
                if (errno != 0) fail("remove tree", path);
                break;
            }
            const std::string_view child = entry->d_name;
            if (child == "." || child == "..") continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat status;
                isFolder = ::fstatat(opened.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISDIR(status.st_mode);
            }
            children.emplace_back(child, isFolder);
        }
    }
    for (const auto& [child, isFolder] : children) {
        if (isFolder) {
            removeTreeAt(opened.get(), child, path / child);
        } else if (::unlinkat(opened.get(), child.c_str(), 0) != 0 && errno != ENOENT) {
            if (errno != EISDIR) fail("remove tree", path / child);
            removeTreeAt(opened.get(), child, path / child);
        }
    }
    opened.close();
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) fail("remove tree", path);
}

/// Copies the item at `from` (already examined into `status`) to the new
/// item `name` of `folder`, which `to` names. Inside a tree links are copied
/// as links; every folder is filled through its own descriptor.
void copyItemInto(const FileSystem& files, const fs::path& from, int folder, const std::string& name,
                  const fs::path& to, const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        struct stat opened;
        FileDescriptor in(openRegularAt(AT_FDCWD, from.c_str(), 0, opened));
        if (!in.valid()) fail("copy", from, to);
        copyFileInto(in.get(), folder, name.c_str(), status.st_mode, "copy", from, to);
    } else if (S_ISDIR(status.st_mode)) {
        if (::mkdirat(folder, name.c_str(), 0700) != 0) fail("copy", from, to);
        try {
            FileDescriptor made(openFolderAt(folder, name.c_str()));
            if (!made.valid()) fail("copy", from, to);
            for (const std::string& child : files.entries(from)) {
                struct stat childStatus;
                if (::lstat((from / child).c_str(), &childStatus) != 0)
                    fail("copy", from / child, to / child);
                copyItemInto(files, from / child, made.get(), child, to / child, childStatus);
            }
            if (::fchmod(made.get(), status.st_mode & 07777) != 0) fail("copy", from, to);
        } catch (...) {
            try {
                removeTreeAt(folder, name, to);
            } catch (const FileError&) {
                // What is left holds a part of the copy only; the error says the copy failed.
            }
            throw;
        }
    } else if (S_ISLNK(status.st_mode)) {
        std::error_code error;
        const fs::path target = fs::read_symlink(from, error);
        if (error) throw FileError("copy", from, to, error);
        if (::symlinkat(target.c_str(), folder, name.c_str()) != 0) fail("copy", from, to);
    } else {
        fail("copy", from, to, ENOTSUP);
    }
}

/// Whether a link at the last name is refused.
enum class LastLink { followed, refused };

/// Writes `bytes` as the file `name` of the open folder `folder` atomically
/// (see `writeAtomically`); `path` names it in errors.
void writeInto(int folder, const std::string& name, std::string_view bytes, const fs::path& path,
               LastLink last) {
    // The target's mode is kept; a new file gets the mode of a normal create.
    struct stat target;
    const bool found =
        ::fstatat(folder, name.c_str(), &target, last == LastLink::refused ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    if (found && S_ISLNK(target.st_mode)) throw LinkBeneathRoot("write", path, path);
    const bool replacing = found && S_ISREG(target.st_mode);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = hiddenTemporaryName(name, ".tmp-" + randomSuffix());
        fd = openAt(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 8)) fail("write", path);
    }
    FileDescriptor file(fd);
    auto abandon = [&](int error) {
        if (file.valid()) file.close();
        ::unlinkat(folder, temporary.c_str(), 0);
        fail("write", path, error);
    };
    if (int error = writeAll(file.get(), bytes)) abandon(error);
    if (replacing && ::fchmod(file.get(), target.st_mode & 07777) != 0) abandon(errno);
    if (::fsync(file.get()) != 0) abandon(errno);
    if (file.close() != 0) abandon(errno);
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) abandon(errno);
}

/// Moves `fromName` of `fromFolder` to `toName` of `toFolder` with one rename
/// that never replaces (see `move`).
void moveInto(int fromFolder, const char* fromName, int toFolder, const char* toName, const fs::path& from,
              const fs::path& to) {
    if (::renameat2(fromFolder, fromName, toFolder, toName, RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail("move", from, to);
    // The file system cannot rename without replacing. A file is moved by a
    // hard link (which refuses an existing target) and the removal of the old
    // name; a folder, which cannot be linked, by a check and a plain rename.
    struct stat status;
    if (::fstatat(fromFolder, fromName, &status, AT_SYMLINK_NOFOLLOW) != 0) fail("move", from, to);
    if (!S_ISDIR(status.st_mode) && ::linkat(fromFolder, fromName, toFolder, toName, 0) == 0) {
        if (::unlinkat(fromFolder, fromName, 0) != 0) {
            const int error = errno;
            ::unlinkat(toFolder, toName, 0);
            fail("move", from, to, error);
        }
        return;
    }
    if (!S_ISDIR(status.st_mode) && errno != EPERM && errno != ENOTSUP) fail("move", from, to);
    struct stat existing;
    if (::fstatat(toFolder, toName, &existing, AT_SYMLINK_NOFOLLOW) == 0) fail("move", from, to, EEXIST);
    if (::renameat(fromFolder, fromName, toFolder, toName) != 0) fail("move", from, to);
}

/// Gives the regular file `fromName` of `fromFolder` the second name `toName`
/// of `toFolder` (see `linkOrCopy`).
void linkInto(int fromFolder, const char* fromName, int toFolder, const char* toName, const fs::path& from,
              const fs::path& to) {
    struct stat status;
    if (::fstatat(fromFolder, fromName, &status, AT_SYMLINK_NOFOLLOW) != 0) fail("link", from, to);
    if (!S_ISREG(status.st_mode)) fail("link", from, to, ENOTSUP);
    if (::linkat(fromFolder, fromName, toFolder, toName, 0) == 0) return;
    const int error = errno;
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
        fail("link", from, to);
    // No hard links here: a copy of the bytes, on disk before it is used,
    // made under a temporary name and given the second name only once whole,
    // so that a kill during the copy leaves a temporary that a later launch
    // sweeps, never a second name holding part of the file.
    struct stat opened;
    FileDescriptor in(openRegularAt(fromFolder, fromName, O_NOFOLLOW, opened));
    if (!in.valid()) fail("link", from, to);
    // `toName` is a name in `toFolder`, or a whole path when that is AT_FDCWD.
    const fs::path second(toName);
    const std::string temporary =
        (second.parent_path() / hiddenTemporaryName(second.filename().native(), ".tmp-" + randomSuffix()))
            .native();
    copyFileInto(in.get(), toFolder, temporary.c_str(), opened.st_mode, "link", from, to);
    try {
        moveInto(toFolder, temporary.c_str(), toFolder, toName, from, to);
    } catch (const FileError& failure) {
        ::unlinkat(toFolder, temporary.c_str(), 0);
        fail("link", from, to, failure.code().value());
    }
}

/// The parent folder of a path, opened, and the path's last name.
struct Place {
    FileDescriptor folder;
    std::string name;
};

/// The folder and name of `path` for the operations by path: the parent
/// folder is opened as the path names it (links followed).
Place openPlace(const fs::path& path, const char* operation, const fs::path& other = {}) {
    const fs::path name = path.filename();
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    Place place{FileDescriptor(openAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY)), name.native()};
    if (!place.folder.valid()) other.empty() ? fail(operation, path) : fail(operation, path, other);
    return place;
}

/// The names of a relative path below a root, without empty ones and ".";
/// "..", an absolute path and a NUL byte are refused with EINVAL.
std::vector<std::string> namesBelow(const fs::path& below, const char* operation, const fs::path& path) {
    std::vector<std::string> names;
    if (below.is_absolute() || below.has_root_path()) fail(operation, path, EINVAL);
    for (const fs::path& element : below) {
        const std::string& name = element.native();
        if (name.empty() || name == ".") continue;
        if (name == ".." || name.find('\0') != std::string::npos) fail(operation, path, EINVAL);
        names.push_back(name);
    }
    return names;
}

/// Whether `openBeneath` makes the folders that are missing.
enum class Missing { refused, made };

/// Opens the folder `root`, then root/<names[0], ..., names[count - 1]>
/// beneath it without following a link on the way: one openat2 call where
/// the system has it, else (and to tell which name is a link) a `FolderWalk`.
/// Throws `LinkBeneathRoot` for a link, `FileError` (`operation`, `path`)
/// for anything else.
FileDescriptor openBeneath(const fs::path& root, const std::vector<std::string>& names, std::size_t count,
                           Missing missing, const char* operation, const fs::path& path) {
    FileDescriptor top(openAt(AT_FDCWD, root.c_str(), O_RDONLY | O_DIRECTORY));
    if (!top.valid()) fail(operation, path);
    if (count == 0) return top;
    if (missing == Missing::refused) {
        std::string joined;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) joined += '/';
            joined += names[i];
        }
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
        long fd;
        do {
            fd = ::syscall(SYS_openat2, top.get(), joined.c_str(), &how, sizeof how);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) return FileDescriptor(static_cast<int>(fd));
        // A link on the way (ELOOP), an item that is no folder, or a system
        // without openat2: the walk tells which. Anything else is the answer.
        if (errno != ELOOP && errno != ENOTDIR && errno != EXDEV && errno != ENOSYS && errno != EPERM &&
            errno != E2BIG && errno != EINVAL)
            fail(operation, path);
    }
    FolderWalk walk(top.get());
    fs::path reached = root;
    for (std::size_t i = 0; i < count; ++i) {
        reached /= names[i];
        for (int attempt = 0;; ++attempt) {
            const FolderWalk::Step step = walk.enter(names[i]);
            if (step == FolderWalk::Step::entered) break;
            if (step == FolderWalk::Step::link) throw LinkBeneathRoot(operation, reached, path);
            if (step == FolderWalk::Step::missing) {
                if (missing == Missing::refused || attempt == 8) fail(operation, path, ENOENT);
                if (::mkdirat(walk.here(), names[i].c_str(), 0777) != 0 && errno != EEXIST)
                    fail(operation, path);
                continue;
            }
            if (step == FolderWalk::Step::notFolder)
                fail(operation, path, missing == Missing::made ? EEXIST : ENOTDIR);
            fail(operation, path);
        }
    }
    return walk.takeLast();
}

/// The parent folder of root/below opened beneath the root, and the last name.
Place openPlaceBeneath(const fs::path& root, const fs::path& below, const char* operation,
                       const fs::path& path) {
    std::vector<std::string> names = namesBelow(below, operation, path);
    if (names.empty()) fail(operation, path, EINVAL);
    FileDescriptor folder = openBeneath(root, names, names.size() - 1, Missing::refused, operation, path);
    return Place{std::move(folder), std::move(names.back())};
}

/// Throws `LinkBeneathRoot` when the item `name` of `folder` is a symbolic link.
void refuseLink(int folder, const std::string& name, const char* operation, const fs::path& link,
                const fs::path& path) {
    struct stat status;
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        throw LinkBeneathRoot(operation, link, path);
}

}  // namespace

void FileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail("write", path, EISDIR);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const Place place = openPlace(path, "write");
    writeInto(place.folder.get(), place.name, bytes, path, LastLink::followed);
    // The new contents are in place and every reader sees them: the write has
    // happened. Reporting a failure to make the rename durable would have the
    // caller write again what is already there (counts added twice).
    try {
        flushOpenFolder(place.folder.get(), folder);
    } catch (const FileError&) {
        // Dropped: the folder is flushed with the next write into it.
    }
}

void FileSystem::syncFolder(const fs::path& folder) const {
    const FileDescriptor fd(openAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!fd.valid()) fail("flush folder", folder);
    flushOpenFolder(fd.get(), folder);
}

void FileSystem::flushOpenFolder(int descriptor, const fs::path& folder) const {
    // File systems that cannot flush a folder (EINVAL, ENOTSUP) count as done.
    if (::fsync(descriptor) != 0 && errno != EINVAL && errno != ENOTSUP) fail("flush folder", folder);
}

void FileSystem::move(const fs::path& from, const fs::path& to) const {
    moveInto(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), from, to);
}

void FileSystem::linkOrCopy(const fs::path& from, const fs::path& to) const {
    linkInto(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), from, to);
}

void FileSystem::copy(const fs::path& from, const fs::path& to) const {
    struct stat status;
    if (::stat(from.c_str(), &status) != 0) fail("copy", from, to);
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) fail("copy", from, to, EEXIST);
    const Place place = openPlace(to, "copy", from);
    copyItemInto(*this, from, place.folder.get(), place.name, to, status);
}

void FileSystem::createDirectoriesBeneath(const fs::path& root, const fs::path& below) const {
    const fs::path path = root / below;
    const std::vector<std::string> names = namesBelow(below, "create folder", path);
    struct stat status;
    if (::stat(root.c_str(), &status) != 0 && errno == ENOENT) FileSystem::createDirectories(root);
    openBeneath(root, names, names.size(), Missing::made, "create folder", path);
}

void FileSystem::createDirectoryBeneath(const fs::path& root, const fs::path& below) const {
    const fs::path path = root / below;
    const Place place = openPlaceBeneath(root, below, "create folder", path);
    if (::mkdirat(place.folder.get(), place.name.c_str(), 0777) == 0) return;
    const int error = errno;
    if (error == EEXIST) refuseLink(place.folder.get(), place.name, "create folder", path, path);
    fail("create folder", path, error);
}

void FileSystem::writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                        std::string_view bytes) const {
    const fs::path path = root / below;
    std::vector<std::string> names = namesBelow(below, "write", path);
    if (names.empty()) fail("write", path, EISDIR);
    const FileDescriptor folder = openBeneath(root, names, names.size() - 1, Missing::refused, "write", path);
    writeInto(folder.get(), names.back(), bytes, path, LastLink::refused);
    try {
        flushOpenFolder(folder.get(), path.parent_path());
    } catch (const FileError&) {
        // Dropped, as by `writeAtomically`.
    }
}

void FileSystem::moveBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const {
    const fs::path fromPath = root / from;
    const fs::path toPath = root / to;
    const Place source = openPlaceBeneath(root, from, "move", fromPath);
    const Place target = openPlaceBeneath(root, to, "move", toPath);
    refuseLink(source.folder.get(), source.name, "move", fromPath, fromPath);
    refuseLink(target.folder.get(), target.name, "move", toPath, toPath);
    moveInto(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str(), fromPath,
             toPath);
}

void FileSystem::linkOrCopyBeneath(const fs::path& root, const fs::path& from, const fs::path& to) const {
    const fs::path fromPath = root / from;
    const fs::path toPath = root / to;
    const Place source = openPlaceBeneath(root, from, "link", fromPath);
    const Place target = openPlaceBeneath(root, to, "link", toPath);
    refuseLink(source.folder.get(), source.name, "link", fromPath, fromPath);
    refuseLink(target.folder.get(), target.name, "link", toPath, toPath);
    linkInto(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str(), fromPath,
             toPath);
}

void FileSystem::copyBeneath(const fs::path& from, const fs::path& root, const fs::path& to) const {
    const fs::path toPath = root / to;
    struct stat status;
    if (::stat(from.c_str(), &status) != 0) fail("copy", from, toPath);
    const Place place = openPlaceBeneath(root, to, "copy", toPath);
    struct stat existing;
    if (::fstatat(place.folder.get(), place.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode)) throw LinkBeneathRoot("copy", toPath, toPath);
        fail("copy", from, toPath, EEXIST);
    }
    copyItemInto(*this, from, place.folder.get(), place.name, toPath, status);
}

void FileSystem::removeBeneath(const fs::path& root, const fs::path& below) const {
    const fs::path path = root / below;
    const Place place = openPlaceBeneath(root, below, "remove", path);
    struct stat status;
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        fail("remove", path);
    if (S_ISLNK(status.st_mode)) throw LinkBeneathRoot("remove", path, path);
    const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(place.folder.get(), place.name.c_str(), flags) != 0) fail("remove", path);
}

void FileSystem::removeTreeBeneath(const fs::path& root, const fs::path& below) const {
    const fs::path path = root / below;
    const Place place = openPlaceBeneath(root, below, "remove tree", path);
    struct stat status;
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        fail("remove tree", path);
    if (!S_ISDIR(status.st_mode)) {
        // A file, or a link, which goes alone.
        if (::unlinkat(place.folder.get(), place.name.c_str(), 0) != 0) fail("remove tree", path);
        return;
    }
    removeTreeAt(place.folder.get(), place.name, path);
}

}  // namespace quorl
