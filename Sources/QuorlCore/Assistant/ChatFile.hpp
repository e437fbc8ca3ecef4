#pragma once
// A conversation of the "Ask AI" window as a transcript: turns of the user
// and the assistant, each with its text and the data files read for it,
// written as a Markdown or Org document and read back from either.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

struct ChatFile {
    struct Turn {
        enum class Role { user, assistant };
        Role role = Role::user;
        /// The turn's text; several lines allowed.
        std::string text;
        /// The data-folder-relative paths of the files read for the turn.
        std::vector<std::string> read;
        bool operator==(const Turn&) const = default;
    };

    std::vector<Turn> turns;
    bool operator==(const ChatFile&) const = default;

    /// Raised by `requireWritable` for a read path that the transcript could
    /// not hold: through a line break it would read back as lines of its
    /// own, even as a turn; trimmed, or as no path at all.
    class UnwritablePath : public std::invalid_argument {
    public:
        UnwritablePath(std::size_t turn, std::string path);
        /// The index of the turn in `turns`.
        std::size_t turn() const noexcept { return turn_; }
        /// The path refused.
        const std::string& path() const noexcept { return path_; }

    private:
        std::size_t turn_;
        std::string path_;
    };

    /// True when `path` may stand in a read marker: not empty, UTF-8,
    /// without a control character (a line break, a tab, ...), and neither
    /// beginning nor ending with a blank or a line break. Every path the
    /// assistant's tools report is one. A "," is written as it stands (a
    /// Mac's name may hold one) and so reads back as two paths: the marker
    /// has no way to tell it from the separator.
    static bool isWritablePath(std::string_view path);

    /// Throws `UnwritablePath` for the first read path, in turn order, that
    /// breaks `isWritablePath`; does nothing otherwise. Every other field
    /// of a turn is always written so that it reads back: text lines that
    /// could be taken for a heading or a marker are escaped.
    void requireWritable() const;

    /// The whole file: the title "Ask AI", then per turn an empty line, the
    /// heading "You" or "Answer", the read marker when the turn read files,
    /// and the text's lines, each that could be taken for a heading or a
    /// marker escaped with a leading ",". Line ends are "\n". Read paths are
    /// written as they stand: `requireWritable` tells first whether they can be.
    std::string text(FileFormat format) const;

    /// Reads a transcript of either format, with "\n" or "\r\n" line ends.
    /// Text before the first heading is ignored. Never fails.
    static ChatFile fromText(std::string_view text);
};

/// "user" or "assistant".
std::string_view rawValue(ChatFile::Turn::Role role);

template <>
std::optional<ChatFile::Turn::Role> fromRawValue<ChatFile::Turn::Role>(std::string_view word);

}  // namespace quorl
