#pragma once
// A file system that works like the real one but fails chosen operations on
// chosen paths, for the failures a test cannot cause on disk (tests run as
// root, so permissions do not stop reads).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl::test {

class FaultyFileSystem : public FileSystem {
public:
    /// The operations that can be made to fail (those that may throw).
    enum class Operation {
        list,
        createDirectories,
        read,
        write,
        move,
        copy,
        remove,
        removeTree,
        createDirectory,
        /// Giving a file a second name (`linkOrCopy`), as a set-aside does.
        link,
        /// Examining an item, following links: `isPresent` throws, while
        /// `exists` and `isDirectory` answer false and `modificationTime`
        /// and `identity` none, as the real ones do when the item cannot be
        /// examined.
        examine,
    };

    /// Delegates to `inner` (the real file system by default) until told to fail.
    explicit FaultyFileSystem(const FileSystem& inner = FileSystem::real()) : inner_(&inner) {}

    /// From now on `operation` on `path` throws `FileError` with `code`, before
    /// touching anything. Paths are compared after lexical normalisation; for
    /// move, link and copy either end matches; `readText` fails with `read`.
    /// The operations beneath a root fail as those of the same name on the
    /// path root/below.
    /// Configure before use: rules are not guarded against concurrent change.
    void fail(Operation operation, const std::filesystem::path& path,
              std::errc code = std::errc::permission_denied);
    /// From now on `operation` throws on every path.
    void failEverywhere(Operation operation, std::errc code = std::errc::io_error);
    /// From now on `operation` on `path` throws `std::bad_alloc`, as it does
    /// when memory runs out on the way.
    void exhaustMemory(Operation operation, const std::filesystem::path& path);
    /// Drops every rule: all operations work again.
    void heal() { rules_.clear(); }

    bool exists(const std::filesystem::path& path) const override;
    bool isDirectory(const std::filesystem::path& path) const override;
    std::vector<std::string> entries(const std::filesystem::path& folder) const override;
    void createDirectories(const std::filesystem::path& folder) const override;
    void createDirectory(const std::filesystem::path& folder) const override;
    using FileSystem::readBytes;
    void readBytes(const std::filesystem::path& path, std::string& bytes, std::size_t limit) const override;
    void writeAtomically(const std::filesystem::path& path, std::string_view bytes) const override;
    void move(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void copy(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void remove(const std::filesystem::path& path) const override;
    void removeTree(const std::filesystem::path& path) const override;
    std::optional<std::filesystem::file_time_type> modificationTime(
        const std::filesystem::path& path) const override;
    std::filesystem::path realPath(const std::filesystem::path& path) const override;
    bool isPresent(const std::filesystem::path& path) const override;
    std::optional<Identity> identity(const std::filesystem::path& path) const override;
    void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) const override;

    void createDirectoriesBeneath(const std::filesystem::path& root,
                                  const std::filesystem::path& below) const override;
    void createDirectoryBeneath(const std::filesystem::path& root,
                                const std::filesystem::path& below) const override;
    void writeAtomicallyBeneath(const std::filesystem::path& root, const std::filesystem::path& below,
                                std::string_view bytes) const override;
    void moveBeneath(const std::filesystem::path& root, const std::filesystem::path& from,
                     const std::filesystem::path& to) const override;
    void linkOrCopyBeneath(const std::filesystem::path& root, const std::filesystem::path& from,
                           const std::filesystem::path& to) const override;
    void copyBeneath(const std::filesystem::path& from, const std::filesystem::path& root,
                     const std::filesystem::path& to) const override;
    void removeBeneath(const std::filesystem::path& root, const std::filesystem::path& below) const override;
    void removeTreeBeneath(const std::filesystem::path& root,
                           const std::filesystem::path& below) const override;

private:
    struct Rule {
        Operation operation = Operation::read;
        std::optional<std::filesystem::path> path;  // none: every path
        std::errc code = std::errc::permission_denied;
        bool outOfMemory = false;
    };

    /// The first rule for `operation` matching `path` (or `other`); none when no rule matches.
    const Rule* firstRule(Operation operation, const std::filesystem::path& path,
                          const std::filesystem::path* other = nullptr) const;
    /// Throws the error of the first rule for `operation` matching `path` (or `other`).
    void check(Operation operation, std::string_view name, const std::filesystem::path& path,
               const std::filesystem::path* other = nullptr) const;

    const FileSystem* inner_;
    std::vector<Rule> rules_;
};

/// The real file system, except that flushing a folder after a write fails
/// with `code`, as when the folder cannot be opened or its fsync fails.
class UnflushableFileSystem : public FileSystem {
public:
    explicit UnflushableFileSystem(std::errc code = std::errc::io_error) : code_(code) {}
    /// How often a folder flush was tried.
    int flushes() const { return flushes_; }

protected:
    void flushOpenFolder(int descriptor, const std::filesystem::path& folder) const override;

private:
    std::errc code_;
    mutable int flushes_ = 0;
};

}  // namespace quorl::test
