#include "QuorlCore/Platform/FolderWalk.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorl {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
}

int openAt(int folder, const char* name, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(folder, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openFolderAt(int folder, const char* name) {
    return openAt(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
}

int openRegularAt(int folder, const char* name, int follow, struct stat& status) {
    const int fd = openAt(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | follow);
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

FolderWalk::Step FolderWalk::enter(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return Step::failed;
    }
    FileDescriptor opened(openFolderAt(here(), name.c_str()));
    if (opened.valid()) {
        folders_.push_back(std::move(opened));
        names_.push_back(name);
        return Step::entered;
    }
    const int error = errno;
    if (error == ENOENT || error == ENAMETOOLONG) return Step::missing;
    // A link opened with O_NOFOLLOW | O_DIRECTORY fails with ENOTDIR on some
    // systems and ELOOP on others, as does an item that is no folder: a look
    // at the item itself tells them apart.
    if (error != ENOTDIR && error != ELOOP) return Step::failed;
    struct stat status;
    if (::fstatat(here(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Step::missing : Step::failed;
    if (S_ISLNK(status.st_mode)) return Step::link;
    if (S_ISDIR(status.st_mode)) {
        // A folder put in the link's place meanwhile.
        errno = error;
        return Step::failed;
    }
    return Step::notFolder;
}

bool FolderWalk::leave() {
    if (folders_.empty()) return false;
    folders_.pop_back();
    names_.pop_back();
    return true;
}

void FolderWalk::restart() {
    folders_.clear();
    names_.clear();
}

FileDescriptor FolderWalk::takeLast() {
    if (folders_.empty()) return FileDescriptor();
    FileDescriptor last = std::move(folders_.back());
    folders_.pop_back();
    names_.pop_back();
    return last;
}

}  // namespace quorl
