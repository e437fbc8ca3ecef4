#pragma once
// The file system of one data folder: every read is the inner file system's,
// unchanged, and no write, move or removal ever goes through a symbolic link
// inside the folder. A linked sub-folder ("days", a Mac's part, ".quorl", ...)
// or a linked file may lead anywhere, to files the program does not own, so a
// change there is refused before anything is touched. Every change below the
// folder is made by the inner file system's operations beneath a root
// (`FileSystem::writeAtomicallyBeneath`, ...), which reach the folder they
// change without following a link and then work through its descriptor: a
// folder swapped for a link while a change is under way still never takes it
// outside. The folder itself may be reached through a link, and so may
// anything above it.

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
class LinkInDataFolder : public LinkBeneathRoot {
public:
    /// The error whose `what()` is "cannot <operation> <path>: <link> is a
    /// symbolic link inside the data folder".
    LinkInDataFolder(std::string operation, const std::filesystem::path& link,
                     const std::filesystem::path& path);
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
    /// `copies.replace(from, text, cleanUp)` once the paths it changes before
    /// its write have passed `requireNoLink` (each copy `from` found, and the
    /// copy written when a copy is set aside first; the write itself refuses a
    /// link on its way), so that a refusal comes before any copy is set
    /// aside, written or removed. `copies` must work through this file system.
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
    std::optional<Identity> readBytesIdentified(const std::filesystem::path& path, std::string& bytes,
                                                std::size_t limit) const override;

    // Changes: below the folder, the inner file system's operation beneath
    // the folder, whose refusal of a link is thrown as `LinkInDataFolder`; the
    // folder itself, and a path outside it, as the inner file system's. A
    // tree removal may take away a link itself (the link goes, never what it
    // leads to), but never passes one on the way. A copy reads its source as
    // the inner `copy` does and writes below the folder.
    void createDirectories(const std::filesystem::path& folder) const override;
    void createDirectory(const std::filesystem::path& folder) const override;
    void writeAtomically(const std::filesystem::path& path, std::string_view bytes) const override;
    void move(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void copy(const std::filesystem::path& from, const std::filesystem::path& to) const override;
    void remove(const std::filesystem::path& path) const override;
    void removeTree(const std::filesystem::path& path) const override;

    // The operations beneath a root, as the inner file system's.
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
    /// Whether the last item of the path may itself be a link.
    enum class Last { checked, mayBeLink };
    void requireNoLink(std::string_view operation, const std::filesystem::path& path, Last last) const;
    /// The part of `path` below the folder, lexically normal: empty for the
    /// folder itself, none for a path outside it.
    std::optional<std::filesystem::path> below(const std::filesystem::path& path) const;

    const FileSystem* inner_;
    std::filesystem::path root_;
};

}  // namespace quorl
