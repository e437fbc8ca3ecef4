#pragma once
// The file system of one data folder: every read is the inner file system's,
// unchanged, and no write, move or removal ever goes through a symbolic link
// inside the folder. A linked sub-folder ("days", a Mac's part, ".quorl", ...)
// or a linked file may lead anywhere, to files the program does not own, so a
// change there is refused before anything is touched. The folder itself may
// be reached through a link, and so may anything above it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

/// Thrown instead of a write, move or removal that would go through a symbolic
/// link inside the data folder; nothing was changed. `path1()` is the link,
/// `path2()` the path that was to be changed, `operation()` the operation
/// refused, and `code()` is `std::errc::too_many_symbolic_link_levels`, what
/// the system gives for a link it was told not to follow.
class LinkInDataFolder : public FileError {
public:
    LinkInDataFolder(std::string operation, const std::filesystem::path& link,
                     const std::filesystem::path& path);
    /// "cannot <operation> <path>: <link> is a symbolic link inside the data folder".
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class FolderFileSystem final : public FileSystem {
public:
    /// The data folder `root` seen through `inner`, which must outlive this.
    FolderFileSystem(const FileSystem& inner, std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    /// Throws `LinkInDataFolder` when some item on the way from the root down
    /// to `path`, `path` itself included, is a symbolic link; the root and
    /// what lies above it are not looked at, nor is a path outside the root.
    /// Throws `FileError` when an item on the way cannot be examined.
    void requireNoLink(const std::filesystem::path& path) const;
    /// `requireNoLink` for every path `copies.replace(from, ...)` may change:
    /// the copy it writes and each copy `from` found.
    void requireNoLink(const FileCopies& copies, const FileCopies::Reading& from) const;
    /// `copies.replace(from, text, cleanUp)` once `requireNoLink(copies, from)`
    /// has passed, so that a refusal comes before any copy is set aside,
    /// written or removed. `copies` must work through this file system.
    void replace(const FileCopies& copies, const FileCopies::Reading& from, std::string_view text,
                 FileCopies::CleanUp cleanUp) const;

    // Reads, as the inner file system's.
    bool exists(const std::filesystem::path& path) const override;
    bool isDirectory(const std::filesystem::path& path) const override;
    std::vector<std::string> entries(const std::filesystem::path& folder) const override;
    using FileSystem::readBytes;
    void readBytes(const std::filesystem::path& path, std::string& bytes, std::size_t limit) const override;
    std::optional<std::filesystem::file_time_type> modificationTime(
        const std::filesystem::path& path) const override;
    std::filesystem::path realPath(const std::filesystem::path& path) const override;
    bool isSymbolicLink(const std::filesystem::path& path) const override;
    bool isPresent(const std::filesystem::path& path) const override;
    void syncFolder(const std::filesystem::path& folder) const override;
    std::optional<Identity> identity(const std::filesystem::path& path) const override;

    // Changes, each after `requireNoLink` of every path it changes. A tree
    // removal may take away a link itself (the link goes, never what it leads
    // to), but never passes one on the way.
    void createDirectories(const std::filesystem::path& folder) const override;
    void createDirectory(const std::filesystem::path& folder) const override;
    void writeAtomically(const std::filesystem::path& path, std::string_view bytes) const override;
    void move(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void copy(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void remove(const std::filesystem::path& path) const override;
    void removeTree(const std::filesystem::path& path) const override;

private:
    /// Whether the last item of the path may itself be a link.
    enum class Last { checked, mayBeLink };
    void requireNoLink(std::string_view operation, const std::filesystem::path& path, Last last) const;

    const FileSystem* inner_;
    std::filesystem::path root_;
};

}  // namespace quorl
