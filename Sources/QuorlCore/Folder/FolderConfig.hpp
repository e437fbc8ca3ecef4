#pragma once
// The data folder's settings file ".quorl/config.json", which every Mac that
// shares the folder reads: the file format, the chosen board and layout, the
// user's key labels, the named-keys choice and the learned keys, with the
// edits of labels and learned keys.

#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Folder/Learned.hpp"
#include "QuorlCore/Platform/Cloud.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl {

struct FolderConfig {
    FileFormat format = FileFormat::org;
    std::string board = "auto";
    std::string layout = "auto";
    /// Board id -> (key -> label).
    std::map<std::string, std::map<std::string, std::string>> labels;
    bool namedKeys = false;
    /// Learned id (board + "@" + layout) -> learned keys.
    std::map<std::string, LearnedKeys> learned;
    bool operator==(const FolderConfig&) const = default;

    /// The settings file of a data folder: folder/".quorl/config.json". Does
    /// not look at the disk.
    static std::filesystem::path url(const std::filesystem::path& folder);
    /// The settings of a data folder: a file that is missing, only an iCloud
    /// Drive placeholder (whose download is then requested) or not a JSON
    /// object gives the defaults; bytes that are not UTF-8 read as U+FFFD.
    /// Throws `UnreadableCopy` when the file is there but could not be read:
    /// `Kind::unreadable` for an error of the file (EIO, EACCES, past 16 MiB;
    /// `code()` says which), `Kind::notReadNow` for a reason of the process
    /// (out of descriptors or memory). Defaults shown then and written back
    /// would replace the folder's settings.
    static FolderConfig read(const std::filesystem::path& folder,
                             const FileSystem& files = FileSystem::real(),
                             const CloudDrive& cloud = CloudDrive::real());
    /// Thrown by `write` when the settings file is there only as iCloud
    /// Drive's placeholder: `read` gave the defaults, and replacing the file
    /// would erase the settings the cloud has not delivered yet. Nothing was
    /// written, and the file's download was requested; once it is
    /// downloaded, read it again and write.
    class NotDownloaded : public std::runtime_error {
    public:
        explicit NotDownloaded(std::filesystem::path path);
        /// The settings file.
        const std::filesystem::path& path() const noexcept { return path_; }

    private:
        std::filesystem::path path_;
    };

    /// Creates folder/".quorl" when missing and writes the settings file
    /// atomically. A settings file that cannot be read or is not a JSON
    /// object (which `read` took as the defaults) is first set aside as
    /// ".config.json.unreadable-<UTC stamp>" beside it, never written over.
    /// `folder` is the data folder's root: it may be reached through a
    /// symbolic link, but ".quorl" and the file are never written through
    /// one. Throws `NotDownloaded` when the file is only a placeholder,
    /// `LinkInDataFolder` when ".quorl" or the file is a symbolic link,
    /// `UnreadableCopy` when it could not be read for a reason of the process
    /// (out of descriptors or memory) or an unreadable file cannot be set aside,
    /// `FileError` or `json::WriteError` (a text that is not UTF-8); after a
    /// failure the earlier file is intact. Settings whose file would pass
    /// the `FileCopies::dataFileLimit` that `read` reads throw `FileError`
    /// with `std::errc::file_too_large` before anything is read or written.
    void write(const std::filesystem::path& folder, const FileSystem& files = FileSystem::real(),
               const CloudDrive& cloud = CloudDrive::real()) const;

    /// The settings object: "board", "format" and "layout" always; "labels"
    /// and "learned" only when not empty; "named_keys" only when true.
    json::Value toJSON() const;
    /// The file's bytes: `toJSON()` pretty-printed with sorted keys and one
    /// final line feed. Throws `json::WriteError` for a text that is not UTF-8.
    std::string encoded() const;
    /// Reads a settings object, each key on its own: a key that is missing,
    /// null or malformed gives that key's default and never affects another;
    /// "labels" and "learned" are taken or refused whole. Unknown keys are
    /// ignored. Throws `json::DecodingError` only when `value` is not an object.
    static FolderConfig fromJSON(const json::Value& value);

    // Learned keys and labels. A letter (a character whose first code point
    // is in Unicode category L) is never learned.

    /// board + "@" + layout.
    static std::string learnedID(std::string_view boardID, std::string_view layoutID);
    /// The learned keys of one board and layout; empty when there are none.
    LearnedKeys learnedKeys(std::string_view boardID, std::string_view layoutID) const;
    /// The learned characters of a board over all its layouts: ids equal to
    /// `board` or beginning with `board` + "@".
    std::size_t learnedCount(std::string_view boardID) const;
    /// Learns that the first character of `text` is typed by `key` (with
    /// shift when `shift`) on that board and layout. Returns false, changing
    /// nothing, for an empty character or key, a letter, or a key already
    /// learned exactly so; true when the record changed.
    bool setLearned(std::string_view text, std::string_view key, bool shift, std::string_view boardID,
                    std::string_view layoutID);
    /// Drops every learned key of the board (ids equal to `board` or beginning
    /// with `board` + "@"); other boards keep theirs.
    void forgetLearned(std::string_view boardID);
    /// Sets the key's label to the first 6 characters of `label` trimmed of
    /// white space and line breaks, or removes it when nothing is left. A
    /// board left without labels loses its entry.
    void setLabel(std::string_view label, std::string_view key, std::string_view boardID);
    /// Drops learned letters, then moves every id without "@" to id + "@" +
    /// `layout` (entries already under the new id win). Returns whether
    /// anything changed.
    bool migrateLearned(std::string_view layoutID);
};

}  // namespace quorl
