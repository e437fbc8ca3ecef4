#include "QuorlCore/Folder/MacFolder.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/Leftovers.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Cloud.hpp"
#include "QuorlCore/Platform/FolderWalk.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/PathComponent.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

/// The id a marker file holds, or none when it cannot be read (also when it
/// is larger than any marker) or is not an object with string members "id"
/// and "name"; bytes that are not UTF-8 read as U+FFFD. A read that fails for a reason of the process says
/// nothing of whose folder it is: that `FileError` is thrown, as is `std::bad_alloc`.
std::optional<std::string> markedID(const fs::path& file, const FileSystem& files) {
    std::string bytes;
    try {
        bytes = files.readBytes(file, MacFolder::maximumMarkerBytes);
    } catch (const FileError& error) {
        if (isProcessError(error.code())) throw;
        return std::nullopt;
    }
    FileCopies::decode(bytes);
    std::optional<json::Value> value = json::tryParse(bytes);
    if (!value || !value->is_object()) return std::nullopt;
    const json::Value* id = json::member(*value, "id");
    const json::Value* name = json::member(*value, "name");
    if (id == nullptr || name == nullptr || !id->is_string() || !name->is_string()) return std::nullopt;
    return id->get<std::string>();
}

/// The first of the sorted root entries `names` whose marker holds `id`.
std::optional<std::string> markedFolder(const fs::path& root, const std::vector<std::string>& names,
                                        std::string_view id, const FileSystem& files) {
    for (const std::string& entry : names) {
        if (markedID(root / entry / MacFolder::marker, files) == id) return entry;
    }
    return std::nullopt;
}

/// The root's entry names in code-point order. A root that is not there yet
/// has no entries; a root that cannot be examined, and any listing failure,
/// is thrown, since a missed entry could be another Mac's folder.
std::vector<std::string> sortedEntries(const fs::path& root, const FileSystem& files) {
    std::vector<std::string> names;
    if (files.isPresent(root)) names = files.entries(root);
    std::sort(names.begin(), names.end());
    return names;
}

/// The marker's bytes: {"id", "name"} pretty-printed, keys sorted, one final
/// line feed. Throws `FileError` for `file` when they would be larger than
/// the marker reader takes, as the folder could never be found again.
std::string markerBytes(std::string_view id, std::string_view name, const fs::path& file) {
    json::Value mark = json::Value::object();
    mark["id"] = std::string(id);
    mark["name"] = std::string(name);
    json::WriteOptions options;
    options.pretty = true;
    options.finalNewline = true;
    std::string bytes = json::write(mark, options);
    if (bytes.size() > MacFolder::maximumMarkerBytes)
        throw FileError("write", file, std::make_error_code(std::errc::file_too_large));
    return bytes;
}

/// The path with "." and ".." resolved and no trailing separator.
fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

/// How deep a copied tree may nest; deeper means a link loops back into it.
constexpr int maximumDepth = 64;

/// The hidden temporary beside `to`: ".<name>.adopting" (see `hiddenTemporaryName`).
fs::path temporaryPath(const fs::path& to) {
    return to.parent_path() / hiddenTemporaryName(to.filename().native(), ".adopting");
}

/// Copies the file `from` to `to` so that `to` is never seen half-written and
/// never replaced: first into a hidden temporary beside it (`temporaryPath`,
/// which no reader takes for data), then moved into place. Returns false when
/// `to` appeared meanwhile, or when `from` is left out: larger than `limit`
/// (no reader would take it) or no regular file. A temporary left by a copy
/// that was stopped is replaced.
bool copyFile(const fs::path& from, const fs::path& to, std::size_t limit, const FileSystem& files) {
    std::string bytes;
    try {
        files.readBytes(from, bytes, limit);
    } catch (const FileError& error) {
        if (error.code() == std::errc::file_too_large || error.code() == std::errc::operation_not_supported)
            return false;
        throw;
    }
    const fs::path temporary = temporaryPath(to);
    files.writeAtomically(temporary, bytes);
    try {
        files.move(temporary, to);
    } catch (const FileError& error) {
        try {
            files.remove(temporary);
        } catch (const FileError&) {
            // Left behind, it is replaced by the next copy of this file.
        }
        if (error.code() == std::errc::file_exists) return false;
        throw;
    }
    return true;
}

