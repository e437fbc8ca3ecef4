#include "QuorlCore/Platform/FileSystem.hpp"

#include "QuorlCore/Platform/FolderWalk.hpp"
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

}  // namespace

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

// Reads the whole regular file at `path` into `bytes` (see `readBytes`),
// and its identity from the opened file into `identity` when given.
void readRegularFile(const fs::path& path, std::string& bytes, std::size_t limit,
                     std::optional<FileSystem::Identity>* identity) {
    constexpr std::size_t unbounded = FileSystem::unbounded;
    struct stat status;
    FileDescriptor fd(openRegularAt(AT_FDCWD, path.c_str(), 0, status));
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
    if (identity != nullptr)
        *identity = FileSystem::Identity{static_cast<std::uint64_t>(status.st_dev),
                                         static_cast<std::uint64_t>(status.st_ino)};
}

// The operating system's file system, which tells the identity of a file
// read from the file it opened.
class RealFileSystem final : public FileSystem {
public:
    std::optional<Identity> readBytesIdentified(const fs::path& path, std::string& bytes,
                                                std::size_t limit) const override {
        std::optional<Identity> identity;
        readRegularFile(path, bytes, limit, &identity);
        return identity;
    }
};

}  // namespace

const FileSystem& FileSystem::real() {
    static const RealFileSystem instance;
    return instance;
}

void FileSystem::readBytes(const fs::path& path, std::string& bytes, std::size_t limit) const {
    readRegularFile(path, bytes, limit, nullptr);
}

std::optional<FileSystem::Identity> FileSystem::readBytesIdentified(const fs::path& path, std::string& bytes,
                                                                    std::size_t limit) const {
    readBytes(path, bytes, limit);
    return identity(path);
}

std::string FileSystem::readText(const fs::path& path) const {
    std::string bytes = readBytes(path);
    if (!text::isValidUTF8(bytes))
        throw FileError("read", path, std::make_error_code(std::errc::illegal_byte_sequence));
    return bytes;
}

std::optional<FileSystem::Identity> FileSystem::identity(const fs::path& path) const {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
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
