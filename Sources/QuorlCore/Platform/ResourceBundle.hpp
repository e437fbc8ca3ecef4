#pragma once
// The core library's resource bundle "Quorl_QuorlCore": word tables, boards,
// layouts, letter models, sounds, notes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {

class ResourceBundle {
public:
    static constexpr std::string_view name = "Quorl_QuorlCore";

    /// A bundle rooted at `folder`.
    explicit ResourceBundle(std::filesystem::path folder, const FileSystem& files = FileSystem::real());

    /// The library's own bundle: the folder named by $QUORL_RESOURCES when set,
    /// else the installed bundle, else the source tree's Resources folder.
    static ResourceBundle located(const Environment& environment = Environment::real());

    /// The bundle's resource folder.
    const std::filesystem::path& resourceFolder() const { return folder_; }

    /// The path of `subfolder/name.extension` when that file exists, else none.
    /// Names holding a path separator, NUL, or being "." or ".." never match.
    std::optional<std::filesystem::path> url(std::string_view name, std::string_view extension,
                                             std::string_view subfolder = {}) const;

    /// The bytes of `subfolder/name.extension`, or none when it is missing or unreadable.
    std::optional<std::string> read(std::string_view name, std::string_view extension,
                                    std::string_view subfolder = {}) const;

    const FileSystem& files() const { return *files_; }

private:
    std::filesystem::path folder_;
    const FileSystem* files_;
};

/// True when `name` is one safe path component: not empty, not "." or "..",
/// and holding no "/" and no NUL.
bool isSafePathComponent(std::string_view name);

}  // namespace quorl
