#pragma once
// The data folder: where it lives, the parts that several Macs share, the
// listing and copies of its data files, the reads and writes of day files and
// month roll-ups, their conversion between formats, and the resets. Each Mac
// writes only below its own `base()`, one whole atomic file at a time, and
// never through a symbolic link inside the data folder; readers fold the parts
// of every Mac together. Each concern has its own source file, named in its
// section below.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/MonthRollup.hpp"
#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/FolderFileSystem.hpp"
#include "QuorlCore/Folder/Summary.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Cloud.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

struct Locale;
struct Report;
struct Words;

/// The platform services a store works through. The defaults are the
/// operating system's; tests hand in fakes. The pointers must outlive the
/// store and every copy of it.
struct StoreServices {
    const FileSystem* files = &FileSystem::real();
    const CloudDrive* cloud = &CloudDrive::real();
    const Environment* environment = &Environment::real();
    /// The calendar in which the store counts days; none means the user's
    /// current calendar (see `Store::calendar`).
    std::optional<Calendar> calendar;
};

class Store {
public:
    /// The platform services a store works through (see `StoreServices`).
    using Services = StoreServices;

    // Location (StoreLocation.cpp): where the data folder lives. Nothing here
    // creates a folder; each call looks at the file system afresh.

    /// The brand names of the data folder: the product's first, then three
    /// earlier names that are moved to it.
    static constexpr std::array<std::string_view, 4> cloudNames{"Dorvane", "Brimlet", "Tovrin",
                                                                "Lintrow Gable"};

    /// The data folder to use when the caller has no other: the product folder
    /// in iCloud Drive when it exists or iCloud Drive does, else the legacy
    /// folder when it holds "days", else home/"Documents/Dorvane". May move an
    /// earlier brand folder (`cloudFolder`). Throws `FileError` only when the
    /// user's home folder cannot be found at all.
    static std::filesystem::path defaultRoot(const Services& services = {});
    /// The product folder when the iCloud Drive folder exists, else none (and
    /// nothing is moved). Throws `FileError` only when there is no home folder.
    static std::optional<std::filesystem::path> iCloudRoot(const Services& services = {});
    /// home/"Documents/Quill Harborsong", whether it exists or not. Throws
    /// `FileError` only when there is no home folder.
    static std::filesystem::path legacyRoot(const Services& services = {});
    /// The product folder inside `iCloudDrive`. When it is missing, the first
    /// earlier brand folder found is moved there; if that move fails the old
    /// folder itself is returned. Never throws.
    static std::filesystem::path cloudFolder(const std::filesystem::path& iCloudDrive,
                                             const Services& services = {});
    /// True when `folder` lies inside iCloud Drive (its path holds
    /// "/Library/Mobile Documents/") or one of its entries holds the Mac
    /// marker. A folder that cannot be listed has no entries. Never throws.
    static bool isShared(const std::filesystem::path& folder, const Services& services = {});

    // Parts (StoreParts.cpp): the folders whose files make up the data, the
    // listing of their data files, and the paths and copies of those files.

    /// Thrown by the constructor for a Mac name that is not one safe path
    /// component: empty, ".", "..", or holding "/" or a NUL character.
    class UnsafeMacName : public std::invalid_argument {
    public:
        explicit UnsafeMacName(std::string name);
        /// The name refused.
        const std::string& name() const noexcept { return name_; }

    private:
        std::string name_;
    };

    /// Thrown for a stem or data sub-folder name that cannot name a data file
    /// where one is needed: a month that is not canonical text ("2024-05"),
    /// a stem holding "/" or NUL, a folder that is not one safe path
    /// component. Nothing was read or written.
    class InvalidStem : public std::invalid_argument {
    public:
        explicit InvalidStem(std::string stem);
        /// The stem refused.
        const std::string& stem() const noexcept { return stem_; }

    private:
        std::string stem_;
    };

