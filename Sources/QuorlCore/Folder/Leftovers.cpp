#include "QuorlCore/Folder/Leftovers.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "QuorlCore/Platform/PathComponent.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

bool isAlphanumeric(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

/// True when the item at `path` is no link and was last modified more than
/// `Leftovers::staleAfter` ago. Throws `FileError` when it cannot be examined.
bool isStale(const fs::path& path, const FileSystem& files, fs::file_time_type now) {
    if (files.isSymbolicLink(path)) return false;
    const std::optional<fs::file_time_type> modified = files.modificationTime(path);
    return modified && *modified + Leftovers::staleAfter < now;
}

/// Removes the stale leftovers among the entries of `folder`; the building
/// folders of Macs only when `buildingFolders`.
std::size_t sweepFolder(const fs::path& folder, bool buildingFolders, const FileSystem& files,
                        fs::file_time_type now) {
    std::vector<std::string> names;
    try {
        names = files.entries(folder);
    } catch (const std::exception&) {
        return 0;  // missing, or not listable now: the next launch looks again
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const bool temporary = Leftovers::isTemporaryFileName(name);
        const bool building = buildingFolders && Leftovers::isBuildingFolderName(name);
        if (!temporary && !building) continue;
        const fs::path item = folder / name;
        try {
            if (!isStale(item, files, now)) continue;
            if (files.isDirectory(item)) {
                if (!building) continue;
                files.removeTree(item);
            } else {
                if (!temporary) continue;
                files.remove(item);
            }
            ++removed;
        } catch (const std::exception&) {
            // Left for a later launch.
        }
    }
    return removed;
}

}  // namespace

bool Leftovers::isTemporaryFileName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return false;
    constexpr std::string_view adopting = ".adopting";
    if (name.size() > adopting.size() + 1 && name.ends_with(adopting)) return true;
    constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t randomLength = 12;
    if (name.size() < 1 + marker.size() + randomLength) return false;
    const std::string_view random = name.substr(name.size() - randomLength);
    if (!std::all_of(random.begin(), random.end(), isAlphanumeric)) return false;
    return name.substr(name.size() - randomLength - marker.size(), marker.size()) == marker;
}

bool Leftovers::isBuildingFolderName(std::string_view name) {
    constexpr std::string_view prefix = ".quorl-mac.tmp-";
    if (!name.starts_with(prefix)) return false;
    const std::string_view digits = name.substr(prefix.size());
    return !digits.empty() && digits.size() <= 16 && std::all_of(digits.begin(), digits.end(), isHexDigit);
}

fs::path Leftovers::makeBuildingFolder(const fs::path& root, const FileSystem& files) {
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

std::size_t Leftovers::sweep(const fs::path& root, const std::optional<std::string>& mac,
                             const FileSystem& files) noexcept {
    try {
        const fs::file_time_type now = fs::file_time_type::clock::now();
        std::vector<fs::path> folders;
        auto dataFolders = [&](const fs::path& part) {
            for (std::string_view name : {"days", "months", "practice"}) folders.push_back(part / name);
        };
        if (mac && isSafePathComponent(*mac)) {
            folders.push_back(root / *mac);
            dataFolders(root / *mac);
        }
        dataFolders(root);
        for (std::string_view name :
             {"reports", "assistant", "assistant/history", ".quorl", ".quorl/layouts"})
            folders.push_back(root / name);
        std::size_t removed = sweepFolder(root, true, files, now);
        for (const fs::path& folder : folders) removed += sweepFolder(folder, false, files, now);
        return removed;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace quorl
