#pragma once
// The copies of one file of the data folder in one folder: one stem with each
// extension of the read order (the writing format's, the other format's, then
// the legacy "tsv"), or one file alone, some of them perhaps only iCloud
// Drive's placeholders. This is the one place where copies are found, read
// and replaced, so that every rewrite of a day file, month roll-up, practice
// day, chat or settings file keeps the same rule:
// - bytes that are not UTF-8 never make a copy unreadable: they read as U+FFFD,
//   and the first rewrite sets the copy's own bytes aside (as below) before
//   it writes, so that what the replacement characters stand for is kept;
// - a copy that cannot be read (a read error of the file, a size far past any
//   real file, content its reader cannot parse) is never replaced or removed
//   unread: a write first sets it aside in its folder, byte for byte, under
//   the hidden name ".<name>.unreadable-<UTC stamp>", which no reader of the
//   folder takes, and then goes on from the other copies. Setting aside gives
//   the file that second name (a hard link, or a flushed copy where the file
//   system has none) and leaves it its own, so that until the new file is
//   renamed over it the copy still reads as it did: a crash at any moment
//   leaves the old counts or the new ones (an item that is no regular file,
//   which holds no counts, is moved aside instead). When the write then
//   fails, the second name goes again, so a failed write changes nothing;
// - a copy that cannot even be examined is never taken for absent: it is
//   read, and so follows the rule for what its read gives;
// - a read that fails for a reason of the process or the system (out of
//   descriptors or memory, an interrupted call: `isProcessError`) says
//   nothing about the copy: no write starts until it reads, and nothing is
//   moved or written;
// - a rewrite that starts from what it read (recording, practice, the chat,
//   the settings) does not start while a copy before the one read is only a
//   placeholder (`Reading::textToRewrite`).

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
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

/// Thrown when a file is not rewritten because of one of its copies: it is
/// still only iCloud Drive's placeholder (writing would lose what the cloud
/// has not delivered; its download has been requested), reading it failed for
/// a reason of the process or the system (writing again later goes on), it
/// could not be read and setting it aside failed, or (for the resets, after
/// every other file was done) it could not be read. That file was not written
/// or removed.
class UnreadableCopy : public std::runtime_error {
public:
    enum class Kind {
        unreadable,     ///< the copy exists but reading it failed (`code()` says why)
        notDownloaded,  ///< the copy is still only iCloud Drive's placeholder
        notSetAside,    ///< the copy could not be read, nor set aside (`code()` says why)
        notReadNow,     ///< reading failed for a reason of the process or the system
                        ///< (`code()` says which, see `isProcessError`); the copy is fine
    };
    UnreadableCopy(Kind kind, std::filesystem::path path, std::error_code code = {});
    Kind kind() const noexcept { return kind_; }
    /// The copy concerned.
    const std::filesystem::path& path() const noexcept { return path_; }
    /// The read error for `Kind::unreadable` and `Kind::notReadNow`, the
    /// error of setting the copy aside for `Kind::notSetAside`; empty otherwise.
    std::error_code code() const noexcept { return code_; }

private:
    Kind kind_;
    std::filesystem::path path_;
    std::error_code code_;
};

class FileCopies {
public:
    /// Whether a legacy "tsv" copy is one of the copies (practice days and
    /// chats are never read from one, so for them it is no copy at all).
    enum class Legacy { included, ignored };
    /// What `replace` does when a copy it should remove cannot be removed.
    enum class CleanUp {
        reportFailure,  ///< the first failed removal is thrown
        ignoreFailure,  ///< failed removals are dropped; the next replace tries again
    };

    /// The largest day file, month roll-up, practice day or settings file
    /// that is read: 16 MiB. A dense day file is about 80 KB and the others
    /// are smaller, so this is some 200 times any real file, while a file far
    /// past it (a sparse or runaway file) is an unreadable copy rather than an
    /// allocation of its size.
    static constexpr std::size_t dataFileLimit = std::size_t{16} << 20;