    /// The folders the program owns at a root, in this order.
    static constexpr std::array<std::string_view, 6> ownFolders{"days",     "months",    "reports",
                                                                "practice", "assistant", ".quorl"};
    /// The folders that hold counts.
    static constexpr std::array<std::string_view, 3> countFolders{"days", "months", "reports"};

    /// A store of the data folder `root`, writing in `format`, with this Mac's
    /// sub-folder `mac` when the folder is shared. Throws `UnsafeMacName` when
    /// `mac` is not one safe path component.
    Store(std::filesystem::path root, FileFormat format, std::optional<std::string> mac = std::nullopt,
          Services services = {});

    /// The data folder's root (for a single store: the one folder it stands for).
    const std::filesystem::path& root() const { return root_; }
    /// The syntax in which files are written; reads accept both.
    FileFormat format() const { return format_; }
    void setFormat(FileFormat format) { format_ = format; }
    /// This Mac's sub-folder of the root; none when the folder is not shared.
    const std::optional<std::string>& mac() const { return mac_; }
    /// True for a single store: one concrete folder, read and written alone.
    bool isSingle() const { return single_; }
    const Services& services() const { return services_; }
    /// The file system the store works through: the services' one, refusing
    /// (with `LinkInDataFolder`, before anything is changed) every write, move
    /// and removal that would go through a symbolic link inside the data
    /// folder: a linked sub-folder, Mac part or file. The root itself may be
    /// a link. Reads are the services' own. It is shared by the store, its
    /// parts and their copies, and lives as long as one of them.
    const FolderFileSystem& files() const { return *files_; }
    /// The calendar in which summaries, reports and practice count days: the
    /// services' calendar, else the user's current one, its time zone read
    /// through the services' environment on each call.
    Calendar calendar() const;

    /// Where this store writes: the root, or root/mac.
    std::filesystem::path base() const;
    /// The single store at `base()` (same format, same services, no Mac name):
    /// this Mac's own part, where every write of a data file goes.
    Store ownPart() const;
    /// The single stores of the folders whose files make up the data, in
    /// parts order: the root, its entries that hold the Mac marker in
    /// code-point order of their names, then `base()` when not listed yet.
    /// A folder reached under two names (a link "Studio alias" to "Studio",
    /// by device and inode) is one part, under the name of this Mac's own
    /// folder, else of the first that is no link, else the first; a folder
    /// that cannot be examined is a part of its own. A single store's parts
    /// are itself alone. Never fails.
    std::vector<Store> parts() const;
    /// The folder names of the parts after the first; empty with one part.
    std::vector<std::string> macs() const;
    /// The stems of the data files in the sub-folder `folder` ("days",
    /// "months", "practice") over all parts. A placeholder ".x.org.icloud"
    /// counts as "x.org"; only the extensions org, md and tsv count. An
    /// unlistable folder, or a `folder` that is not one safe path component,
    /// counts as empty. Never fails.
    std::set<std::string> names(std::string_view folder) const;
    /// Every day that has a day file in some part, ascending.
    std::vector<Day> days() const;
    /// True when some part lists a day file, a practice day or a month roll-up.
    bool hasData() const;
    /// base/"days"/<day>.<extension>. Does not look at the disk.
    std::filesystem::path url(const Day& day) const;
    /// base/"months"/<month>.<extension>. Does not look at the disk. Throws
    /// `InvalidStem` when `month` is not a month's canonical text.
    std::filesystem::path urlForMonth(std::string_view month) const;
    /// When iCloud Drive's placeholder of the file at `url` exists, asks the
    /// cloud drive to start downloading the file, without waiting. Never fails:
    /// a refused request is dropped.
    static void fetchIfInCloud(const std::filesystem::path& url, const Services& services = {});
    /// The copies of `stem` in base/`folder` (a data sub-folder such as
    /// "practice"), written in the store's format, through `files()`. Looks
    /// at nothing yet.
    /// Throws `InvalidStem` unless `folder` is one safe path component and
    /// `stem` holds no "/" and no NUL.
    FileCopies fileCopies(std::string_view folder, std::string_view stem,
                          FileCopies::Legacy legacy = FileCopies::Legacy::included) const;

