#include "QuorlCore/Services/Feedback.hpp"

#include <algorithm>
#include <deque>

#include "QuorlCore/Counting/EventWatch.hpp"
#include "QuorlCore/Platform/Digest.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl::Feedback {
namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

json::Value payload(std::string_view body, std::string_view name, std::string_view email,
                    const std::map<std::string, std::string>& meta) {
    json::Value object = json::Value::object();
    object["body"] = std::string(text::trimmedWithLineBreaks(body));
    object["meta"] = json::Value::object();
    for (const auto& [key, value] : meta) object["meta"][key] = value;
    if (auto trimmed = text::trimmed(name); !trimmed.empty()) object["name"] = std::string(trimmed);
    if (auto trimmed = text::trimmed(email); !trimmed.empty()) object["email"] = std::string(trimmed);
    return object;
}

std::map<std::string, std::string> bugMeta(std::string_view page, std::optional<WindowSize> window) {
    std::map<std::string, std::string> meta{{"kind", "bug"}, {"page", std::string(page)}};
    if (window) meta["window"] = std::to_string(window->width) + "x" + std::to_string(window->height);
    return meta;
}

std::string excerpt(const std::vector<LogEntry>& entries) {
    std::deque<std::string_view> lines;
    for (const LogEntry& entry : entries) {
        if (EventWatch::isWatchLine(entry.text)) continue;
        lines.push_back(entry.line);
        if (lines.size() > logLines) lines.pop_front();
    }
    if (lines.empty()) return {};
    std::size_t bytes = lines.size() - 1;
    for (std::string_view line : lines) bytes += line.size();
    while (lines.size() >= 2 && bytes > logBytes) {
        bytes -= lines.front().size() + 1;
        lines.pop_front();
    }
    std::string joined;
    joined.reserve(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined.push_back('\n');
        joined.append(lines[i]);
    }
    if (joined.size() <= logBytes) return joined;
    const std::string_view tail = std::string_view(joined).substr(joined.size() - logBytes);
    std::size_t stray = 0;
    while (stray < tail.size() && isContinuationByte(tail[stray])) ++stray;
    std::string result;
    result.reserve(tail.size() + stray * 2);
    for (std::size_t i = 0; i < stray; ++i) result += "\xEF\xBF\xBD";
    result.append(tail.substr(stray));
    return result;
}

std::string encode(const json::Value& value) {
    return json::write(value);
}

std::string signature(std::string_view key, std::int64_t timestamp, std::string_view body) {
    std::string message = std::to_string(timestamp);
    message.push_back('.');
    message.append(body);
    return digest::hex(digest::hmacSha256(key, message));
}

Outcome outcome(std::int64_t status, std::optional<std::string> message,
                std::optional<std::int64_t> retryAfter) {
    if (status >= 200 && status <= 299) return Outcome::sent();
    if (status == 429) {
        if (!retryAfter) return Outcome::pause(std::nullopt);
        const std::int64_t seconds = *retryAfter;
        // Whole minutes rounded up, without the overflow of (s + 59) / 60.
        const std::int64_t minutes = seconds <= 0 ? 1 : seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
        return Outcome::pause(std::max<std::int64_t>(minutes, 1));
    }
    if (status == 0 || status >= 500) return Outcome::noAnswer(status);
    return Outcome::refused(status, std::move(message));
}

}  // namespace quorl::Feedback
