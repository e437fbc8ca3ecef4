#include "QuorlCore/Platform/FileSystem.hpp"

#include "QuorlCore/Platform/Text.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

namespace quorl {

namespace fs = std::filesystem;

FileError::FileError(std::string operation, const fs::path& path, std::error_code code)
    : fs::filesystem_error("cannot " + operation, path, code), operation_(std::move(operation)) {}

FileError::FileError(std::string operation, const fs::path& path, const fs::path& other, std::error_code code)
    : fs::filesystem_error("cannot " + operation, path, other, code), operation_(std::move(operation)) {}

bool isProcessError(std::error_code code) noexcept {
    static constexpr std::array process{
        std::errc::too_many_files_open,   std::errc::too_many_files_open_in_system,
        std::errc::not_enough_memory,     std::errc::no_buffer_space,
        std::errc::no_lock_available,     std::errc::resource_unavailable_try_again,
        std::errc::operation_would_block, std::errc::interrupted,
    };
    return std::any_of(process.begin(), process.end(), [&](std::errc error) { return code == error; });
}

std::string hiddenTemporaryName(std::string_view name, std::string_view suffix) {
    std::string_view part = name;
    if (part.size() <= fileNameBytes && suffix.size() < fileNameBytes)
        part = text::prefixWithin(part, part.size(), fileNameBytes - 1 - suffix.size());
    std::string result(1, '.');
    result.append(part).append(suffix);
    return result;
}

namespace {

[[noreturn]] void fail(const char* operation, const fs::path& path, int error = errno) {
    throw FileError(operation, path, std::error_code(error, std::generic_category()));
}

[[noreturn]] void fail(const char* operation, const fs::path& path, const fs::path& other,
                       int error = errno) {
    throw FileError(operation, path, other, std::error_code(error, std::generic_category()));
}

/// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now and reports the result, so a failed close is not lost.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

int openPath(const fs::path& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// Opens a regular file for reading without ever blocking in open() (a FIFO
/// or a device would wait for a writer or the hardware there): returns the
/// descriptor, or -1 with errno set, EISDIR for a folder and ENOTSUP for any
/// other item that is not a regular file. `status` receives the file's.
int openRegularFile(const fs::path& path, struct stat& status) {
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    int error = 0;
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
    } else if (const int flags = ::fcntl(fd, F_GETFL);
               flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Reads of a regular file never block; the flag is cleared all the
        // same so that the descriptor behaves as a plain one.
        error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

/// Writes all of `bytes`; returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

/// A random suffix of letters and digits for temporary names. Each thread
/// seeds its own generator once from the system's random source, so that no
/// call builds a source of its own and no two threads share one.
std::string randomSuffix() {
    static constexpr std::string_view alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string suffix(12, ' ');
    for (char& c : suffix) c = alphabet[pick(generator)];
    return suffix;
}

void copyFile(const fs::path& from, const fs::path& to, mode_t mode) {
    struct stat status;
    Descriptor in(openRegularFile(from, status));
    if (!in.valid()) fail("copy", from, to);
    Descriptor out(openPath(to, O_WRONLY | O_CREAT | O_EXCL, mode & 07777));
    if (!out.valid()) fail("copy", from, to);
    auto abandon = [&](int error) {
        out.close();
        ::unlink(to.c_str());
        fail("copy", from, to, error);
    };
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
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
        int error = errno;
        ::unlink(to.c_str());
        fail("copy", from, to, error);
    }
}

/// Copies the item at `from` (already examined into `status`) to `to`, which
/// must not exist. Inside a tree links are copied as links.
void copyItem(const FileSystem& files, const fs::path& from, const fs::path& to, const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        copyFile(from, to, status.st_mode);
    } else if (S_ISDIR(status.st_mode)) {
        if (::mkdir(to.c_str(), 0700) != 0) fail("copy", from, to);
        try {
            for (const std::string& name : files.entries(from)) {
                struct stat child;
                if (::lstat((from / name).c_str(), &child) != 0) fail("copy", from / name, to / name);
                copyItem(files, from / name, to / name, child);
            }
            if (::chmod(to.c_str(), status.st_mode & 07777) != 0) fail("copy", from, to);
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(to, ignored);
            throw;
        }
    } else if (S_ISLNK(status.st_mode)) {
        std::error_code error;
        fs::path target = fs::read_symlink(from, error);
        if (error) throw FileError("copy", from, to, error);
        if (::symlink(target.c_str(), to.c_str()) != 0) fail("copy", from, to);
    } else {
        fail("copy", from, to, ENOTSUP);
    }
}

}  // namespace

const FileSystem& FileSystem::real() {
    static const FileSystem instance;
    return instance;
}

bool FileSystem::exists(const fs::path& path) const {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool FileSystem::isDirectory(const fs::path& path) const {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> FileSystem::entries(const fs::path& folder) const {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) fail("list", folder);
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            int error = errno;
            ::closedir(directory);
            if (error != 0) fail("list", folder, error);
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    return names;
}

void FileSystem::createDirectories(const fs::path& folder) const {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw FileError("create folder", folder, error);
    if (!isDirectory(folder)) fail("create folder", folder, EEXIST);
}

void FileSystem::createDirectory(const fs::path& folder) const {
    if (folder.native().find('\0') != std::string::npos) fail("create folder", folder, EINVAL);
    if (::mkdir(folder.c_str(), 0777) != 0) fail("create folder", folder);
}

namespace {

/// `openRegularFile` for a reader: the descriptor keeps O_NONBLOCK, which
/// changes nothing for a regular file (its reads never block), so a read
/// costs no calls to clear it.
int openRegularFileToRead(const fs::path& path, struct stat& status) {
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    int error = 0;
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

void FileSystem::readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const {
    struct stat status;
    Descriptor fd(openRegularFileToRead(path, status));
    if (!fd.valid()) fail("read", path);
    // A file longer than the bound is refused before any of it is allocated.
    const auto fileSize = static_cast<std::uintmax_t>(status.st_size > 0 ? status.st_size : 0);
    if (fileSize > limit) {
        bytes.clear();
        fail("read", path, EFBIG);
    }
    // Straight into the buffer: room for the size the file has now and one
    // byte more, so that a file that grew meanwhile is seen to go on; never
    // more than one byte past the bound, which is how a growing file is caught.
    const std::size_t most = limit == unbounded ? limit : limit + 1;
    std::size_t size = 0;
    bytes.resize(std::min<std::size_t>(fileSize > 0 ? static_cast<std::size_t>(fileSize) + 1 : 4096, most));
    for (;;) {
        if (size == bytes.size()) {
            if (size == most) break;
            bytes.resize(size > most / 2 ? most : std::max<std::size_t>(size * 2, 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            fail("read", path);
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        // A read that stops short at the size the file had is at its end:
        // no call more to be told so. A file that grew meanwhile fills the
        // byte of room beyond that size and is read on.
        if (size == fileSize && size < bytes.size()) break;
    }
    if (size > limit) {
        bytes.clear();
        fail("read", path, EFBIG);
    }
    bytes.resize(size);
}

std::string FileSystem::readText(const fs::path& path) const {
    std::string bytes = readBytes(path);
    if (!text::isValidUTF8(bytes))
        throw FileError("read", path, std::make_error_code(std::errc::illegal_byte_sequence));
    return bytes;
}

void FileSystem::writeAtomically(const fs::path& path, std::string_view bytes) const {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail("write", path, EISDIR);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    // The target's mode is kept; a new file gets the mode of a normal create.
    struct stat target;
    const bool replacing = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder / hiddenTemporaryName(name.native(), ".tmp-" + randomSuffix());
        fd = openPath(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 8)) fail("write", path);
    }
    Descriptor file(fd);
    auto abandon = [&](int error) {
        if (file.valid()) file.close();
        ::unlink(temporary.c_str());
        fail("write", path, error);
    };
    if (int error = writeAll(file.get(), bytes)) abandon(error);
    if (replacing && ::fchmod(file.get(), target.st_mode & 07777) != 0) abandon(errno);
    if (::fsync(file.get()) != 0) abandon(errno);
    if (file.close() != 0) abandon(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) abandon(errno);
    // The new contents are in place and every reader sees them: the write has
    // happened. Reporting a failure to make the rename durable would have the
    // caller write again what is already there (counts added twice).
    try {
        syncFolder(folder);
    } catch (const FileError&) {
        // Dropped: the folder is flushed with the next write into it.
    }
}

void FileSystem::syncFolder(const fs::path& folder) const {
    Descriptor fd(openPath(folder, O_RDONLY | O_DIRECTORY));
    if (!fd.valid()) fail("flush folder", folder);
    // File systems that cannot flush a folder (EINVAL, ENOTSUP) count as done.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) fail("flush folder", folder);
}

void FileSystem::move(const fs::path& from, const fs::path& to) const {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail("move", from, to);
    // The file system cannot rename without replacing. A file is moved by a
    // hard link (which refuses an existing target) and the removal of the old
    // name; a folder, which cannot be linked, by a check and a plain rename.
    struct stat status;
    if (::lstat(from.c_str(), &status) != 0) fail("move", from, to);
    if (!S_ISDIR(status.st_mode) && ::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0) {
            int error = errno;
            ::unlink(to.c_str());
            fail("move", from, to, error);
        }
        return;
    }
    if (!S_ISDIR(status.st_mode) && errno != EPERM && errno != ENOTSUP) fail("move", from, to);
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) fail("move", from, to, EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) fail("move", from, to);
}

void FileSystem::copy(const fs::path& from, const fs::path& to) const {
    struct stat status;
    if (::stat(from.c_str(), &status) != 0) fail("copy", from, to);
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) fail("copy", from, to, EEXIST);
    copyItem(*this, from, to, status);
}

void FileSystem::remove(const fs::path& path) const {
    if (::remove(path.c_str()) != 0) fail("remove", path);
}

void FileSystem::removeTree(const fs::path& path) const {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) fail("remove tree", path);
    std::error_code error;
    fs::remove_all(path, error);
    if (error) throw FileError("remove tree", path, error);
}

std::optional<fs::file_time_type> FileSystem::modificationTime(const fs::path& path) const {
    std::error_code error;
    auto time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

fs::path FileSystem::realPath(const fs::path& path) const {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) throw FileError("resolve", path, error);
    fs::path result = fs::weakly_canonical(absolute, error);
    if (error) throw FileError("resolve", path, error);
    return result;
}

bool FileSystem::isSymbolicLink(const fs::path& path) const {
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) return S_ISLNK(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) return false;
    fail("examine", path);
}

bool FileSystem::isPresent(const fs::path& path) const {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    fail("examine", path);
}

const Environment& Environment::real() {
    static const Environment instance;
    return instance;
}

std::optional<std::string> Environment::variable(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

fs::path Environment::homeDirectory() const {
    if (auto home = variable("HOME"); home && !home->empty()) return *home;
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        passwd entry;
        passwd* found = nullptr;
        int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0) fail("find home folder", {}, error);
        if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
            fail("find home folder", {}, ENOENT);
        }
        return found->pw_dir;
    }
}

}  // namespace quorl
