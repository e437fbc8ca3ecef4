#pragma once
// A conversation of the "Ask AI" window as a transcript: turns of the user
// and the assistant, each with its text and the data files read for it,
// written as a Markdown or Org document and read back from either.

#include <optional>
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

    /// The whole file: the title "Ask AI", then per turn an empty line, the
    /// heading "You" or "Answer", the read marker when the turn read files,
    /// and the text's lines, each that could be taken for a heading or a
    /// marker escaped with a leading ",". Line ends are "\n".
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
