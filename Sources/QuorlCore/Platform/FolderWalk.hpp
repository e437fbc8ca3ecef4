#pragma once
// The walk down a folder tree that never follows a symbolic link by name:
// each folder is opened relative to the one before it, with O_NOFOLLOW and
// O_DIRECTORY, and held open. An item swapped for a link between two steps is
// met as a link, never passed through, so what is reached from a held folder
// stays below it. The writes beneath a root and the contained reads of the
// assistant's tools both walk this way.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorl {

/// An open file descriptor, closed with the value.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    /// Closes now and returns what close() did (0, or -1 with errno set), so
    /// that a failed close is not lost.
    int close();

private:
    int fd_;
};

/// openat(folder, name, flags | O_CLOEXEC, mode), tried again when
/// interrupted: the descriptor, or -1 with errno set.
int openAt(int folder, const char* name, int flags, mode_t mode = 0);

/// Opens the folder `name` in `folder` without following a link (O_NOFOLLOW,
/// O_DIRECTORY): the descriptor, or -1 with errno set.
int openFolderAt(int folder, const char* name);

/// Opens `name` in `folder` (AT_FDCWD for a path) as a regular file to read,
/// never blocking in open() (a FIFO or a device would wait for a writer or
/// the hardware there): the descriptor, or -1 with errno set, EISDIR for a
/// folder and ENOTSUP for any other item that is no regular file. `follow` is
/// 0 or O_NOFOLLOW; `status` receives the file's. The descriptor keeps
/// O_NONBLOCK, which changes nothing for a regular file (its reads never
/// block), so a read costs no calls to clear it.
int openRegularAt(int folder, const char* name, int follow, struct stat& status);

class FolderWalk {
public:
    /// What one step found.
    enum class Step {
        entered,    ///< a folder, now the one held
        missing,    ///< nothing of that name (or a name too long to be one)
        link,       ///< a symbolic link, not followed
        notFolder,  ///< an item that is no folder
        failed,     ///< the folder could not be opened or examined (errno says why)
    };

    /// A walk that starts in the open folder `start`, which it does not own
    /// and which must stay open while the walk is used.
    explicit FolderWalk(int start) : start_(start) {}

    /// Opens the folder `name` in the folder held, never following a link,
    /// and holds it. Anything but `Step::entered` leaves the walk as it was;
    /// after `Step::failed` errno tells why.
    Step enter(const std::string& name);
    /// Goes back to the folder held before the last one entered; false, with
    /// nothing changed, at the start.
    bool leave();
    /// Goes back to the start.
    void restart();

    /// The folder held: the start or the last one entered.
    int here() const { return folders_.empty() ? start_ : folders_.back().get(); }
    /// True while no folder is entered.
    bool atStart() const { return folders_.empty(); }
    /// The names of the folders entered, from the start down.
    const std::vector<std::string>& names() const { return names_; }
    /// Gives up the folder held last (not the start) to the caller, who
    /// closes it; the walk then holds the one before it.
    FileDescriptor takeLast();

private:
    int start_;
    std::vector<FileDescriptor> folders_;
    std::vector<std::string> names_;
};

}  // namespace quorl
