// Location: where the data folder lives, the move of folders left under
// earlier brand names, and the test whether a folder is shared between Macs.

#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/UserFolders.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view legacyName = "Quill Harborsong";

}  // namespace

fs::path Store::cloudFolder(const fs::path& iCloudDrive, const Services& services) {
    const FileSystem& files = *services.files;
    fs::path target = iCloudDrive / cloudNames.front();
    if (files.exists(target)) return target;
    for (std::size_t i = 1; i < cloudNames.size(); ++i) {
        fs::path earlier = iCloudDrive / cloudNames[i];
        if (!files.exists(earlier)) continue;
        try {
            files.move(earlier, target);
            return target;
        } catch (const fs::filesystem_error&) {
            // Keep using the old name; a later call tries the move again.
            return earlier;
        }
    }
    return target;
}

fs::path Store::defaultRoot(const Services& services) {
    const FileSystem& files = *services.files;
    const UserFolders folders = UserFolders::of(*services.environment);
    const fs::path drive = folders.iCloudDrive();
    fs::path cloudChoice = cloudFolder(drive, services);
    const fs::path legacy = folders.documents() / legacyName;
    if (files.exists(cloudChoice)) return cloudChoice;
    if (files.exists(drive)) return cloudChoice;
    if (files.exists(legacy / "days")) return legacy;
    return folders.documents() / cloudNames.front();
}

std::optional<fs::path> Store::iCloudRoot(const Services& services) {
    const fs::path drive = UserFolders::of(*services.environment).iCloudDrive();
    if (!services.files->exists(drive)) return std::nullopt;
    return cloudFolder(drive, services);
}

fs::path Store::legacyRoot(const Services& services) {
    return UserFolders::of(*services.environment).documents() / legacyName;
}

bool Store::isShared(const fs::path& folder, const Services& services) {
    if (folder.string().find("/Library/Mobile Documents/") != std::string::npos) return true;
    std::vector<std::string> entries;
    try {
        entries = services.files->entries(folder);
    } catch (const fs::filesystem_error&) {
        return false;
    }
    for (const std::string& entry : entries) {
        if (services.files->exists(folder / entry / MacFolder::marker)) return true;
    }
    return false;
}

}  // namespace quorl
