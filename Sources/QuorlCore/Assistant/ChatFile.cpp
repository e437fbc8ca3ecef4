#include "QuorlCore/Assistant/ChatFile.hpp"

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

constexpr std::string_view orgMarker = ":READ: ";
constexpr std::string_view markdownOpen = "<!-- read: ";
constexpr std::string_view markdownClose = " -->";

// The lines of a text split at "\n", the carriage returns at a line's end
// dropped, so that "\r\n" is one line end and a line never ends in "\r"
// (which the next reading would take for part of its line end). An empty
// text is one empty line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines = text::split(text, '\n');
    for (auto& line : lines)
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return lines;
}

bool needsEscape(std::string_view line) {
    return line.starts_with("*") || line.starts_with("#") || line.starts_with(",") ||
           line.starts_with(":READ:") || line.starts_with("<!-- read:");
}

std::optional<ChatFile::Turn::Role> heading(std::string_view line) {
    std::string_view rest;
    if (line.starts_with("* ")) {
        rest = line.substr(2);
    } else if (line.starts_with("## ")) {
        rest = line.substr(3);
    } else {
        return std::nullopt;
    }
    if (rest == "You") return ChatFile::Turn::Role::user;
    if (rest == "Answer") return ChatFile::Turn::Role::assistant;
    return std::nullopt;
}

// The paths of a read marker, or none when the line is no marker. A
// Markdown marker too short to hold both its opening and its closing is no
// marker.
std::optional<std::vector<std::string>> marker(std::string_view line) {
    std::string_view rest;
    if (line.starts_with(orgMarker)) {
        rest = line.substr(orgMarker.size());
    } else if (line.starts_with(markdownOpen) && line.ends_with(markdownClose) &&
               line.size() >= markdownOpen.size() + markdownClose.size()) {
        rest = line.substr(markdownOpen.size(), line.size() - markdownOpen.size() - markdownClose.size());
    } else {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (auto piece : text::split(rest, ',')) {
        // Blanks, tabs and stray line-break characters around a path go.
        auto path = text::trimmedWithLineBreaks(piece);
        if (!path.empty()) paths.emplace_back(path);
    }
    return paths;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

ChatFile::UnwritablePath::UnwritablePath(std::size_t turn, std::string path)
    : std::invalid_argument("read path of turn " + std::to_string(turn + 1) +
                            " cannot be written in a transcript: \"" + path + "\""),
      turn_(turn),
      path_(std::move(path)) {}

bool ChatFile::isWritablePath(std::string_view path) {
    if (path.empty() || !text::isValidUTF8(path)) return false;
    // A marker's pieces are trimmed: what a trim takes would be lost.
    if (text::trimmedWithLineBreaks(path).size() != path.size()) return false;
    for (char32_t c : text::codePoints(path))
        if (isControl(c)) return false;
    return true;
}

void ChatFile::requireWritable() const {
    for (std::size_t i = 0; i < turns.size(); ++i) {
        for (const std::string& path : turns[i].read)
            if (!isWritablePath(path)) throw UnwritablePath(i, path);
    }
}

std::string_view rawValue(ChatFile::Turn::Role role) {
    return role == ChatFile::Turn::Role::user ? "user" : "assistant";
}

template <>
std::optional<ChatFile::Turn::Role> fromRawValue<ChatFile::Turn::Role>(std::string_view word) {
    if (word == "user") return ChatFile::Turn::Role::user;
    if (word == "assistant") return ChatFile::Turn::Role::assistant;
    return std::nullopt;
}

std::string ChatFile::text(FileFormat format) const {
    std::string out = format.titleLine("Ask AI");
    for (const auto& turn : turns) {
        out += "\n";
        out += format.heading(turn.role == Turn::Role::user ? "You" : "Answer");
        if (!turn.read.empty()) {
            if (format == FileFormat::org) {
                out += std::string(orgMarker) + text::joined(turn.read, ", ") + "\n";
            } else {
                out += std::string(markdownOpen) + text::joined(turn.read, ", ") +
                       std::string(markdownClose) + "\n";
            }
        }
        for (auto line : linesOf(turn.text)) {
            if (needsEscape(line)) out += ",";
            out += line;
            out += "\n";
        }
    }
    return out;
}

ChatFile ChatFile::fromText(std::string_view text) {
    ChatFile chat;
    std::vector<std::string_view> gathered;
    bool started = false;
    auto finish = [&] {
        if (!started) return;
        while (!gathered.empty() && gathered.back().empty()) gathered.pop_back();
        std::string joinedText;
        for (std::size_t i = 0; i < gathered.size(); ++i) {
            if (i > 0) joinedText += "\n";
            auto line = gathered[i];
            if (line.starts_with(",")) line.remove_prefix(1);
            joinedText += line;
        }
        chat.turns.back().text = std::move(joinedText);
        gathered.clear();
    };
    for (auto line : linesOf(text)) {
        if (auto role = heading(line)) {
            finish();
            chat.turns.push_back(Turn{*role, {}, {}});
            started = true;
            continue;
        }
        if (!started) continue;
        if (gathered.empty() && chat.turns.back().read.empty()) {
            if (auto paths = marker(line)) {
                chat.turns.back().read = std::move(*paths);
                continue;
            }
        }
        gathered.push_back(line);
    }
    finish();
    return chat;
}

}  // namespace quorl
