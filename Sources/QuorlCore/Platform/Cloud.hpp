#pragma once
// iCloud Drive as the library sees it: a file not yet downloaded shows in its
// folder only as a placeholder named "." + name + ".icloud", and a download
// of it can be requested.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorl {

class CloudDrive {
public:
    virtual ~CloudDrive() = default;

    /// The platform's cloud drive. On Linux there is none, so its requests do nothing.
    static const CloudDrive& real();

    /// Asks the cloud drive to start downloading the file at `path` (whose
    /// placeholder is in the same folder). Returns at once, without waiting
    /// for the download. Throws `FileError` when the request is refused.
    virtual void startDownloading(const std::filesystem::path& path) const;
};

namespace cloud {

/// The placeholder name of a file named `name`: "." + name + ".icloud".
std::string placeholderName(std::string_view name);

/// The placeholder of the file at `path`: the same folder, `placeholderName` of its name.
std::filesystem::path placeholderPath(const std::filesystem::path& path);

/// The name of the file an entry named `entry` stands for when it is a
/// placeholder (begins with "." and ends with ".icloud", with a name left
/// between them), else none. ".x.org.icloud" stands for "x.org".
std::optional<std::string> placeholderTarget(std::string_view entry);

/// True when an entry named `entry` is a placeholder.
inline bool isPlaceholder(std::string_view entry) {
    return placeholderTarget(entry).has_value();
}

}  // namespace cloud

}  // namespace quorl