    // Day files (StoreDayFiles.cpp): a day read over all parts, written and
    // recorded into in this Mac's own part.

    /// Thrown by `add` (and by the resets, after the rest) when a copy of a
    /// file is still only a placeholder before the copy that was read
    /// (rewriting it would lose counts never seen), and by every write when a
    /// copy could not be read for a reason of the process or the system (out
    /// of descriptors or memory: nothing is changed, write again later) or a
    /// copy that cannot be read cannot be set aside either.
    using UnreadableCopy = quorl::UnreadableCopy;
    /// Thrown by every write, move and removal of the store that would go
    /// through a symbolic link inside the data folder (see `files()`).
    using LinkInDataFolder = quorl::LinkInDataFolder;

    /// The day over all parts: the first readable copy of each part, folded
    /// (tallies added, the largest peak, positive paused minutes added, the
    /// first board, layout and metadata value in parts order); a copy that is
    /// the same file as one read from an earlier part is not read again. A
    /// day without a readable copy reads as empty. Never fails; may start
    /// downloads.
    DayFile read(const Day& day) const;
    /// The day in this Mac's own part alone. Never fails.
    DayFile readOwn(const Day& day) const;
    /// Writes the day file into `base()` in the store's format, then removes
    /// the day's other downloaded copies there; a copy that cannot be read is
    /// set aside first (see `FileCopies`). Throws `UnreadableCopy` when it
    /// cannot be, and `FileError` (nothing is removed when the write fails;
    /// the first failed removal is thrown). A file past the
    /// `FileCopies::dataFileLimit` that readers read throws `FileError` with
    /// `std::errc::file_too_large` before anything is read or written.
    void write(const DayFile& file, const Day& day) const;
    /// Records counts into this Mac's copy of the day: the tally is merged,
    /// the peak is the larger one, positive paused minutes are added, a given
    /// board or layout replaces the file's. Writes the whole file unless there
    /// is nothing to record and no copy exists, and returns the day. A copy
    /// that cannot be read is set aside and the day goes on from the rest.
    /// Throws `UnreadableCopy` and writes nothing when a copy of the day in
    /// this Mac's folder is still only a placeholder before a readable one
    /// (its download is requested; the caller keeps the counts and adds them
    /// again later), could not be read for a reason of the process (the
    /// same), or an unreadable one cannot be set aside; throws
    /// `FileError` when writing fails, or with `std::errc::file_too_large`,
    /// writing nothing, when the day's file would pass the
    /// `FileCopies::dataFileLimit` that readers read. Once
    /// the file is written the counts are recorded: a failure to remove the
    /// day's other copies is not thrown (the next write removes them).
    DayFile add(const Tally& tally, std::int64_t peakPerMinute, std::int64_t pausedMinutes,
                const std::optional<std::string>& board, const std::optional<std::string>& layout,
                const Day& day) const;

    // Month roll-ups (StoreRollups.cpp): a month read over all parts, built
    // from this Mac's day files and kept current.