/// The parts of a data folder that are copied: into the Mac's own sub-folder
/// or into the shared root, each with the largest file its reader takes.
struct CopiedFolder {
    std::string_view name;
    bool own = false;
    std::size_t limit = FileCopies::dataFileLimit;
};
/// The chat reader's bound: a chat may hold far more than a day file.
constexpr std::size_t chatLimit = std::size_t{64} << 20;
constexpr std::array<CopiedFolder, 6> copiedFolders{{
    // The roll-ups before the days, whose copies are then written after them.
    {"months", true, FileCopies::dataFileLimit},
    {"days", true, FileCopies::dataFileLimit},
    {"practice", true, FileCopies::dataFileLimit},
    {".quorl", false, FileCopies::dataFileLimit},
    {"reports", false, FileCopies::dataFileLimit},
    {"assistant", false, chatLimit},
}};

/// Where `copy` puts the part `folder` of an earlier data folder.
fs::path destination(const CopiedFolder& folder, const fs::path& root, std::string_view mac) {
    return (folder.own ? root / std::string(mac) : root) / folder.name;
}

/// What a walk of `copyTree` does: only look that none of the folders and
/// files it would write lies at or below a link inside the data folder
/// (throwing `LinkInDataFolder` before anything is written), or copy.
enum class Pass { check, copy };

/// True for the name of a copy of a day file: a day's canonical stem with an
/// extension of the read order ("2026-09-20.org", ".md", ".tsv").
bool isDayFileName(std::string_view name) {
    const fs::path path{std::string(name)};
    const std::string extension = path.extension().string();
    if (extension.size() < 2 ||
        !FileFormat::knownExtensions().contains(std::string_view(extension).substr(1)))
        return false;
    const std::string stem = path.stem().string();
    const std::optional<Day> day = Day::parse(stem);
    return day && day->description() == stem;
}

/// True for the name of a practice day's copy: a day's canonical stem with
/// the extension of a format that practice days are read in (".org", ".md").
bool isPracticeDayName(std::string_view name) {
    return isDayFileName(name) && fs::path(std::string(name)).extension() != ".tsv";
}

/// Which files of an earlier folder `copyTree` copies: all, or all but the
/// day files of "days" (and the practice days of "practice"), which an
/// adoption joins day by day.
enum class DayFiles { copied, joined, joinedPractice };

/// True when `copyTree` in the mode `dayFiles` joins the file `name` rather than copying it.
bool isJoined(DayFiles dayFiles, std::string_view name) {
    switch (dayFiles) {
        case DayFiles::copied:
            return false;
        case DayFiles::joined:
            return isDayFileName(name);
        case DayFiles::joinedPractice:
            return isPracticeDayName(name);
    }
    return false;
}

