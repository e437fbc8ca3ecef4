#pragma once
// A settings store kept in a file, one JSON file per domain, so that a host
// without a user-defaults service of its own has persistent settings. Every
// change writes the whole file atomically; values read back with their type.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Settings.hpp"

namespace quorl {

class FileSettings final : public SettingsStore {
public:
    /// The largest settings file that is read or written: 64 MiB. A domain's
    /// settings take a few kilobytes; a file far past that is unreadable
    /// rather than an allocation of its size.
    static constexpr std::size_t maximumFileBytes = std::size_t{64} << 20;

    /// Raised by `open` for a file that is there but is not a settings file
    /// (not JSON, or not one object); the file is left as it is.
    class Unreadable : public std::runtime_error {
    public:
        explicit Unreadable(const std::filesystem::path& path);
        const std::filesystem::path& path() const noexcept { return path_; }

    private:
        std::filesystem::path path_;
    };

    /// The store of `domain` in `folder`: the file folder/<domain>.json, an
    /// object from key to value (true/false, an integer, a number with a
    /// fraction or exponent for a double, a string; anything else is an
    /// object settings do not use, kept as it is). A missing file is an empty
    /// store; nothing is written before the first change. Throws
    /// `std::invalid_argument` when `domain` is not one safe path component,
    /// `FileError` when the file cannot be read (with
    /// `std::errc::file_too_large` past `maximumFileBytes`, before anything
    /// of it is allocated), `Unreadable` as above.
    static FileSettings open(const std::filesystem::path& folder, std::string_view domain,
                             const FileSystem& files = FileSystem::real());

    /// folder/<domain>.json.
    const std::filesystem::path& url() const { return url_; }

    /// Every key of the file, in code-point order.
    std::vector<std::string> keys() const override;
    std::optional<SettingsValue> value(std::string_view key) const override;
    bool holds(std::string_view key) const override;
    /// Stores `value` and writes the file (creating its folder). Throws
    /// `FileError` (with `std::errc::file_too_large` for a file past
    /// `maximumFileBytes`, which `open` would not read back), or
    /// `json::WriteError` for a NaN or infinite double or a text that is not
    /// UTF-8; after a failure the store and the file are as they were.
    void set(std::string_view key, SettingsValue value) override;
    /// Removes `key` and writes the file; a missing key writes nothing.
    /// Throws as `set`.
    void remove(std::string_view key) override;

private:
    FileSettings(std::filesystem::path url, const FileSystem& files) : url_(std::move(url)), files_(&files) {}
    void save(const std::map<std::string, SettingsValue, std::less<>>& values) const;

    std::filesystem::path url_;
    const FileSystem* files_;
    std::map<std::string, SettingsValue, std::less<>> values_;
    /// Objects of other types, as their JSON text.
    std::map<std::string, std::string, std::less<>> others_;
};

}  // namespace quorl