    /// The month (such as "2024-05") over all parts, the parts' roll-ups
    /// combined in parts order; none when no part holds a readable roll-up or
    /// `month` is not a month's canonical text. Never fails.
    std::optional<MonthRollup> readRollup(std::string_view month) const;
    /// Builds `month` from this Mac's day files of that month dated before
    /// `before`, writes it into `base()` in the store's format and removes its
    /// other copies; with no such day removes every copy (ignoring failures)
    /// and writes nothing. While a copy of one of those days cannot be read
    /// or is still only a placeholder, the month's roll-up is left as it is
    /// and returned as read (empty when there is none). A day file that is
    /// the same file as an earlier day's (a link, or a hard link) counts on
    /// the earlier day alone: the later one has a line of zeros. Returns the
    /// roll-up. Throws `InvalidStem` for a `month` that is not a month's canonical
    /// text, before touching the disk, and `FileError`: also, before
    /// changing anything, when this Mac's "days" folder exists but cannot
    /// be listed (a missing one holds no day).
    MonthRollup rebuildRollup(std::string_view month, const Day& before) const;
    /// Rebuilds, in ascending order of the months of this Mac's days before
    /// `today`, the current month, every month without a readable roll-up,
    /// every month whose roll-up lists other days than its day files and
    /// every month one of whose day files was modified at or after the time
    /// of its roll-up (within the same tick of the clock, a file may have
    /// been written after it) or has a time that cannot be read. A roll-up
    /// written later than its days stays as it is. This Mac's days are
    /// listed once. The first error stops the refresh and is thrown, a
    /// "days" folder that exists but cannot be listed before anything is
    /// changed.
    void refreshRollups(const Day& today) const;

    // Conversion (StoreConversion.cpp): this Mac's data files rewritten as one
    // copy in the store's format.

    /// Rewrites the practice day `day` of the single store `part` in that
    /// store's format, removing its copy in the other format. Returns false,
    /// having changed nothing, when no copy of the day could be read or a
    /// copy before the one read could not (see `UnreadableCopy`). Throws
    /// `FileError`, with `std::errc::file_too_large` before anything is
    /// written when the rewritten day would pass what readers read. Practice
    /// days are written by the practice area, which
    /// hands this in to `convert`.
    using PracticeRewrite = std::function<bool(const Store& part, const Day& day)>;

    /// True when some day file, month roll-up or practice day in this Mac's
    /// own part is not exactly one local copy in the store's format (a stem
    /// only present as a placeholder counts as such, and its download is
    /// requested). Legacy "tsv" copies of practice days, which nothing reads,
    /// do not count. Never fails; other Macs' parts are not looked at.
    bool needsConversion() const;
    /// Rewrites, in this Mac's own part, every day file, month roll-up and
    /// practice day (through `rewritePractice`) whose stem is in canonical
    /// form ("2026-03-05", "2026-03") and not yet one copy in the store's
    /// format, from its first readable copy; then removes its other copies.
    /// A stem none of whose copies can be read, or with a copy before the
    /// readable one that cannot be read or is only a placeholder, is left as
    /// it is and not counted; other files are never touched. Returns the
    /// number of stems rewritten. The first failed write or removal, or a
    /// conversion folder that exists but cannot be listed, stops it and is
    /// thrown (`FileError`); a copy is never removed before its converted
    /// text is written, so running it again finishes the work. A stem one of
    /// whose copies (or a folder on their way) is a symbolic link inside the
    /// data folder is left as it is, uncounted, and so is a stem one of whose
    /// copies could not be read for a reason of the process or the system
    /// (out of descriptors or memory), and one whose rewritten file would
    /// pass the `FileCopies::dataFileLimit` that readers read; once every
    /// other stem is done, the first of these is thrown, as
    /// `LinkInDataFolder`, as `UnreadableCopy` of `Kind::notReadNow` or as
    /// `FileError` with `std::errc::file_too_large`, so that a conversion
    /// never reports success while `needsConversion` stays true for it.
    std::size_t convert(const PracticeRewrite& rewritePractice) const;
    // Resets (StoreResets.cpp): removals and rewrites that forget counts.
    // `clearDay`, the resets and `clearCounts` write and remove only inside
    // the data folder: a part (or its "days" or "months" folder) that is
    // reached through a symbolic link, or whose real path lies outside the
    // real root, is left alone. `clearAll` removes a linked folder as the
    // link alone.

