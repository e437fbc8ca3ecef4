#pragma once
// A folder that reads may not leave: paths below it resolved to their real
// locations and refused when those lie outside, listings that pass over
// links leading out and names no answer can carry, and reads of regular
// files only, opened without blocking. The assistant's tools read through it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

class ContainedFolder {
public:
    /// The folder at `root`, its real location looked up once, now. A root
    /// that cannot be resolved (a dangling link on its way) contains nothing.
    explicit ContainedFolder(const std::filesystem::path& root);

    /// The real location of the folder; none when it could not be resolved.
    const std::optional<std::filesystem::path>& realRoot() const { return root_; }

    /// The real, standardised location of root/<components...>, every
    /// symbolic link on the way resolved; the part of the path that does not
    /// exist yet is appended as it is. None when a component is empty, "."
    /// or "..", an existing link cannot be resolved, or the location lies
    /// outside the folder (the folder itself included). Never throws.
    std::optional<std::filesystem::path> resolve(const std::vector<std::string_view>& components) const;

    /// The names in the sub-folder root/<relative> when its real location
    /// lies inside the folder: names that are valid UTF-8 without control
    /// characters, a symbolic link only when it leads to an existing place
    /// inside the folder. A folder that cannot be listed, or lies outside,
    /// has no names. Never throws.
    std::vector<std::string> list(const std::vector<std::string_view>& relative) const;

    /// The whole file at `path` as UTF-8 text, or none when it is missing, is
    /// not a regular file (a folder, FIFO or device is never opened for
    /// reading and never waited on), is a symbolic link, cannot be read or is
    /// not valid UTF-8. Never throws.
    static std::optional<std::string> readRegularText(const std::filesystem::path& path);

    /// True for a name that is one plain path component: not empty, not
    /// beginning with ".", without "/", control characters or invalid UTF-8.
    static bool isPlainName(std::string_view name);

private:
    std::optional<std::filesystem::path> root_;
};

}  // namespace quorl
