#pragma once
// What the feedback form sends to the maker's feedback service and what its
// answer means: the JSON body, bug-report metadata, the log excerpt, the
// body's bytes, the HMAC-SHA256 request signature and the outcome of an
// HTTP answer. Sending, the address and the signing key are the caller's.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"

namespace quorl::Feedback {

/// The product's short name for the feedback request.
inline constexpr std::string_view slug = "dorvane";
/// The least number of characters of a feedback text (the check is the caller's).
inline constexpr std::int64_t minimumCharacters = 25;
/// The most log lines in an excerpt.
inline constexpr std::size_t logLines = 50;
/// The most UTF-8 bytes in an excerpt.
inline constexpr std::size_t logBytes = 6144;

/// The result of one sending.
struct Outcome {
    enum class Case { pause, noAnswer, refused, sent };
    Case value = Case::sent;
    /// Minutes to wait, for `pause` when the service said.
    std::optional<std::int64_t> minutes;
    /// The HTTP status, for `noAnswer` and `refused`.
    std::int64_t status = 0;
    /// The service's message, for `refused` when it gave one.
    std::optional<std::string> message;

    bool operator==(const Outcome&) const = default;

    static Outcome pause(std::optional<std::int64_t> minutes) { return {Case::pause, minutes, 0, {}}; }
    static Outcome noAnswer(std::int64_t status) { return {Case::noAnswer, {}, status, {}}; }
    static Outcome refused(std::int64_t status, std::optional<std::string> message) {
        return {Case::refused, {}, status, std::move(message)};
    }
    static Outcome sent() { return {}; }
};

/// One log entry: its message and the entry as printed in the log.
struct LogEntry {
    std::string text;
    std::string line;
};

/// A window's size in points.
struct WindowSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// The feedback body: "body" (trimmed of white space and line breaks),
/// "meta", and "name" and "email" trimmed of white space other than line
/// breaks, each only when not empty.
json::Value payload(std::string_view body, std::string_view name, std::string_view email,
                    const std::map<std::string, std::string>& meta);

/// A bug report's metadata: "kind" "bug", "page", and "window" ("900x600") when a size is given.
std::map<std::string, std::string> bugMeta(std::string_view page,
                                           std::optional<WindowSize> window = std::nullopt);

/// The printed lines of the entries that are not watch-log lines, the last
/// 50, oldest dropped while more than one remains and they take more than
/// 6144 bytes joined with "\n"; a single longer line keeps its last 6144
/// bytes, each byte of a character cut at the start becoming U+FFFD, so the
/// text is always well-formed UTF-8 when the lines are.
std::string excerpt(const std::vector<LogEntry>& entries);

/// Compact JSON with sorted keys and "/" unescaped. Throws `json::WriteError`
/// for a value JSON cannot hold.
std::string encode(const json::Value& value);

/// HMAC-SHA256 under `key` of the decimal timestamp, "." and `body`, as 64
/// lower-case hexadecimal digits. The key is the caller's and is not kept.
std::string signature(std::string_view key, std::int64_t timestamp, std::string_view body);

/// The outcome of an HTTP answer (`status` 0 for none): 2xx sent; 429 a pause
/// of the wait in whole minutes rounded up, at least 1 (none without a wait);
/// 0 and 500 or more no answer; anything else refused with the message.
Outcome outcome(std::int64_t status, std::optional<std::string> message,
                std::optional<std::int64_t> retryAfter);

}  // namespace quorl::Feedback