    /// Thrown by the clear and reset operations when some items could not be
    /// removed. The operation went on with the rest; `failures()` names every
    /// item left, and every folder that exists but could not be listed (what
    /// it holds was left as it is: the root of a shared folder, whose Mac
    /// parts are then unknown), and `path1()` and `code()` are those of the
    /// first.
    class RemovalError : public FileError {
    public:
        struct Failure {
            std::filesystem::path path;
            std::error_code code;
            bool operator==(const Failure&) const = default;
        };
        explicit RemovalError(std::vector<Failure> failures);
        const std::vector<Failure>& failures() const noexcept { return failures_; }
        /// "cannot remove: <path> (<reason>); <path> (<reason>)".
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::vector<Failure> failures_;
        std::string message_;
    };

    /// Removes the day's day-file copies in every part, leaving month roll-ups
    /// and practice days. Throws `RemovalError` after trying every copy of
    /// every part it could list.
    void clearDay(const Day& day) const;
    /// In every part, turns the per-key counts of each day file and month
    /// roll-up into unkeyed presses (day files) or drops them (roll-ups),
    /// keeping every total; files without key counts are not rewritten.
    /// The first failed write stops it and is thrown (`FileError`). A file
    /// with a copy that cannot be read, or is still only a placeholder, before
    /// its first readable one (or with no readable copy) is left as it is, as
    /// is a file one of whose copies is a symbolic link, and a folder (the
    /// root of a shared folder, a "days" or "months" folder) that exists but
    /// cannot be listed; once every other file is done, the first of these is
    /// thrown: the copy as `UnreadableCopy`, the link as `LinkInDataFolder`,
    /// the listing's `FileError`. So is a file whose rewritten text would pass
    /// the `FileCopies::dataFileLimit` that readers read (its columns are
    /// aligned anew), as a `FileError` with `std::errc::file_too_large`.
    /// Running it again when they read finishes it.
    void resetHeatmap() const;
    /// As `resetHeatmap`, for the chord counts, which are dropped.
    void resetShortcuts() const;
    /// Removes the "practice" folder of every part. Throws `RemovalError`
    /// after trying every part it could list.
    void resetPractice() const;
    /// Removes the "days", "months" and "reports" folders of every part.
    /// Throws `RemovalError` after trying every folder of every part it
    /// could list.
    void clearCounts() const;
    /// Removes the Mac sub-folders, then the program's own folders at the
    /// root, then the root itself when nothing but ".DS_Store" is left in it
    /// (a root that still holds anything else stays). Every item is tried;
    /// then `RemovalError` names those that could not be removed.
    void clearAll() const;

    // Summaries (Summary.cpp).

    /// The sums of the `days` days ending on and including `endingOn`, oldest
    /// first, each day read over all parts (computed once per call). A file
    /// reached twice (under a second date, or from a second part) counts
    /// once, on its first day and part. Zero or fewer days give the empty
    /// summary. Never fails; writes nothing.
    Summary summary(std::int64_t days, const Day& endingOn) const;
    /// How a summary finds each part's copies of its days.
    enum class DayLookup {
        listing,  ///< from one listing of each part's days/ folder
        names,    ///< by looking up the name of each copy and of its placeholder
    };
    /// The same summary, its copies found the given way; both ways give the
    /// same sums and the same download requests. `summary` looks names up
    /// for a short period, whose cost then follows the period, not the folder.
    Summary summary(std::int64_t days, const Day& endingOn, DayLookup lookup) const;

    // Reports (Report.cpp).

    /// Writes `report` in the store's format, in the language of `words` with
    /// the numbers of `locale`, to root/"reports"/<fileName>.<extension> at
    /// the data folder's root (shared by all Macs), creating the folder; a
    /// file of that name is replaced in one atomic write, a copy in the other
    /// format is left alone. Returns the file's path. Throws `FileError` when
    /// the folder cannot be created (nothing is written) or the write fails.
    std::filesystem::path save(const Report& report, const Locale& locale, const Words& words) const;

    // Own layouts (StoreOwnLayouts.cpp): layout files in root/".quorl/layouts",
    // shared by every Mac.