/// Copies the tree `from` into `to`. Only what is absent is skipped: an item
/// that cannot be examined, or a folder that cannot be listed, is thrown. A
/// link to a folder below `from` is never followed, so no walk can loop, and
/// a link that leads nowhere is nothing; files past `limit` are left out. A
/// file that is there only as a placeholder is no file to copy: its download
/// is requested from `cloud` and `UnreadableCopy` of `Kind::notDownloaded` is
/// thrown (a placeholder beside its downloaded file is passed over).
void copyTree(const fs::path& from, const fs::path& to, const FolderFileSystem& files,
              const CloudDrive& cloud, Pass pass, std::size_t limit, std::size_t& count,
              DayFiles dayFiles = DayFiles::copied, int depth = 0) {
    if (depth == 0 && !files.isPresent(from)) return;
    if (depth > maximumDepth)
        throw FileError("copy", from, to, std::make_error_code(std::errc::too_many_symbolic_link_levels));
    if (pass == Pass::check) {
        files.requireNoLink(to);
    } else {
        files.createDirectories(to);
    }
    for (const std::string& name : files.entries(from)) {
        if (name == ".DS_Store") continue;
        if (const std::optional<std::string> file = cloud::placeholderTarget(name)) {
            // Copied as it is, it would stand for a file that is in no cloud,
            // and the file's data would never be adopted. One whose copy is
            // in place already (a day, though, is joined) is not needed.
            if (files.isPresent(from / *file)) continue;
            const bool joined = isJoined(dayFiles, *file);
            if (!joined && files.isPresent(to / *file)) continue;
            FileCopies::fetchIfInCloud(from / *file, files, cloud);
            throw UnreadableCopy(UnreadableCopy::Kind::notDownloaded, from / *file);
        }
        if (pass == Pass::copy && isJoined(dayFiles, name)) continue;
        const fs::path item = from / name;
        const bool link = files.isSymbolicLink(item);
        if (!files.isPresent(item)) continue;  // a link that leads nowhere
        if (link && files.isDirectory(item)) continue;
        if (!link && files.isDirectory(item)) {
            copyTree(item, to / name, files, cloud, pass, limit, count, DayFiles::copied, depth + 1);
        } else if (!files.isPresent(to / name)) {
            if (pass == Pass::check) {
                files.requireNoLink(to / name);  // a link that leads nowhere
            } else if (copyFile(item, to / name, limit, files)) {
                ++count;
            }
        }
    }
    if (pass == Pass::check) return;
    // The files moved in here stay after a crash, and so does this folder in
    // its parent (a deeper folder is flushed in the level above it), before
    // the adoption marker says the copy is done.
    files.syncFolder(to);
    if (depth == 0) files.syncFolder(to.parent_path());
}

/// Copies (or checks, see `Pass`) the parts of `from` into the data folder;
/// with `joined`, all but the day files and (with `practiceJoined`) the practice days.
std::size_t copyParts(const fs::path& from, const fs::path& root, std::string_view mac,
                      const FolderFileSystem& dataFolder, const CloudDrive& cloud, Pass pass,
                      bool joined = false, bool practiceJoined = false) {
    std::size_t count = 0;
    for (const CopiedFolder& folder : copiedFolders) {
        DayFiles dayFiles = DayFiles::copied;
        if (joined && folder.name == "days") dayFiles = DayFiles::joined;
        if (joined && practiceJoined && folder.name == "practice") dayFiles = DayFiles::joinedPractice;
        copyTree(from / folder.name, destination(folder, root, mac), dataFolder, cloud, pass, folder.limit,
                 count, dayFiles);
    }
    return count;
}

/// The state of an adoption that began, as its marker holds it:
/// {"from": <the earlier folder>, "id": <this adoption's mark>, "joined": <all
/// days joined>, "practice": true}. A marker of an earlier version holds the
/// folder's path alone; its adoption copies day files as other files, never
/// replacing one. One without "practice" copies the practice days so.
struct Adoption {
    std::string from;
    std::optional<std::string> id;
    bool joined = false;
    bool practice = false;

    static Adoption decode(std::string bytes) {
        FileCopies::decode(bytes);
        const std::optional<json::Value> value = json::tryParse(bytes);
        if (value && value->is_object()) {
            const json::Value* from = json::member(*value, "from");
            const json::Value* id = json::member(*value, "id");
            const json::Value* joined = json::member(*value, "joined");
            const json::Value* practice = json::member(*value, "practice");
            if (from != nullptr && from->is_string() && id != nullptr && id->is_string()) {
                return {from->get<std::string>(), id->get<std::string>(),
                        joined != nullptr && joined->is_boolean() && joined->get<bool>(),
                        practice != nullptr && practice->is_boolean() && practice->get<bool>()};
            }
        }
        return {std::move(bytes), std::nullopt, false, false};
    }