    /// Turns the bytes of a copy into the text it reads as: unchanged when
    /// they are UTF-8, else with every invalid sequence read as U+FFFD.
    /// Returns true when some bytes were replaced.
    static bool decode(std::string& bytes);
    /// Reads the copy at `url` into `text` by the rule of copies: at most
    /// `limit` bytes (a longer file throws `FileError` with
    /// `std::errc::file_too_large`), bytes that are not UTF-8 read as U+FFFD.
    /// Returns true when some bytes were replaced. Throws `FileError`, and
    /// `std::bad_alloc` when memory runs out.
    static bool readText(const FileSystem& files, const std::filesystem::path& url, std::size_t limit,
                         std::string& text);

    /// One copy: on disk, or only as its placeholder.
    struct Copy {
        std::filesystem::path url;
        bool downloaded = false;
        bool operator==(const Copy&) const = default;
    };

    /// What reading the copies found.
    struct Reading {
        /// The copies as `read` listed them, in read order.
        std::vector<Copy> copies;
        /// The content of the first copy in read order that could be read.
        std::optional<std::string> text;
        /// That copy; empty when none was read.
        std::filesystem::path url;
        /// The copies before it (or all, when none was read), in read order,
        /// that exist but could not be read: `replace` sets them aside.
        std::vector<UnreadableCopy> unreadable;
        /// The first copy before it (or of all) that is only a placeholder.
        std::optional<UnreadableCopy> notDownloaded;
        /// The first copy before it (or of all) whose read failed for a
        /// reason of the process or the system (`Kind::notReadNow`): no
        /// write starts while there is one.
        std::optional<UnreadableCopy> notReadNow;
        /// True when the copy read was not UTF-8, so that `text` holds U+FFFD
        /// in place of some of its bytes: `replace` sets it aside before
        /// writing, so that those bytes are kept.
        bool notUTF8 = false;

        /// True when every copy before the one read was read: nothing
        /// newer may have been missed.
        bool isWhole() const { return unreadable.empty() && !notDownloaded && !notReadNow; }
        /// The first copy that could not be read, else the one not read for
        /// now, else the placeholder; none when the reading is whole.
        std::optional<UnreadableCopy> problem() const;
        /// The text a rewrite starts from: `text`, none when no copy could be
        /// read. Throws `notReadNow`, else `notDownloaded`, when there is one,
        /// so that a rewrite never replaces what it has not seen.
        const std::optional<std::string>& textToRewrite() const;
        /// Counts the copy read as unreadable after all (its reader could not
        /// parse it, `code` says how): it joins `unreadable` and `text` is
        /// dropped, so that `replace` sets it aside instead of writing over it.
        void refuseText(std::error_code code);
    };

    /// The copies of `stem` in `folder`, written in `format`, each read up to
    /// `limit` bytes. Looks at nothing yet.
    FileCopies(const FileSystem& files, const CloudDrive& cloud, std::filesystem::path folder,
               std::string stem, FileFormat format, Legacy legacy = Legacy::included,
               std::size_t limit = dataFileLimit);
    /// The one file `file`, which has no copies in other formats.
    FileCopies(const FileSystem& files, const CloudDrive& cloud, const std::filesystem::path& file,
               std::size_t limit = dataFileLimit);

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& stem() const { return stem_; }
    /// The extensions of the copies in read order.
    std::span<const std::string_view> extensions() const { return {order_.data(), count_}; }
    /// folder/stem.<extension>. Does not look at the disk.
    std::filesystem::path url(std::string_view extension) const;
    /// The copy in the format's own extension, which `replace` writes.
    std::filesystem::path own() const { return url(order_[0]); }

