#pragma once
// The file system the library works through. `FileSystem::real()` is the
// operating system's; tests derive from `FileSystem` to fail chosen operations.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quorl {

/// A failed file operation: the operation ("read", "write", "list", ...), the
/// path(s) (`path1()`, `path2()`) and the operating-system error (`code()`).
/// `what()` reads like "filesystem error: cannot read: Permission denied [/a/b]".
class FileError : public std::filesystem::filesystem_error {
public:
    FileError(std::string operation, const std::filesystem::path& path, std::error_code code);
    FileError(std::string operation, const std::filesystem::path& path, const std::filesystem::path& other,
              std::error_code code);
    /// The operation that failed, such as "read", "write", "list", "move".
    const std::string& operation() const noexcept { return operation_; }

private:
    std::string operation_;
};

/// Thrown by an operation beneath a root instead of passing a symbolic link
/// on the way below the root, or of acting on one where the operation says
/// so; nothing was changed. `path1()` is the link, `path2()` the path that was
/// to be changed, `operation()` the operation refused, and `code()` is
/// `std::errc::too_many_symbolic_link_levels`, what the system gives for a
/// link it was told not to follow.
class LinkBeneathRoot : public FileError {
public:
    LinkBeneathRoot(std::string operation, const std::filesystem::path& link,
                    const std::filesystem::path& path);
    /// "cannot <operation> <path>: <link> is a symbolic link below the root".
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    /// The same error with the message `message`.
    LinkBeneathRoot(std::string operation, const std::filesystem::path& link,
                    const std::filesystem::path& path, std::string message);

private:
    std::string message_;
};

/// True when `code` tells of the process or the system rather than of the
/// file: out of descriptors (EMFILE, ENFILE), memory or buffers (ENOMEM,
/// ENOBUFS) or locks (ENOLCK), a call that would block or was interrupted
/// (EAGAIN, EINTR). Such a failure says nothing about the file, and the same
/// call may well work a moment later. Any other error (EIO, EACCES, EFBIG,
/// ...) is one the file itself shows.
bool isProcessError(std::error_code code) noexcept;

/// The most bytes of one file name.
inline constexpr std::size_t fileNameBytes = 255;