    std::string encode() const {
        json::Value mark = json::Value::object();
        mark["from"] = from;
        mark["id"] = id.value_or("");
        mark["joined"] = joined;
        if (practice) mark["practice"] = true;
        json::WriteOptions options;
        options.pretty = true;
        options.finalNewline = true;
        return json::write(mark, options);
    }
};

/// The metadata key of a day file into which an adoption joined the earlier
/// folder's day; its value is the adoption's id. It is there only while the
/// adoption is not done, so that a resumed adoption never joins a day twice.
constexpr std::string_view joinedKey = "adopting";

/// A new adoption's id: 16 hexadecimal digits.
std::string adoptionID() {
    std::random_device device;
    const std::uint64_t random = (std::uint64_t{device()} << 32) ^ device();
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), random, 16).ptr;
    return std::string(digits.data(), end);
}

/// The stems of the day files in `folder` (of the practice days, with
/// `practice`); none when it is missing. Throws `FileError` when it cannot be
/// examined or listed.
std::set<std::string> dayStems(const fs::path& folder, const FileSystem& files, bool practice = false) {
    std::set<std::string> stems;
    if (!files.isPresent(folder)) return stems;
    for (const std::string& name : files.entries(folder)) {
        if (practice ? isPracticeDayName(name) : isDayFileName(name))
            stems.insert(fs::path(name).stem().string());
    }
    return stems;
}

/// Joins each day of `old` into this Mac's copy of that day: the counts of
/// both are added (as the parts of a day are folded), and the result is
/// written with the adoption's id under `joinedKey`, in one atomic write, so
/// that a day whose copy holds the id is joined and never joined again,
/// whatever this Mac recorded into it meanwhile. Returns the days joined.
std::size_t joinDays(const fs::path& old, const Store& store, std::string_view id) {
    const FolderFileSystem& files = store.files();
    const Store own = store.ownPart();
    std::size_t count = 0;
    for (const std::string& stem : dayStems(old / "days", files)) {
        const Day day = *Day::parse(stem);
        const FileCopies earlierCopies(files, *store.services().cloud, old / "days", stem, FileFormat::org);
        const FileCopies::Reading earlier = earlierCopies.read();
        const std::optional<std::string>& earlierText = earlier.textToRewrite();
        if (!earlierText) {
            // A day file past the bound of its reader is left out; any other
            // copy that cannot be read holds the adoption until it can.
            const std::optional<UnreadableCopy> problem = earlier.problem();
            if (problem && problem->code() != std::errc::file_too_large) throw *problem;
            continue;
        }
        const FileCopies copies = own.fileCopies("days", stem);
        const FileCopies::Reading reading = copies.read();
        const std::optional<std::string>& text = reading.textToRewrite();
        DayFile file = text ? DayFile::fromText(*text) : DayFile{};
        const auto mark = file.otherMeta.find(std::string(joinedKey));
        if (mark != file.otherMeta.end() && mark->second == id) continue;
        DayFile adopted = DayFile::fromText(*earlierText);
        file.merge(adopted.tally, adopted.peakPerMinute, adopted.pausedMinutes);
        if (!file.board) file.board = std::move(adopted.board);
        if (!file.layout) file.layout = std::move(adopted.layout);
        for (auto& [key, value] : adopted.otherMeta) file.otherMeta.try_emplace(key, std::move(value));
        file.otherMeta.insert_or_assign(std::string(joinedKey), std::string(id));
        files.replace(copies, reading, file.text(store.format(), day), FileCopies::CleanUp::ignoreFailure);
        ++count;
    }
    return count;
}

