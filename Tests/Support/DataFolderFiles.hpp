#pragma once
// Small helpers for tests that lay out a data folder by hand: write a file
// with its parent folders, read one back, mark a Mac sub-folder, list a
// folder, and hand a store its test doubles.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "QuorlCore/Folder/Store.hpp"

namespace quorl::test {

/// Writes `text` as the whole file at `path`, creating its parent folders.
inline void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// The whole file at `path`, or "<missing>" when there is none.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// Marks root/`name` as a Mac sub-folder with a marker holding `marker`.
inline void markMac(const std::filesystem::path& root, const std::string& name,
                    std::string_view marker = R"({"id": "x", "name": "x"})") {
    writeFile(root / name / ".quorl-mac", marker);
}

/// The entry names of a folder, sorted; empty when it does not exist.
inline std::set<std::string> entryNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// Store services with the given file system and cloud drive.
inline Store::Services services(const FileSystem& files, const CloudDrive& cloud = CloudDrive::real()) {
    Store::Services result;
    result.files = &files;
    result.cloud = &cloud;
    return result;
}

/// Store services with the real file system and the given cloud drive.
inline Store::Services withCloud(const CloudDrive& cloud) {
    return services(FileSystem::real(), cloud);
}

}  // namespace quorl::test
