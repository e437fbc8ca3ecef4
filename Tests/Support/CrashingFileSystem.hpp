#pragma once
// A file system that forwards every operation to another one and ends the
// process, as a kill would, at a chosen operation: the crash table runs a
// writer in a child process through it, once for every kill point.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl::test {

class CrashingFileSystem final : public FileSystem {
public:
    /// The exit status of a process ended by the wrapper.
    static constexpr int killedStatus = 77;

    /// Ends the process with `_exit(killedStatus)` at the `killAt`-th step
    /// (counted from 1; 0 never ends it). Each operation is one step, taken
    /// before it is forwarded; an atomic write is two: before it, and with its
    /// hidden temporary written in full but not yet renamed into place (so is
    /// an atomic write beneath a root).
    explicit CrashingFileSystem(std::size_t killAt, const FileSystem& inner = FileSystem::real())
        : inner_(&inner), killAt_(killAt) {}

    /// The steps taken so far.
    std::size_t steps() const { return steps_; }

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
    bool isSymbolicLink(const std::filesystem::path& path) const override;
    bool isPresent(const std::filesystem::path& path) const override;
    void syncFolder(const std::filesystem::path& folder) const override;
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
    /// Takes one step, ending the process when it is the chosen one.
    void step() const;
    /// Takes one step; true when it is the chosen one (the caller then ends the process).
    bool reached() const;

    const FileSystem* inner_;
    std::size_t killAt_;
    mutable std::size_t steps_ = 0;
};

}  // namespace quorl::test