/// Takes the adoption's id out of this Mac's files of `Document` (day files
/// or practice days) in `folder` once every day is joined.
template <class Document>
void forgetJoinsIn(const Store& store, std::string_view id, std::string_view folder,
                   FileCopies::Legacy legacy) {
    const FolderFileSystem& files = store.files();
    const Store own = store.ownPart();
    const bool practice = legacy == FileCopies::Legacy::ignored;
    for (const std::string& stem : dayStems(store.base() / folder, files, practice)) {
        const FileCopies copies = own.fileCopies(folder, stem, legacy);
        const FileCopies::Reading reading = copies.read();
        const std::optional<std::string>& text = reading.textToRewrite();
        if (!text) continue;
        Document document = Document::fromText(*text);
        const auto mark = document.otherMeta.find(std::string(joinedKey));
        if (mark == document.otherMeta.end() || mark->second != id) continue;
        document.otherMeta.erase(mark);
        files.replace(copies, reading, document.text(store.format(), *Day::parse(stem)),
                      FileCopies::CleanUp::ignoreFailure);
    }
}

/// Takes the adoption's id out of this Mac's day files once every day is joined.
void forgetJoins(const Store& store, std::string_view id) {
    forgetJoinsIn<DayFile>(store, id, "days", FileCopies::Legacy::included);
}

/// Joins each practice day of `old` into this Mac's practice of that day, as
/// `joinDays` joins the days: merged as practice days merge, written with the
/// adoption's id under `joinedKey` in one atomic write (the practice day keeps
/// a row it does not know through every later add). Returns the days joined.
std::size_t joinPractice(const fs::path& old, const Store& store, std::string_view id) {
    const FolderFileSystem& files = store.files();
    const Store own = store.ownPart();
    std::size_t count = 0;
    for (const std::string& stem : dayStems(old / "practice", files, true)) {
        const Day day = *Day::parse(stem);
        const FileCopies earlierCopies(files, *store.services().cloud, old / "practice", stem,
                                       FileFormat::org, FileCopies::Legacy::ignored);
        const FileCopies::Reading earlier = earlierCopies.read();
        const std::optional<std::string>& earlierText = earlier.textToRewrite();
        if (!earlierText) {
            const std::optional<UnreadableCopy> problem = earlier.problem();
            if (problem && problem->code() != std::errc::file_too_large) throw *problem;
            continue;
        }
        const FileCopies copies = own.fileCopies("practice", stem, FileCopies::Legacy::ignored);
        const FileCopies::Reading reading = copies.read();
        const std::optional<std::string>& text = reading.textToRewrite();
        PracticeDay practice = text ? PracticeDay::fromText(*text) : PracticeDay{};
        const auto mark = practice.otherMeta.find(std::string(joinedKey));
        if (mark != practice.otherMeta.end() && mark->second == id) continue;
        practice.merge(PracticeDay::fromText(*earlierText));
        practice.otherMeta.insert_or_assign(std::string(joinedKey), std::string(id));
        const std::string written = practice.text(store.format(), day);
        // One past the bound its readers read would never read again: the
        // adoption waits, and this Mac's day stays as it is.
        if (written.size() > FileCopies::dataFileLimit)
            throw FileError("write", copies.own(), std::make_error_code(std::errc::file_too_large));
        files.replace(copies, reading, written, FileCopies::CleanUp::ignoreFailure);
        ++count;
    }
    return count;
}

/// Takes the adoption's id out of this Mac's practice days once every day is joined.
void forgetPracticeJoins(const Store& store, std::string_view id) {
    forgetJoinsIn<PracticeDay>(store, id, "practice", FileCopies::Legacy::ignored);
}

/// True when the "days" folder of `part` lists a day file (or its
/// placeholder). A missing folder holds none; one that cannot be examined or
/// listed is thrown, as it may hold days.
bool listsADay(const fs::path& part, const FileSystem& files) {
    const fs::path folder = part / "days";
    if (!files.isPresent(folder)) return false;
    const auto& known = FileFormat::knownExtensions();
    for (const std::string& entry : files.entries(folder)) {
        const fs::path name(cloud::placeholderTarget(entry).value_or(entry));
        const std::string extension = name.extension().string();
        if (extension.size() < 2 || !known.contains(std::string_view(extension).substr(1))) continue;
        if (Day::parse(name.stem().string())) return true;
    }
    return false;
}

