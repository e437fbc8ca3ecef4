#pragma once
// The current user's folders. The names kept beneath the home are the ones the
// data folder's rules are written in, so every path works unchanged.

#include <filesystem>
#include <optional>
#include <string_view>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace quorl {

struct UserFolders {
    /// The user's home folder.
    std::filesystem::path home;

    /// The folders of the user whose home `environment` names. Throws
    /// `FileError` when the home folder cannot be found.
    static UserFolders of(const Environment& environment) { return {environment.homeDirectory()}; }

    /// home/"Documents".
    std::filesystem::path documents() const { return home / "Documents"; }
    /// iCloud Drive: home/"Library/Mobile Documents/com~apple~CloudDocs".
    std::filesystem::path iCloudDrive() const {
        return home / "Library" / "Mobile Documents" / "com~apple~CloudDocs";
    }
    /// home/"Library/Application Support".
    std::filesystem::path applicationSupport() const { return home / "Library" / "Application Support"; }

    /// The shared container of the application group `identifier`:
    /// home/"Library/Group Containers"/identifier, when `identifier` is one
    /// safe path component (`isSafePathComponent`) and that folder exists.
    /// None otherwise. Creates nothing; never throws.
    std::optional<std::filesystem::path> groupContainer(std::string_view identifier,
                                                        const FileSystem& files = FileSystem::real()) const {
        if (!isSafePathComponent(identifier)) return std::nullopt;
        auto folder = home / "Library" / "Group Containers" / std::filesystem::path(std::string(identifier));
        if (!files.isDirectory(folder)) return std::nullopt;
        return folder;
    }

    bool operator==(const UserFolders&) const = default;
};

}  // namespace quorl
