#pragma once
// A folder that reads may not leave. Every path below it is opened one
// component at a time from a descriptor of the folder, never following a
// link by name (`FolderWalk`): a link is read and its target walked the same
// way, so a folder swapped for a link that leads out while a read is under
// way is never followed out. A link is followed only while its target stays
// inside: one that leaves the folder is refused even where it comes back in
// further on (`days -> ../data/real`, or an absolute target that names the
// folder by another spelling than its real one or the one given). Listings
// pass over links leading out and names no answer can carry; reads take
// regular files only, opened without blocking, and never more than a bound of
// bytes. The assistant's tools read through it, and keep bounds of their own
// on top: a file is read (to show or to search) up to its first 1 MiB
// (1,048,576 bytes); a read_file answer shows at most 12,000 characters and
// 48,000 bytes of it; a search answer holds at most 60 found lines, each cut
// at 800 bytes (with an ellipsis); a listing at most 120 names.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

class ContainedFolder {
public:
    /// The folder at `root`, its real location looked up and opened once,
    /// now. A root that does not exist yet holds nothing; one that cannot be
    /// resolved or opened contains nothing.
    explicit ContainedFolder(const std::filesystem::path& root);
    ~ContainedFolder();
    ContainedFolder(const ContainedFolder&) = delete;
    ContainedFolder& operator=(const ContainedFolder&) = delete;

    /// The real location of the folder; none when it could not be resolved.
    const std::optional<std::filesystem::path>& realRoot() const { return root_; }

    /// The real, standardised location of root/<components...>, every
    /// symbolic link on the way resolved within the folder; the part of the
    /// path that does not exist yet (or is a name no file system can hold) is
    /// appended as it is. None when a component is empty, "." or "..", a link
    /// cannot be read, more than `maxLinks` links are met, the location lies
    /// outside the folder (the folder itself included), or a link on the way
    /// leaves the folder, also when its target leads back in (see above).
    /// Never throws.
    std::optional<std::filesystem::path> resolve(const std::vector<std::string_view>& components) const;

    /// The names in the sub-folder root/<relative> when it lies inside the
    /// folder: names that are valid UTF-8 without control characters, a
    /// symbolic link only when it leads to an existing place inside the
    /// folder. A folder that cannot be listed, or lies outside, has no names.
    /// Never throws.
    std::vector<std::string> list(const std::vector<std::string_view>& relative) const;

    /// A file's text as far as it was read.
    struct Text {
        std::string bytes;
        /// False when the file holds more than the bytes read.
        bool complete = true;
    };

    /// The text of the regular file root/<components...> inside the folder:
    /// at most `limit` bytes of it (a code point cut at the end is left out).
    /// None when it is missing, lies outside, is not a regular file (a folder,
    /// FIFO or device is never read and never waited on), cannot be read or
    /// is not valid UTF-8 as far as it was read. Never throws.
    std::optional<Text> readText(const std::vector<std::string_view>& components, std::size_t limit) const;

    /// True for a name that is one plain path component: not empty, not
    /// beginning with ".", without "/", control characters or invalid UTF-8.
    static bool isPlainName(std::string_view name);

    /// The most symbolic links one path may pass through.
    static constexpr int maxLinks = 40;

private:
    enum class Goal { locate, directory, file };
    struct Reached;
    std::optional<Reached> walk(const std::vector<std::string_view>& components, Goal goal) const;

    std::optional<std::filesystem::path> root_;
    // The root's components, real and as given, by which an absolute link
    // target is known to lie inside.
    std::vector<std::vector<std::string>> rootSpellings_;
    int rootDescriptor_ = -1;
};

}  // namespace quorl