/// True when some part of the data folder `root` (the root, and each entry
/// that holds the Mac marker) lists a day. What cannot be examined or listed
/// is thrown, never taken for absent.
bool holdsADay(const fs::path& root, const FileSystem& files) {
    if (listsADay(root, files)) return true;
    if (!files.isPresent(root)) return false;
    for (const std::string& entry : files.entries(root)) {
        if (files.isPresent(root / entry / MacFolder::marker) && listsADay(root / entry, files)) return true;
    }
    return false;
}

/// Takes this machine's lock on the data folder `root` for an adoption and
/// holds it while the descriptor returned is open, so that two launches of
/// this Mac never join the same days at once: the second waits for the
/// first, then finds its work done. The lock is on the folder itself, so it
/// leaves nothing behind, and it goes with the process. A root that is not
/// there yet, or whose file system keeps no locks, is not locked; a failure
/// to open or lock it otherwise is thrown (`FileError`, operation "lock").
FileDescriptor lockForAdoption(const fs::path& root) {
    FileDescriptor folder(openAt(AT_FDCWD, root.c_str(), O_RDONLY | O_DIRECTORY));
    if (!folder.valid()) {
        if (errno == ENOENT) return folder;
        throw FileError("lock", root, std::error_code(errno, std::generic_category()));
    }
    while (::flock(folder.get(), LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTSUP) break;
        throw FileError("lock", root, std::error_code(errno, std::generic_category()));
    }
    return folder;
}

/// `MacFolder::resolve` without the sweep of leftovers.
std::string resolveFolder(const fs::path& root, std::string_view id, std::string_view name,
                          const FileSystem& files);

}  // namespace

std::string MacFolder::resolve(const fs::path& root, std::string_view id, std::string_view name,
                               const FileSystem& files) {
    // No step of making the folder passes a link below the root.
    const FolderFileSystem dataFolder(files, root);
    std::string folder = resolveFolder(root, id, name, dataFolder);
    // A launch is the time to take away what crashed launches and writes left.
    Leftovers::sweep(root, folder, dataFolder);
    return folder;
}

namespace {

std::string resolveFolder(const fs::path& root, std::string_view id, std::string_view name,
                          const FileSystem& files) {
    constexpr std::string_view marker = MacFolder::marker;
    std::vector<std::string> names = sortedEntries(root, files);
    if (auto found = markedFolder(root, names, id, files)) return *found;

    const std::string base = MacFolder::sanitized(name);
    const std::string bytes = markerBytes(id, name, root / base / marker);
    std::set<std::string, std::less<>> taken(names.begin(), names.end());
    files.createDirectories(root);
    // The folder is made and marked out of sight, then moved into place in
    // one step, so that no one ever sees it unmarked; a move never replaces
    // what is there, also an empty folder.
    const fs::path building = Leftovers::makeBuildingFolder(root, files);
    const fs::path made = building / "mac";
    auto discard = [&] {
        try {
            files.removeTree(building);
        } catch (const FileError&) {
            // Left behind, it holds no marker and is no Mac's folder.
        }
    };
    try {
        files.createDirectory(made);
        files.writeAtomically(made / marker, bytes);
        for (std::size_t number = 1;; ++number) {
            std::string chosen = number == 1 ? base : base + " " + std::to_string(number);
            if (taken.count(chosen) != 0) continue;
            try {
                files.move(made, root / chosen);
            } catch (const FileError& error) {
                if (error.code() != std::errc::file_exists) throw;
                // Taken since the listing: perhaps by a launch of this same
                // Mac, whose folder then is this one's.
                names = sortedEntries(root, files);
                if (auto found = markedFolder(root, names, id, files)) {
                    discard();
                    return *found;
                }
                taken.insert(names.begin(), names.end());
                taken.insert(std::move(chosen));
                continue;
            }
            discard();
            return chosen;
        }
    } catch (...) {
        discard();
        throw;
    }
}

}  // namespace