/// "." + `name` + `suffix`: the hidden name of a temporary beside the file
/// `name`, with `name` cut at a whole character where the whole would pass
/// `fileNameBytes`. A name that is itself too long is kept whole, for the
/// system to refuse.
std::string hiddenTemporaryName(std::string_view name, std::string_view suffix);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    /// The operating system's file system (stateless, safe from any thread).
    static const FileSystem& real();

    /// True when an item (file, folder or link target) exists at `path`.
    /// Never throws: an item that cannot be examined counts as absent.
    virtual bool exists(const std::filesystem::path& path) const;
    /// True when `path` is a folder (following links). Never throws.
    virtual bool isDirectory(const std::filesystem::path& path) const;
    /// The names of the entries of a folder (without "." and ".."), in no
    /// particular order. Throws `FileError` when the folder cannot be listed,
    /// also when it is missing or not a folder.
    virtual std::vector<std::string> entries(const std::filesystem::path& folder) const;
    /// Creates the folder and its missing parents; an existing folder is fine. Throws `FileError`.
    virtual void createDirectories(const std::filesystem::path& folder) const;
    /// Creates one folder whose parent exists, only when nothing is there yet:
    /// an existing item (folder or file) makes it throw `FileError` with
    /// `std::errc::file_exists`, so that two callers never both take one name.
    virtual void createDirectory(const std::filesystem::path& folder) const;
    /// No bound on the size of a file read.
    static constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

    /// The whole file as bytes. Only a regular file (or a link to one) is
    /// read, and opening never blocks: a folder throws `FileError` with
    /// `std::errc::is_a_directory`, a FIFO, socket or device one with
    /// `std::errc::operation_not_supported`. A file of more than `limit`
    /// bytes throws `FileError` with `std::errc::file_too_large`: its size is
    /// checked on the opened file before anything is allocated, and no more
    /// than `limit` + 1 bytes are read, so a file that grows meanwhile is
    /// caught too. Throws `FileError`.
    std::string readBytes(const std::filesystem::path& path, std::size_t limit = unbounded) const {
        std::string bytes;
        readBytes(path, bytes, limit);
        return bytes;
    }
    /// The same reading into `bytes`, whose storage is reused (callers that
    /// read many files keep one buffer). `bytes` holds the whole file, or
    /// after a failure nothing of use. Throws `FileError`.
    void readBytes(const std::filesystem::path& path, std::string& bytes) const {
        readBytes(path, bytes, unbounded);
    }
    /// The same reading with a bound of `limit` bytes, as above.
    virtual void readBytes(const std::filesystem::path& path, std::string& bytes, std::size_t limit) const;
    /// The whole file as UTF-8 text. Throws `FileError`, with
    /// `std::errc::illegal_byte_sequence` when the bytes are not UTF-8.
    std::string readText(const std::filesystem::path& path) const;
    /// Writes `bytes` as the whole file, atomically: a temporary file in the
    /// same folder (named ".<name>.tmp-<random>", with the name cut at a whole
    /// character where the whole would pass a file name's 255 bytes; no reader
    /// takes it for data) is written, flushed to disk and renamed over the target, keeping
    /// the target's mode (a new file gets the mode of a normal create); on
    /// failure the temporary file is removed and the target is untouched. Once
    /// the rename is done the write has happened: the folder, held open since
    /// the temporary was made in it, is then flushed too (`flushOpenFolder`),
    /// and a failure of that flush is dropped, since
    /// reporting it would make a caller write again what is already in place.
    /// So a throw always means that the target is untouched. The folder must
    /// exist. Throws `FileError`.
    virtual void writeAtomically(const std::filesystem::path& path, std::string_view bytes) const;
    /// Moves an item (file or folder) with one rename that never replaces an
    /// existing target: an item at `to` makes it throw `FileError` with
    /// `std::errc::file_exists`. Both paths must be on one file system.
    virtual void move(const std::filesystem::path& from, const std::filesystem::path& to) const;
    /// Copies a file or a folder tree (links inside a tree stay links, file
    /// modes are kept); each copied file is flushed to disk before it is
    /// closed. Never overwrites: an item at `to` makes it throw `FileError`
    /// with `std::errc::file_exists`. A copy that fails part-way is removed
    /// again. Throws `FileError`.
    virtual void copy(const std::filesystem::path& from, const std::filesystem::path& to) const;
    /// Removes a file or an empty folder. Throws `FileError` (also when nothing is there).
    virtual void remove(const std::filesystem::path& path) const;
    /// Removes a file or a whole folder tree (a link is removed, never followed).
    /// Throws `FileError` (also when nothing is there).
    virtual void removeTree(const std::filesystem::path& path) const;
    /// The time the item at `path` (following links) was last modified; none
    /// when it cannot be examined. Never throws.
    virtual std::optional<std::filesystem::file_time_type> modificationTime(
        const std::filesystem::path& path) const;
    /// `path` made absolute with every link resolved and no "." or ".."
    /// component, as far as it exists; the rest of it is appended as written.
    /// Throws `FileError` when an existing part cannot be examined.
    virtual std::filesystem::path realPath(const std::filesystem::path& path) const;
    /// True when the item at `path` is itself a symbolic link (the link is not
    /// followed); false for any other item and when nothing is there (also
    /// when a folder on the way is missing or not a folder). Throws
    /// `FileError` when the item cannot be examined for another reason.
    virtual bool isSymbolicLink(const std::filesystem::path& path) const;
    /// True when an item (file, folder or link target) exists at `path`, as
    /// `exists` tells, but false only when nothing is there: the item, or a
    /// folder on the way, is missing or not a folder (a dangling link counts
    /// as nothing). Throws `FileError` (operation "examine") when the item
    /// cannot be examined for another reason, so that an item that is there
    /// is never taken for absent.
    virtual bool isPresent(const std::filesystem::path& path) const;
    /// Flushes the entries of `folder` to disk, so that the files renamed or
    /// created in it stay there after a crash, as `writeAtomically` does after
    /// its rename; file systems that cannot flush a folder count as done.
    /// Throws `FileError` (operation "flush folder").
    virtual void syncFolder(const std::filesystem::path& folder) const;
    /// Gives the regular file at `from` the second name `to` in one step, so
    /// that `from` keeps its name throughout: a hard link, or where the file
    /// system has none, a copy of its bytes and mode, flushed to disk before
    /// it is closed (a copy that fails part-way is removed again). Never
    /// replaces: an item at `to` makes it throw `FileError` with
    /// `std::errc::file_exists`; an item at `from` that is no regular file
    /// (a link is not followed) with `std::errc::operation_not_supported`.
    /// Both paths must be on one file system. Throws `FileError` (operation "link").
    virtual void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) const;

    // Changes beneath a root. `root` names a folder, which may itself be
    // reached through links, as may the folders above it; `below` (and
    // `from`, `to`) is a relative path in it, without "." or ".." components.
    // Each of these opens the root and walks down to the folder of `below`
    // one component at a time, never following a link (`FolderWalk`; one
    // openat2 call with RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH where the system
    // has it), and changes that folder's entries through its descriptor
    // alone (openat, renameat, unlinkat, mkdirat, linkat): a folder swapped
    // for a link meanwhile never takes a change outside the root. A link met
    // on the way throws `LinkBeneathRoot`, before anything is changed, and so
    // does a link in the last place where the operation says so. Otherwise
    // each does and throws what the operation of the same name does for the
    // path root/below.

    /// `createDirectories` of root/below; a link on the way, the last
    /// component included, is refused.
    virtual void createDirectoriesBeneath(const std::filesystem::path& root,
                                          const std::filesystem::path& below) const;
    /// `createDirectory` of root/below; a link already at the name is refused.
    virtual void createDirectoryBeneath(const std::filesystem::path& root,
                                        const std::filesystem::path& below) const;
    /// `writeAtomically` of root/below: the temporary is made, flushed and
    /// renamed over the target in the folder held, which is then flushed. A
    /// target that is a link is refused.
    virtual void writeAtomicallyBeneath(const std::filesystem::path& root, const std::filesystem::path& below,
                                        std::string_view bytes) const;
    /// `move` of root/from to root/to; a link at either end is refused.
    virtual void moveBeneath(const std::filesystem::path& root, const std::filesystem::path& from,
                             const std::filesystem::path& to) const;
    /// `linkOrCopy` of root/from to root/to; a link at either end is refused.
    virtual void linkOrCopyBeneath(const std::filesystem::path& root, const std::filesystem::path& from,
                                   const std::filesystem::path& to) const;
    /// `copy` of `from` (any path, read as `copy` reads it) to root/to: every
    /// folder and file of the copy is made through the descriptor of the
    /// folder it goes in. A link at `to` is refused.
    virtual void copyBeneath(const std::filesystem::path& from, const std::filesystem::path& root,
                             const std::filesystem::path& to) const;
    /// `remove` of root/below; a link there is refused.
    virtual void removeBeneath(const std::filesystem::path& root, const std::filesystem::path& below) const;
    /// `removeTree` of root/below: a link there is removed alone, and the
    /// tree is taken down through descriptors, so that a folder in it swapped
    /// for a link meanwhile is removed as the link.
    virtual void removeTreeBeneath(const std::filesystem::path& root,
                                   const std::filesystem::path& below) const;

    /// Which file an item is: the device it lies on and its inode number
    /// there. Two paths that lead to one file (through a symbolic link, or as
    /// hard links of it) have the same identity.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        auto operator<=>(const Identity&) const = default;
    };
    /// The identity of the item at `path`, following links; none when it
    /// cannot be examined. Never throws.
    virtual std::optional<Identity> identity(const std::filesystem::path& path) const;
    /// `readBytes(path, bytes, limit)`, which also tells the identity of the
    /// file read (none when it cannot be told), as `identity` would just
    /// after the read. The operating system's takes it from the file it
    /// opened, without a look of its own; by default it is the read, then
    /// `identity`, so that a file system that changes either keeps its rules.
    /// Throws `FileError` as the read does.
    virtual std::optional<Identity> readBytesIdentified(const std::filesystem::path& path, std::string& bytes,
                                                        std::size_t limit) const;

protected:
    /// Flushes the open folder `descriptor` (found at `folder`) to disk: what
    /// `syncFolder` does once it has opened the folder, and what the writes
    /// do after their rename. Throws `FileError` (operation "flush folder").
    virtual void flushOpenFolder(int descriptor, const std::filesystem::path& folder) const;
};

/// The process environment: variables and the current user's folders.
class Environment {
public:
    virtual ~Environment() = default;
    /// The operating system's environment.
    static const Environment& real();
    /// The value of an environment variable, or none.
    virtual std::optional<std::string> variable(std::string_view name) const;
    /// The current user's home folder: $HOME (read through `variable`) when it
    /// is set and not empty, else the password database's entry of the user.
    /// Throws `FileError` (operation "find home folder") when neither knows it.
    virtual std::filesystem::path homeDirectory() const;
};

}  // namespace quorl