    /// Raised by `saveOwnLayout` for a layout id that is not safe as a file
    /// name; nothing was created or written. Compared by kind and id.
    class LayoutProblem : public std::invalid_argument {
    public:
        enum class Kind { badName };
        LayoutProblem(Kind kind, std::string id);
        Kind kind() const noexcept { return kind_; }
        /// The id refused.
        const std::string& id() const noexcept { return id_; }
        bool operator==(const LayoutProblem& other) const { return kind_ == other.kind_ && id_ == other.id_; }

    private:
        Kind kind_;
        std::string id_;
    };

    /// root/".quorl/layouts", whatever the Mac name and format.
    std::filesystem::path ownLayoutsURL() const;
    /// True when `id` may name an own layout file: it follows `Layout::isSafeID`
    /// (1 to 120 characters, not beginning with ".", only letters, numbers,
    /// "-", "_" and ".") and its file name, the id and ".json", fits in
    /// `fileNameBytes` (255) bytes, which 120 ASCII characters always do.
    static bool isSafeLayoutID(std::string_view id);
    /// Writes the layout as <id>.json in the own-layouts folder (created when
    /// missing), pretty-printed with sorted keys, "/" written as "\/", one
    /// final line feed, atomically, replacing an earlier file of that id.
    /// Returns the file's path. Throws `LayoutProblem` for an unsafe id before
    /// touching the disk, `FileError` or `json::WriteError` otherwise.
    std::filesystem::path saveOwnLayout(const Layout& layout) const;
    /// The layouts of the own-layouts folder's ".json" files, in code-point
    /// order of the file names; bytes that are not UTF-8 read as U+FFFD.
    /// Files that cannot be read or decoded, and layouts whose id is not
    /// safe, are skipped. Never fails; creates and
    /// downloads nothing.
    std::vector<Layout> ownLayouts() const;

private:
    using Reading = FileCopies::Reading;

    // Parts.

    /// A single store of `root`, working through `files` (the data folder's).
    Store(std::filesystem::path root, FileFormat format, Services services,
          std::shared_ptr<const FolderFileSystem> files);

    /// What a writer's listing does with a folder that exists but cannot be
    /// listed: it is called with the error while that is being handled (so
    /// that `throw;` passes it on), and the folder then counts as empty. A
    /// folder that is missing, or a path through a file, is empty for all.
    using Unlisted = std::function<void(const std::filesystem::filesystem_error&)>;
    /// The `Unlisted` of a writer that refuses: the listing's error is thrown.
    static void refuseUnlisted(const std::filesystem::filesystem_error& error);
    /// The entries of `folder`, none when it cannot be listed (see `Unlisted`).
    std::vector<std::string> entries(const std::filesystem::path& folder, const Unlisted& unlisted) const;
    /// The folders of the Mac parts after the root, by every name: the
    /// root's entries that hold the Mac marker in code-point order, then
    /// `base()` when not listed yet (a folder reached under two names is
    /// there twice). A store that is not single only.
    std::vector<std::filesystem::path> macFolders(const Unlisted& unlisted) const;
    /// `parts()`, `names(folder)` and `days()` as a writer lists them.
    std::vector<Store> parts(const Unlisted& unlisted) const;
    std::set<std::string> names(std::string_view folder, const Unlisted& unlisted) const;
    std::vector<Day> days(const Unlisted& unlisted) const;
    /// Calls `write`, and returns true. When it is refused with
    /// `LinkInDataFolder` (which changes nothing), returns false instead,
    /// having noted the refusal in `left` unless something is noted there
    /// already, so that a writer of many files can do the rest first.
    static bool unlessLinked(const std::function<void()>& write, std::exception_ptr& left);