    /// The copies on disk or present as a placeholder, in read order; the
    /// download of each placeholder's file is requested. A copy that cannot
    /// be examined counts as one on disk, and a missing copy whose
    /// placeholder cannot be examined as a placeholder, so that reading it
    /// tells what it is and no write takes it for absent. Never fails.
    std::vector<Copy> list() const;
    /// The copies on disk, in read order (downloads requested as by `list`).
    std::vector<std::filesystem::path> local() const;
    /// Reads the copies in read order up to the first that can be read (see
    /// `readText`). Never fails; may request downloads.
    Reading read() const;
    /// Sets aside every copy of `reading.unreadable`, and the copy read when
    /// it was not UTF-8 (see the rule above), then calls `write`: a file gets
    /// its set-aside name as a second name (`FileSystem::linkOrCopy`) and
    /// keeps its own, any other item is moved to it, and so is a copy of
    /// `reading.unreadable` past the bound of its reader, or one that can
    /// have no second name (no links there, or none it may make) and that its
    /// read error keeps from being copied either: under its own name it holds
    /// nothing a reader takes. When a copy cannot be
    /// set aside, those already set aside are undone, `write` is not called
    /// and `UnreadableCopy` of `Kind::notSetAside` is thrown; when `write`
    /// throws, every set-aside name goes again and every item moved goes back
    /// to its name (what cannot stays set aside, where nothing writes over
    /// it), and the error is passed on. Throws `reading.notReadNow` first,
    /// touching nothing, when there is one.
    void setAside(const Reading& reading, const std::function<void()>& write) const;
    /// Sets aside the copies of `from` (the reading the text was made from)
    /// as `setAside` does, writes `text` as the own copy, whole and
    /// atomically, after creating the folder when `from` found no copy in it,
    /// then removes every other copy `from` found on disk, a copy set aside
    /// under a second name included (a placeholder stays
    /// until it is downloaded, and a copy that appeared since is removed by
    /// the next replace, once it has been read). Bytes of `text` that are not
    /// UTF-8 are written as they read, as U+FFFD, so that the copy written is
    /// never set aside for them. Throws `UnreadableCopy` when a copy was not
    /// read for now or cannot be set aside, and `FileError` when the folder
    /// cannot be created or the write fails; then nothing is removed and
    /// every copy is where it was. A failed removal is thrown with
    /// `CleanUp::reportFailure` (the copies after it stay) and dropped with
    /// `CleanUp::ignoreFailure`; the new copy is in place either way.
    void replace(const Reading& from, std::string_view text, CleanUp cleanUp) const;
    /// Removes every copy on disk, dropping failures. Never fails.
    void removeAll() const;

    /// The name a copy named `name` is set aside under at `stamp` (a UTC
    /// time "2026-09-20T181502Z"): ".<name>.unreadable-<stamp>". It is hidden
    /// and ends in no extension that a reader takes.
    static std::string setAsideName(std::string_view name, std::string_view stamp);

    /// When the placeholder of the file at `url` exists, asks `cloud` to start
    /// downloading the file, without waiting. Never fails: a refused request
    /// is dropped.
    static void fetchIfInCloud(const std::filesystem::path& url, const FileSystem& files,
                               const CloudDrive& cloud);

private:
    /// True when an item is at `path` or it cannot be examined (see `list`).
    bool mayBePresent(const std::filesystem::path& path) const;
    /// The copies `setAside` sets aside: those of `reading.unreadable`, then the
    /// copy read when it was not UTF-8.
    static std::vector<std::filesystem::path> toSetAside(const Reading& reading);
    /// `setAside`, returning the copies kept aside under a second name (those
    /// that still have their own name too).
    std::vector<std::filesystem::path> setAsideKept(const Reading& reading,
                                                    const std::function<void()>& write) const;
    /// Asks `cloud` to start downloading the file at `url`, dropping a refusal.
    static void requestDownload(const std::filesystem::path& url, const CloudDrive& cloud);

    const FileSystem* files_;
    const CloudDrive* cloud_;
    std::filesystem::path folder_;
    std::string stem_;
    std::array<std::string_view, 3> order_;
    std::size_t count_;
    std::size_t limit_;
};

}  // namespace quorl
