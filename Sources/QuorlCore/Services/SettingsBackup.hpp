#pragma once
// The settings backup: one JSON file of kind "dorvane.backup" that holds the
// data folder's own settings, the user's own layouts and the carried
// application settings, gathered from a store and restored into one. The
// file is outside input when read: reading is strict and refuses with a
// typed problem. Saving the file, the folder settings and the layouts is the
// caller's.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Settings.hpp"

namespace quorl {

struct SettingsBackup {
    /// One carried setting, told apart by its type: a Boolean, an integer, a
    /// double or a text (`int(1)`, `double(1.0)` and `bool(true)` differ).
    using Setting = SettingsValue;

    /// Why a file was refused.
    class Problem : public std::runtime_error {
    public:
        enum class Kind { newer, badLayout, notABackup };
        /// A backup written by a later version of the format.
        static Problem newer(std::int64_t version);
        /// A layout whose id breaks the layout-id rule.
        static Problem badLayout(std::string id);
        /// Data that is not a backup of this kind.
        static Problem notABackup();

        Kind kind() const noexcept { return kind_; }
        /// The backup's version, for `newer`.
        std::int64_t version() const noexcept { return version_; }
        /// The refused id, for `badLayout`.
        const std::string& layoutID() const noexcept { return layoutID_; }
        bool operator==(const Problem& other) const {
            return kind_ == other.kind_ && version_ == other.version_ && layoutID_ == other.layoutID_;
        }

    private:
        Problem(Kind kind, const std::string& message, std::int64_t version, std::string layoutID);
        Kind kind_;
        std::int64_t version_ = 0;
        std::string layoutID_;
    };

    static constexpr std::string_view kindName = "dorvane.backup";
    static constexpr std::int64_t currentVersion = 1;
    /// Prefixes whose keys are carried as well.
    static constexpr std::array<std::string_view, 1> prefixes{"practice.opened."};

    std::string kind = std::string(kindName);
    std::int64_t version = currentVersion;
    /// The day of making, "YYYY-MM-DD".
    std::string made;
    std::string board;
    std::string layout;
    /// Board id -> (key -> label).
    std::map<std::string, std::map<std::string, std::string>> labels;
    bool namedKeys = false;
    /// Learned id -> learned keys.
    std::map<std::string, LearnedKeys> learned;
    /// The user's own layouts, in the order given.
    std::vector<Layout> layouts;
    /// The carried settings the store held, by key.
    std::map<std::string, Setting> settings;

    bool operator==(const SettingsBackup&) const = default;

    /// The fixed carried keys: the 22 keys of the settings pages and 15 more, 37 in all.
    static const std::set<std::string>& keys();
    /// The carried key set: `keys()`, and every key that begins with one of
    /// `prefixes` among the keys `store` holds and `extra`.
    static std::set<std::string> keys(const SettingsStore& store, const std::vector<std::string>& extra = {});

    /// Gathers a backup: the folder settings of `config` (not its format),
    /// `layouts` as given, and each carried key's value in `store` (keys that
    /// are absent, or hold an object settings do not use, are left out).
    /// Never fails.
    static SettingsBackup make(const FolderConfig& config, std::vector<Layout> layouts,
                               const SettingsStore& store, const Day& made);

    /// The file's bytes: pretty-printed, every object's keys sorted, "/"
    /// not escaped, one final line feed. A double setting keeps a fraction
    /// when whole ("2.0"), so that it reads back as a double. Throws
    /// `Problem::badLayout` for the first layout whose id breaks
    /// `Store::isSafeLayoutID`, which `read` would refuse, and
    /// `json::WriteError` for a NaN or infinite setting or a text that is not
    /// UTF-8; nothing else.
    std::string data() const;

    /// Reads a backup file. Throws `Problem`: `notABackup` for bytes that are
    /// not a JSON object with every member but the settings of its type, or
    /// of another kind; then `newer` for a version above 1 (a whole number
    /// past 64 bits reads as `INT64_MAX`), whatever the settings hold; then
    /// `notABackup` for settings that are not an object
    /// of bare values (true/false, a number or a string, each kept as it is
    /// typed: an integer is never read from a fraction); then `badLayout` for
    /// the first layout whose id breaks `Store::isSafeLayoutID` (one whose
    /// file could not be saved). Members it does
    /// not know are ignored.
    static SettingsBackup read(std::string_view bytes);

    /// `config` with the backup's board, layout, labels, named keys and
    /// learned keys; its format stays.
    FolderConfig applied(const FolderConfig& config) const;

    /// Writes the backup's settings into `store` and removes every carried key
    /// (`keys(store, settings' keys)`) that the backup does not hold. A setting
    /// of another kind than its key's default (a text under a Boolean or
    /// integer default, a Boolean or a number under a text default) is not
    /// written: its key is removed and so goes back to its default. A
    /// Boolean or a number under a Boolean or integer default is written as
    /// it is, for the store to convert. Keys of `settings` outside the
    /// carried set, and keys of the store outside it, are left alone.
    void restore(SettingsStore& store) const;
};

}  // namespace quorl