    /// The files a reader has read, by identity, each with the path it was
    /// read at, so that a file reached a second way is read once. An
    /// identity met again is that file only while the path it was read at
    /// still leads to it: a file replaced since has freed its inode number,
    /// which the file written next (another day's or another Mac's) may get.
    class ReadFiles {
    public:
        explicit ReadFiles(const FileSystem& files) : files_(&files) {}
        /// True when the file of `identity` was read already.
        bool contains(const FileSystem::Identity& identity) const;
        /// Notes the file of `identity` as read at `path`.
        void add(const FileSystem::Identity& identity, std::filesystem::path path);

    private:
        const FileSystem* files_;
        std::map<FileSystem::Identity, std::filesystem::path> read_;
    };

    /// Reads the first copy of `stem` in base/`folder` that can be read, in read order.
    Reading readFirst(std::string_view folder, std::string_view stem) const;
    /// On the first call for this store (and its copies), removes the stale
    /// leftovers of crashed writes where this Mac writes (see `Leftovers`).
    /// Never fails.
    void sweepLeftoversOnce() const;
    /// Creates the target's folder with its parents, then writes `text` atomically.
    void write(std::string_view text, const std::filesystem::path& target) const;
    /// True for a stem in the canonical form of a day, "2026-03-05".
    static bool isDayStem(std::string_view stem);
    /// True for a stem in the canonical form of a month, "2026-03".
    static bool isMonthStem(std::string_view stem);
    /// Throws `InvalidStem` unless `month` is a month's canonical text.
    static void requireMonthStem(std::string_view month);

    // Day files.

    /// A day read from `parts` and folded.
    static DayFile fold(const std::vector<Store>& parts, const Day& day);

    // Month roll-ups.

    /// `rebuildRollup` of `month` in this single store from `monthDays`, the
    /// month's days before the given day, ascending, as listed once.
    MonthRollup rollUp(std::string_view month, std::span<const Day> monthDays) const;
    /// Writes `rollup` as month `month` in the store's format, then removes its other copies.
    void writeRollup(const MonthRollup& rollup, std::string_view month) const;
    /// True when a roll-up of `month` can be read in this single store, every
    /// copy of the day files of `monthDays` has a time before the roll-up's,
    /// and no day is missing from it or listed in it without a file.
    bool rollupIsCurrent(std::string_view month, const std::set<Day>& monthDays) const;

    // Conversion.

    /// The copies that decide whether `stem` of `folder` is converted: for
    /// practice days the org and md copies only.
    FileCopies conversionCopies(std::string_view folder, std::string_view stem) const;
    /// True when `copies` are not exactly one local copy in the store's format.
    bool outOfOrder(const std::vector<FileCopies::Copy>& copies) const;

    // Resets.

    /// The single-store steps of `resetHeatmap` (keys) and `resetShortcuts`;
    /// the first problem that kept a file or folder from being rewritten (a
    /// copy, a link, a listing) is noted in `left`, unless one is already.
    enum class Forget { keys, chords };
    void forget(Forget what, std::exception_ptr& left) const;
    /// `forget` in every part whose "days" and "months" folders lie inside
    /// the root; then throws the first problem noted.
    void forgetInEveryPart(Forget what) const;
    /// True when no symbolic link lies on the way from the root to `folder`
    /// (`folder` included) and its real path lies inside the real root; false
    /// also when either cannot be resolved.
    bool isInsideRoot(const std::filesystem::path& folder) const;
    /// Removes the item at `path` with all it holds, noting a failure in
    /// `failures`; an item already gone is no failure.
    void removeNoting(const std::filesystem::path& path, std::vector<RemovalError::Failure>& failures) const;
    /// `removeNoting` of a Mac's folder, taken away from its name first.
    void removeMacFolderNoting(const std::filesystem::path& folder,
                               std::vector<RemovalError::Failure>& failures) const;

    std::filesystem::path root_;
    FileFormat format_;
    std::optional<std::string> mac_;
    bool single_ = false;
    Services services_;
    std::shared_ptr<const FolderFileSystem> files_;
    std::shared_ptr<std::atomic<bool>> leftoversSwept_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace quorl
