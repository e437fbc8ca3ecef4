#pragma once
// The update feed "version.json": this application's entry read into an
// `UpdateInfo`; where this copy came from (`Channel`); and the self-update
// decisions and the script that swaps the bundles (`UpdatePlan`).

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/URL.hpp"
#include "QuorlCore/Services/SiteNotice.hpp"

namespace quorl {

struct UpdateInfo {
    /// The feed holds no entry for this application.
    class NotListed : public std::runtime_error {
    public:
        NotListed();
    };

    /// The entry keys tried, in this order.
    static constexpr std::array<std::string_view, 8> entryKeys{"dorvane", "Dorvane", "brimlet", "Brimlet",
                                                               "tovrin",  "Tovrin",  "quorl",   "Quorl"};

    std::string version;
    std::string build;
    std::optional<std::string> published;
    std::optional<std::string> notes;
    std::optional<std::string> download;
    std::optional<std::string> sha256;
    std::optional<std::string> minimumMacOS;
    std::optional<std::string> appStore;
    std::optional<std::map<std::string, std::string>> links;
    std::optional<std::vector<SiteNotice>> notices;

    bool operator==(const UpdateInfo&) const = default;

    /// This application's entry of the feed. Throws `json::DecodingError`
    /// (dataCorrupted) for bytes that are not JSON, "version.json is not an
    /// object" and "quorl is not an object"; `NotListed`; and the reader's
    /// error for an entry without a string "version" or a string or 64-bit
    /// integer "build", or an entry that is an array. The version is text to
    /// show and "minimum_macos" is read as text, whatever numbers they hold
    /// (`runs` judges the minimum). Bad optional fields read as none or are
    /// dropped.
    static UpdateInfo fromSite(std::string_view bytes);
    /// Reads one entry by the rules of `fromSite`. Throws `json::DecodingError`.
    static UpdateInfo fromJSON(const json::Value& entry);

    /// `build` as a decimal integer; 0 when it is none.
    std::int64_t buildNumber() const;
    std::optional<URL> notesURL() const;
    std::optional<URL> downloadURL() const;
    std::optional<URL> appStoreURL() const;
};

/// Where this copy of the application came from.
struct Channel {
    enum Value { direct, appStore };
    Value value = direct;

    constexpr Channel() = default;
    constexpr Channel(Value v)
        : value(v) {}  // NOLINT(google-explicit-constructor): a case reads as its channel
    auto operator<=>(const Channel&) const = default;

    /// `appStore` for an Info-dictionary value that is "appstore" in any case; `direct` otherwise.
    static Channel fromInfoValue(const std::optional<std::string>& value);
    /// "direct" or "appstore".
    std::string_view rawValue() const;
    /// Exactly "direct" or "appstore"; none otherwise.
    static std::optional<Channel> fromRawValue(std::string_view raw);
};

/// The decisions of the self-update.
namespace UpdatePlan {

/// A macOS version.
struct OSVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    auto operator<=>(const OSVersion&) const = default;
};

/// Thrown by `swapScript` for a process id below 1, which no running
/// application has: the script's wait would never end for it.
class InvalidProcessID : public std::invalid_argument {
public:
    explicit InvalidProcessID(std::int32_t pid);
};

/// True when the feed's build number is above `currentBuild` and the release runs on `os`.
bool offer(const UpdateInfo& info, std::int64_t currentBuild, OSVersion os);
/// True without a minimum, else when `os` is at least the minimum's first
/// three numbers (pieces after the third are ignored, whatever they hold);
/// false when one of those three is a number past 64 bits.
bool runs(const std::optional<std::string>& minimum, OSVersion os);
/// False for a bundle on a mounted volume ("/Volumes/...") or a translocated
/// one ("/AppTranslocation/"); otherwise `folderWritable`.
bool canReplace(std::string_view bundlePath, bool folderWritable);
/// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256(std::string_view bytes);
/// The team identifier of the first "TeamIdentifier=" line of the
/// code-signing tool's description; none when absent, empty or "not set".
std::optional<std::string> teamID(std::string_view codesignOutput);
/// The shell script that waits for process `pid` to end, moves `target`
/// aside, moves `staged` into its place (moving the old one back when that
/// fails) and opens `target`. Each path is one single-quoted shell word; no
/// other text enters the script. Throws `InvalidProcessID` for `pid` < 1.
std::string swapScript(std::int32_t pid, const std::filesystem::path& target,
                       const std::filesystem::path& staged);

}  // namespace UpdatePlan

}  // namespace quorl
