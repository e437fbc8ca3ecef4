#pragma once
// The copies of one data file in one folder: one stem with each extension of
// the read order (the writing format's, the other format's, then the legacy
// "tsv"), some of them perhaps only iCloud Drive's placeholders. This is the
// one place where copies are found, read and replaced, so that every rewrite
// of a day file, month roll-up or practice day keeps the same guard: a file
// is never written over a copy whose content was not read.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Platform/Cloud.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

/// Thrown when a file would be rewritten while one of its copies could not be
/// read, or is still only iCloud Drive's placeholder, before (in read order)
/// the copy that was read: writing would lose the counts that copy holds.
class UnreadableCopy : public std::runtime_error {
public:
    enum class Kind {
        unreadable,     ///< the copy exists but reading it failed (`code()` says why)
        notDownloaded,  ///< the copy is still only iCloud Drive's placeholder
    };
    UnreadableCopy(Kind kind, std::filesystem::path path, std::error_code code = {});
    Kind kind() const noexcept { return kind_; }
    /// The copy that could not be read.
    const std::filesystem::path& path() const noexcept { return path_; }
    /// The read error for `Kind::unreadable`; empty otherwise.
    std::error_code code() const noexcept { return code_; }

private:
    Kind kind_;
    std::filesystem::path path_;
    std::error_code code_;
};

class FileCopies {
public:
    /// Whether a legacy "tsv" copy is one of the copies (practice days are
    /// never read from one, so for them it is no copy at all).
    enum class Legacy { included, ignored };
    /// What `replace` does when a copy it should remove cannot be removed.
    enum class CleanUp {
        reportFailure,  ///< the first failed removal is thrown
        ignoreFailure,  ///< failed removals are dropped; the next replace tries again
    };

    /// One copy: on disk, or only as its placeholder.
    struct Copy {
        std::filesystem::path url;
        bool downloaded = false;
        bool operator==(const Copy&) const = default;
    };

    /// What reading the copies found.
    struct Reading {
        /// The content of the first copy in read order that read as UTF-8 text.
        std::optional<std::string> text;
        /// That copy; empty when none was read.
        std::filesystem::path url;
        /// The first copy before it (or of all, when none was read) that could
        /// not be read or is only a placeholder.
        std::optional<UnreadableCopy> problem;

        /// The text a rewrite starts from: `text`, none when the file has no
        /// copy at all. Throws `problem` when there is one, so that a rewrite
        /// never replaces counts it did not see.
        const std::optional<std::string>& textToRewrite() const;
    };

    /// The copies of `stem` in `folder`, written in `format`. Looks at nothing yet.
    FileCopies(const FileSystem& files, const CloudDrive& cloud, std::filesystem::path folder,
               std::string stem, FileFormat format, Legacy legacy = Legacy::included);

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& stem() const { return stem_; }
    /// The extensions of the copies in read order.
    std::span<const std::string_view> extensions() const { return {order_.data(), count_}; }
    /// folder/stem.<extension>. Does not look at the disk.
    std::filesystem::path url(std::string_view extension) const;
    /// The copy in the format's own extension, which `replace` writes.
    std::filesystem::path own() const { return url(order_[0]); }

    /// The copies on disk or present as a placeholder, in read order; the
    /// download of each placeholder's file is requested. Never fails.
    std::vector<Copy> list() const;
    /// The copies on disk, in read order (downloads requested as by `list`).
    std::vector<std::filesystem::path> local() const;
    /// Reads the copies in read order up to the first that reads as UTF-8
    /// text. Never fails; may request downloads.
    Reading read() const;
    /// Writes `text` as the own copy, whole and atomically, after creating the
    /// folder, then removes every other copy on disk (a placeholder stays
    /// until it is downloaded). Throws `FileError` when the folder cannot be
    /// created or the write fails, and then removes nothing. A failed removal
    /// is thrown with `CleanUp::reportFailure` (the copies after it stay) and
    /// dropped with `CleanUp::ignoreFailure`; the new copy is in place either way.
    void replace(std::string_view text, CleanUp cleanUp) const;
    /// Removes every copy on disk, dropping failures. Never fails.
    void removeAll() const;

    /// When the placeholder of the file at `url` exists, asks `cloud` to start
    /// downloading the file, without waiting. Never fails: a refused request
    /// is dropped.
    static void fetchIfInCloud(const std::filesystem::path& url, const FileSystem& files,
                               const CloudDrive& cloud);

private:
    const FileSystem* files_;
    const CloudDrive* cloud_;
    std::filesystem::path folder_;
    std::string stem_;
    std::array<std::string_view, 3> order_;
    std::size_t count_;
};

}  // namespace quorl
