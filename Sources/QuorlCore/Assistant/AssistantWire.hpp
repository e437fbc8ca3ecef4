#pragma once
// What the host application needs to talk to a model provider: the provider
// list and model lists, request bodies and headers of the Messages API and of
// chat-completion servers, and the reading of their replies and tool-call
// arguments. Everything here builds or reads JSON values; nothing sends.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

namespace AssistantWire {

/// Who answers: the platform's own model (served by the host alone), the
/// Messages API, or a chat-completion server (OpenAI or one on this Mac).
enum class Provider { apple, claude, openai, local };

inline constexpr std::array<Provider, 4> allProviders{Provider::apple, Provider::claude, Provider::openai,
                                                      Provider::local};

/// "apple", "claude", "openai" or "local".
std::string_view rawValue(Provider provider);

/// A model offered for the Messages API.
struct ClaudeModel {
    std::string_view id;
    std::string_view name;
    bool operator==(const ClaudeModel&) const = default;
};

inline constexpr std::array<ClaudeModel, 3> claudeModels{{
    {"claude-opus-5", "Claude Opus 5"},
    {"claude-sonnet-5", "Claude Sonnet 5"},
    {"claude-haiku-4-5", "Claude Haiku 4.5"},
}};

inline constexpr std::string_view anthropicVersion = "2023-06-01";
inline constexpr std::string_view fallbackBeta = "server-side-fallback-2026-07-01";
/// The answer-length limit of every Messages-API body.
inline constexpr std::int64_t maxAnswerTokens = 4000;
/// The most model requests of one question's tool loop.
inline constexpr std::int64_t maxSteps = 8;

/// The base address of OpenAI's API.
inline constexpr std::string_view openaiURL = "https://api.openai.com/v1";
/// The base addresses of model servers on this Mac, on the loopback address.
inline constexpr std::array<std::string_view, 3> localAddresses{
    "http://127.0.0.1:11434/v1", "http://127.0.0.1:1234/v1", "http://127.0.0.1:8080/v1"};

/// A Messages-API reply as read: its content blocks and its stop reason.
struct ClaudeReply {
    std::vector<json::Value> content;
    std::optional<std::string> stop;
    bool operator==(const ClaudeReply&) const = default;

    /// The blocks whose "type" is "tool_use", in order, as sent.
    std::vector<json::Value> toolUses() const;
    /// The texts of the "text" blocks joined by an empty line; empty without one.
    std::string text() const;
};

/// The parameters of a tool as a JSON Schema "properties" object: every
/// parameter a string with its description.
json::Value properties(const AssistantTools::Spec& spec);

/// The Messages-API request body: model, max_tokens, the system prompt as one
/// cached text block, the tools (each with a closed input schema), the
/// messages unchanged, and "output_config" and "fallbacks" only when asked.
json::Value claudeBody(std::string_view model, std::string_view system,
                       const std::vector<AssistantTools::Spec>& tools,
                       const std::vector<json::Value>& messages, bool effort, bool fallbacks);

/// Raised for a header value that holds a control character a header cannot
/// hold: NUL, CR, LF, any other below U+0020 except the tab, or DEL. Its
/// message names the header, never the value.
class BadHeaderValue : public std::invalid_argument {
public:
    explicit BadHeaderValue(std::string header);
    /// The name of the header whose value was refused ("x-api-key").
    const std::string& header() const noexcept { return header_; }

private:
    std::string header_;
};

/// The Messages-API headers: the key, the API version and, with `fallbacks`,
/// the beta that allows the body's "fallbacks". The key appears nowhere else.
/// Spaces, tabs, CR and LF around `key` are trimmed off first. Throws
/// `BadHeaderValue` for a key that still holds a control character, which
/// could end the header and add others.
std::map<std::string, std::string> claudeHeaders(std::string_view key, bool fallbacks);

/// True unless the model id contains "haiku".
bool takesEffort(std::string_view model);
/// True for the models that take server-side fallbacks.
bool usesFallbacks(std::string_view model);

/// Reads a reply of any shape: "content" when it is a list of objects (else
/// empty), "stop_reason" when it is a string. Never fails.
ClaudeReply claudeReply(const json::Value& reply);

/// The assistant message to append to the conversation: the reply's content
/// unchanged; none when it has none.
std::optional<json::Value> claudeTurn(const ClaudeReply& reply);

/// The chat-completion request body: the model id trimmed of blanks and
/// tabs, the messages unchanged, and the tools as function schemas.
json::Value chatBody(std::string_view model, const std::vector<AssistantTools::Spec>& tools,
                     const std::vector<json::Value>& messages);

/// A tool call's arguments (the JSON text of a chat completion or the object
/// of a Messages-API tool use) as the text map the tools take: strings
/// unchanged, booleans "1" or "0", whole numbers without a fraction, other
/// numbers in their shortest form, null, lists and objects as their JSON
/// text. No value, or anything but an object, gives the empty map. Never fails.
AssistantTools::Arguments arguments(const std::optional<json::Value>& value);

/// The ids of the chat models in a provider's model list, newest first.
std::vector<std::string> openaiChatModels(const std::vector<json::Value>& models);

/// `texts` without repeats, first occurrences kept in order.
std::vector<std::string> unique(const std::vector<std::string>& texts);

/// One earlier turn of a chat.
struct HistoryTurn {
    bool user = false;
    std::string text;
    bool operator==(const HistoryTurn&) const = default;
};

/// The turns as chat messages, turns blank after trimming left out.
std::vector<json::Value> history(const std::vector<HistoryTurn>& turns);

/// The word key of the message for an HTTP failure status, or none.
std::optional<std::string_view> problemKey(std::int64_t status);

}  // namespace AssistantWire

template <>
std::optional<AssistantWire::Provider> fromRawValue<AssistantWire::Provider>(std::string_view word);

}  // namespace quorl