std::string MacFolder::sanitized(std::string_view name) {
    std::string replaced(name);
    std::replace_if(
        replaced.begin(), replaced.end(), [](char c) { return c == '/' || c == ':' || c == '\0'; }, '-');
    std::string_view rest = text::trimmedWithLineBreaks(replaced);
    while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    // Cut before the own folders are looked for, so that a cut never leaves one of their names.
    rest = text::prefixWithin(rest, maximumNameLength, maximumNameBytes);
    std::string result = rest.empty() ? std::string("Mac") : std::string(rest);
    if (std::find(Store::ownFolders.begin(), Store::ownFolders.end(), result) != Store::ownFolders.end()) {
        result += " (Mac)";
    }
    return result;
}

std::size_t MacFolder::adopt(const fs::path& old, const Store& store) {
    if (!store.mac()) return 0;
    const std::string source = standardized(old).string();
    if (source == standardized(store.root()).string()) return 0;
    const FileDescriptor lock = lockForAdoption(store.root());
    // Never through a link inside the data folder, as every write of the store.
    const FolderFileSystem& files = store.files();
    const fs::path mark = store.base() / adoptionMarker;
    std::optional<Adoption> begun;
    try {
        begun = Adoption::decode(files.readBytes(mark, maximumMarkerBytes));
    } catch (const FileError& error) {
        // No marker (or none this adoption could have written): no adoption
        // of this folder was begun here. A marker that cannot be read leaves
        // that open, and the adoption waits.
        if (error.code() != std::errc::no_such_file_or_directory &&
            error.code() != std::errc::not_a_directory && error.code() != std::errc::file_too_large)
            throw;
    }
    const bool unfinished = begun && begun->from == source;
    if (!unfinished) {
        // A folder that cannot be examined or listed is never taken for one
        // without days: that would copy the earlier days a second time, or
        // never adopt them.
        if (!holdsADay(old, files)) return 0;
        if (listsADay(store.base(), files)) return 0;
    }
    // A refusal comes before the marker is written, so that it changes nothing
    // and no later launch takes the adoption for one that began.
    files.requireNoLink(mark);
    const CloudDrive& cloud = *store.services().cloud;
    const bool joined = !unfinished || begun->id.has_value();
    const bool practiceJoined = !unfinished || begun->practice;
    copyParts(old, store.root(), *store.mac(), files, cloud, Pass::check, joined, practiceJoined);
    Adoption adoption = unfinished ? *begun : Adoption{source, adoptionID(), false, true};
    if (!unfinished) {
        files.createDirectories(store.base());
        files.writeAtomically(mark, adoption.encode());
    }
    // Copying never replaces a file, so a second run only adds what the first
    // left out. The earlier roll-ups are copied before the days they sum are
    // joined or copied: a roll-up written before its days counts as current
    // only while no day of its month is written at or after it, and one of
    // the earlier folder may be older than its days.
    std::size_t count =
        copyParts(old, store.root(), *store.mac(), files, cloud, Pass::copy, joined, practiceJoined);
    if (adoption.id) {
        // Each day joins once: a day this Mac recorded meanwhile (after a
        // kill or a refusal) ends up with the counts of both.
        if (!adoption.joined) {
            count += joinDays(old, store, *adoption.id);
            if (adoption.practice) count += joinPractice(old, store, *adoption.id);
            adoption.joined = true;
            files.writeAtomically(mark, adoption.encode());
        }
        forgetJoins(store, *adoption.id);
        if (adoption.practice) forgetPracticeJoins(store, *adoption.id);
    }
    files.remove(mark);
    return count;
}

std::size_t MacFolder::copy(const fs::path& from, const fs::path& root, std::string_view mac,
                            const FileSystem& files) {
    if (!isSafePathComponent(mac)) throw Store::UnsafeMacName(std::string(mac));
    const FolderFileSystem dataFolder(files, root);
    copyParts(from, root, mac, dataFolder, CloudDrive::real(), Pass::check);
    return copyParts(from, root, mac, dataFolder, CloudDrive::real(), Pass::copy);
}

}  // namespace quorl
