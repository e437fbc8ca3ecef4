#pragma once
// The sub-folders of a shared data folder that belong to one Mac each: this
// Mac finds or creates its own, marked with a small JSON file, and may adopt
// the data of an earlier data folder while its own holds no day yet.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

class Store;

struct MacFolder {
    /// The marker file's name: a root entry holding an item of this name is a
    /// Mac sub-folder, and so a part of the store.
    static constexpr std::string_view marker = ".quorl-mac";
    /// The file in this Mac's sub-folder that holds the earlier data folder
    /// whose adoption began and has not finished yet.
    static constexpr std::string_view adoptionMarker = ".quorl-adopting";
    /// The most user-perceived characters of a Mac sub-folder's name.
    static constexpr std::size_t maximumNameLength = 60;
    /// The most bytes of a Mac sub-folder's name before its number: a file
    /// name holds at most 255 bytes, and the longest number `resolve` can
    /// append, " " and the 20 digits of the largest 64-bit count, takes 21.
    static constexpr std::size_t maximumNameBytes = fileNameBytes - 21;
    /// The largest marker file that is read (or written): a marker holds an
    /// id and a Mac's name, well under 1 KiB in practice, and the adoption
    /// marker a folder's path. A larger one counts as unreadable.
    static constexpr std::size_t maximumMarkerBytes = 64 * 1024;

    /// The name of this Mac's sub-folder of `root`: the first entry, in
    /// code-point order, whose marker holds `id`; otherwise a new sub-folder
    /// named `sanitized(name)` (numbered " 2", " 3", ... past every name that
    /// is already taken) with its marker {"id", "name"}. The new folder
    /// appears with its marker in one step: it is built inside a hidden
    /// folder of the root (".quorl-mac.tmp-<random>", which holds no marker
    /// of its own, so no reader takes it for a Mac) and then moved into place
    /// under a name nothing holds. When another launch took that name
    /// meanwhile, its marker is looked at: when it holds `id` that folder is
    /// the result, else the next number is tried. Bytes of a marker that are
    /// not UTF-8 read as U+FFFD, as in every file of the folder. A marker that cannot be
    /// read, or is larger than `maximumMarkerBytes`, is passed over, but not
    /// one whose read failed for a reason of the process (`isProcessError`,
    /// or `std::bad_alloc`): that leaves open whose folder it marks, and the
    /// failure is thrown. Throws `FileError` when the root cannot be listed
    /// (a missing root has no entries), a marker cannot be read for a reason
    /// of the process, the folder cannot be built or moved, or the marker
    /// cannot be written (also when it would be larger than
    /// `maximumMarkerBytes`); the hidden folder is then removed and no new Mac
    /// folder is left. An existing folder is never taken as the new one. A
    /// root that cannot be examined or listed for another reason than its
    /// absence is never taken for an empty one: that `FileError` is thrown
    /// before anything is created. Once the folder is known, the stale
    /// leftovers of crashed writes and launches where this Mac writes are
    /// removed (`Leftovers::sweep`, which never fails).
    static std::string resolve(const std::filesystem::path& root, std::string_view id, std::string_view name,
                               const FileSystem& files = FileSystem::real());

    /// A folder name from a Mac's name: "/", ":" and NUL become "-", white
    /// space and line breaks are trimmed, leading dots dropped; nothing left
    /// gives "Mac"; cut at a whole character to at most `maximumNameLength`
    /// characters and `maximumNameBytes` bytes (a first character longer than
    /// that gives "Mac"); a name of the store's own folders gets " (Mac)".
    /// Never fails; the result is always one safe path component that leaves
    /// room for the number `resolve` may append.
    static std::string sanitized(std::string_view name);

    /// Copies the data of the earlier data folder `old` into the store's Mac
    /// sub-folder when the store has a Mac name, `old` is another folder than
    /// the store's root, `old` holds at least one day and this Mac's folder
    /// holds none, or when an adoption of `old` began and did not finish
    /// (`adoptionMarker` names it until the copy is done). Returns the number
    /// of days joined and files copied, 0 when it does nothing. Each day of
    /// `old` is joined into this Mac's copy of that day, exactly once however
    /// often the adoption is stopped and resumed: a day this Mac recorded
    /// meanwhile ends up with the counts of both (added as the parts of a day
    /// are), written in the store's format. So is each practice day of
    /// `old` (merged as practice days merge). The rest is copied as `copy`
    /// does, never replacing a file that is there. Throws the first
    /// `FileError` (or `UnreadableCopy` of a day that cannot be read now);
    /// what was done stays, and the next call finishes the adoption. What
    /// cannot be examined or listed (in `old` or in this Mac's folder) is
    /// never taken for absent: the adoption refuses, before the marker is
    /// written when it has not begun. A file of `old` that is there only as
    /// an iCloud Drive placeholder is requested from the store's cloud drive
    /// and refuses the adoption the same way, with `UnreadableCopy` of
    /// `Kind::notDownloaded`, until it is downloaded. Two launches of this
    /// Mac adopting at once take turns (a lock on the root, of this machine
    /// alone, held while an adoption runs): the second finds the first's
    /// work done, and no day is joined twice. Like every write of the store, it never
    /// writes through a symbolic link inside the data folder: a link in the
    /// place of the adoption marker or of a folder it would copy into throws
    /// `LinkInDataFolder` before the marker is written or anything is copied.
    static std::size_t adopt(const std::filesystem::path& old, const Store& store);

    /// Copies old's "days", "months" and "practice" into root/`mac`, and its
    /// ".quorl", "reports" and "assistant" into `root`, never overwriting a
    /// file and skipping ".DS_Store". Each file appears whole or not at all
    /// (it is copied beside its place under a hidden name and flushed to
    /// disk, then moved in). A link to a folder below those six is never
    /// followed (so no walk can loop), a link that leads nowhere is nothing,
    /// and a file larger than its reader takes (`FileCopies::dataFileLimit`,
    /// 64 MiB for the chat's folder) or no regular file is left out; what is
    /// left out does not stop the copy. A file there only as an iCloud Drive
    /// placeholder (and not beside it) is never copied as its placeholder:
    /// its download is requested and `UnreadableCopy` of `Kind::notDownloaded`
    /// is thrown, before anything is copied.
    /// Returns the number of files copied. Throws `Store::UnsafeMacName` for a
    /// `mac` that is not one safe path component, before touching the disk;
    /// throws the first `FileError`, also when an item cannot be examined or
    /// a folder cannot be listed (only what is absent is skipped); what was
    /// copied stays. Throws
    /// `LinkInDataFolder` instead of copying into or through a symbolic link
    /// inside `root` (a linked Mac folder, ".quorl", "reports", ...); a link
    /// in the place of a folder it copies into is found before the first copy.
    static std::size_t copy(const std::filesystem::path& from, const std::filesystem::path& root,
                            std::string_view mac, const FileSystem& files = FileSystem::real());
};

}  // namespace quorl
