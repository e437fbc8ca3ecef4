#include "QuorlCore/Folder/MacFolder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/PathComponent.hpp"
#include "QuorlCore/Platform/Text.hpp"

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
/// has no entries; any other listing failure is thrown, since a missed entry
/// could be another Mac's folder.
std::vector<std::string> sortedEntries(const fs::path& root, const FileSystem& files) {
    std::vector<std::string> names;
    if (files.exists(root)) names = files.entries(root);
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

/// A hidden folder of `root` that no other call takes, named
/// ".quorl-mac.tmp-<random>": it holds no marker, so it is never a part.
fs::path makeBuildingFolder(const fs::path& root, const FileSystem& files) {
    std::random_device device;
    for (int attempt = 0;; ++attempt) {
        const std::uint64_t random = (std::uint64_t{device()} << 32) ^ device();
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), random, 16).ptr;
        const fs::path folder = root / (".quorl-mac.tmp-" + std::string(digits.data(), end));
        try {
            files.createDirectory(folder);
            return folder;
        } catch (const FileError& error) {
            if (error.code() != std::errc::file_exists || attempt == 8) throw;
        }
    }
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
/// `to` appeared meanwhile. A temporary left by a copy that was stopped is
/// replaced.
bool copyFile(const fs::path& from, const fs::path& to, const FileSystem& files) {
    const fs::path temporary = temporaryPath(to);
    try {
        files.remove(temporary);
    } catch (const FileError&) {
        // Usually there is none; one that cannot be removed makes the copy below fail.
    }
    files.copy(from, temporary);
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
/// or into the shared root.
struct CopiedFolder {
    std::string_view name;
    bool own = false;
};
constexpr std::array<CopiedFolder, 6> copiedFolders{{
    {"days", true},
    {"months", true},
    {"practice", true},
    {".quorl", false},
    {"reports", false},
    {"assistant", false},
}};

/// Where `copy` puts the part `folder` of an earlier data folder.
fs::path destination(const CopiedFolder& folder, const fs::path& root, std::string_view mac) {
    return (folder.own ? root / std::string(mac) : root) / folder.name;
}

/// What a walk of `copyTree` does: only look that none of the folders and
/// files it would write lies at or below a link inside the data folder
/// (throwing `LinkInDataFolder` before anything is written), or copy.
enum class Pass { check, copy };

void copyTree(const fs::path& from, const fs::path& to, const FolderFileSystem& files, Pass pass,
              std::size_t& count, int depth = 0) {
    if (!files.exists(from)) return;
    if (depth > maximumDepth)
        throw FileError("copy", from, to, std::make_error_code(std::errc::too_many_symbolic_link_levels));
    if (pass == Pass::check) {
        files.requireNoLink(to);
    } else {
        files.createDirectories(to);
    }
    for (const std::string& name : files.entries(from)) {
        if (name == ".DS_Store") continue;
        if (files.isDirectory(from / name)) {
            copyTree(from / name, to / name, files, pass, count, depth + 1);
        } else if (!files.exists(to / name)) {
            if (pass == Pass::check) {
                files.requireNoLink(to / name);  // a link that leads nowhere
            } else if (copyFile(from / name, to / name, files)) {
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

/// Copies (or checks, see `Pass`) the parts of `from` into the data folder.
std::size_t copyParts(const fs::path& from, const fs::path& root, std::string_view mac,
                      const FolderFileSystem& dataFolder, Pass pass) {
    std::size_t count = 0;
    for (const CopiedFolder& folder : copiedFolders)
        copyTree(from / folder.name, destination(folder, root, mac), dataFolder, pass, count);
    return count;
}

}  // namespace

std::string MacFolder::resolve(const fs::path& root, std::string_view id, std::string_view name,
                               const FileSystem& given) {
    const FolderFileSystem files(given, root);  // no change below the root through a link
    std::vector<std::string> names = sortedEntries(root, files);
    if (auto found = markedFolder(root, names, id, files)) return *found;

    const std::string base = sanitized(name);
    const std::string bytes = markerBytes(id, name, root / base / marker);
    std::set<std::string, std::less<>> taken(names.begin(), names.end());
    files.createDirectories(root);
    // The folder is made and marked out of sight, then moved into place in
    // one step, so that no one ever sees it unmarked; a move never replaces
    // what is there, also an empty folder.
    const fs::path building = makeBuildingFolder(root, files);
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
    // Never through a link inside the data folder, as every write of the store.
    const FolderFileSystem& files = store.files();
    const fs::path mark = store.base() / adoptionMarker;
    bool unfinished = false;
    try {
        unfinished = files.readBytes(mark, maximumMarkerBytes) == source;
    } catch (const FileError&) {
        // No adoption of this folder was begun here.
    }
    if (!unfinished) {
        const Store earlier(old, FileFormat::org, std::nullopt, store.services());
        if (earlier.days().empty()) return 0;
        if (!store.ownPart().days().empty()) return 0;
    }
    // A refusal comes before the marker is written, so that it changes nothing
    // and no later launch takes the adoption for one that began.
    files.requireNoLink(mark);
    copyParts(old, store.root(), *store.mac(), files, Pass::check);
    if (!unfinished) {
        files.createDirectories(store.base());
        files.writeAtomically(mark, source);
    }
    // Copying never replaces a file, so a second run only adds what the first left out.
    const std::size_t count = copy(old, store.root(), *store.mac(), files);
    files.remove(mark);
    return count;
}

std::size_t MacFolder::copy(const fs::path& from, const fs::path& root, std::string_view mac,
                            const FileSystem& files) {
    if (!isSafePathComponent(mac)) throw Store::UnsafeMacName(std::string(mac));
    const FolderFileSystem dataFolder(files, root);
    copyParts(from, root, mac, dataFolder, Pass::check);
    return copyParts(from, root, mac, dataFolder, Pass::copy);
}

}  // namespace quorl
