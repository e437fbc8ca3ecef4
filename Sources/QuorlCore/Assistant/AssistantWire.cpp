#include "QuorlCore/Assistant/AssistantWire.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace AssistantWire {
namespace {

json::Value toolSchema(const AssistantTools::Spec& spec) {
    json::Value schema = json::Value::object();
    schema["type"] = "object";
    schema["properties"] = properties(spec);
    schema["required"] = spec.required;
    return schema;
}

// A JSON number as the text a tool takes.
std::string numberText(const json::Value& value) {
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    const double number = value.get<double>();
    // Whole numbers that a double holds exactly are written without a fraction.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= 9007199254740992.0)
        return std::to_string(static_cast<std::int64_t>(number));
    return json::write(value);
}

std::string argumentText(const json::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    try {
        if (value.is_number()) return numberText(value);
        return json::write(value);
    } catch (const json::WriteError&) {
        return {};  // a NaN, an infinity or a string that is not UTF-8
    }
}

// A whole number of a reply as a 64-bit integer, saturating; none for any
// other value.
std::optional<std::int64_t> integer(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto raw = value->get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(raw);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    return std::nullopt;
}

bool startsWithNumberedO(std::string_view id) {
    if (id.size() < 2 || id.front() != 'o') return false;
    const auto points = text::codePoints(id.substr(1, 4));  // a code point takes at most four bytes
    return !points.empty() && text::hasNumericValue(points.front());
}

}  // namespace

std::string_view rawValue(Provider provider) {
    switch (provider) {
        case Provider::apple:
            return "apple";
        case Provider::claude:
            return "claude";
        case Provider::openai:
            return "openai";
        case Provider::local:
            return "local";
    }
    return "apple";
}

std::vector<json::Value> ClaudeReply::toolUses() const {
    std::vector<json::Value> uses;
    for (const auto& block : content) {
        const auto* type = json::member(block, "type");
        if (type != nullptr && type->is_string() && *type == "tool_use") uses.push_back(block);
    }
    return uses;
}

std::string ClaudeReply::text() const {
    std::string joined;
    bool first = true;
    for (const auto& block : content) {
        const auto* type = json::member(block, "type");
        const auto* text = json::member(block, "text");
        if (type == nullptr || !type->is_string() || *type != "text" || text == nullptr || !text->is_string())
            continue;
        if (!first) joined += "\n\n";
        joined += text->get_ref<const std::string&>();
        first = false;
    }
    return joined;
}

json::Value properties(const AssistantTools::Spec& spec) {
    json::Value all = json::Value::object();
    for (const auto& [name, description] : spec.properties)
        all[name] = {{"type", "string"}, {"description", description}};
    return all;
}

json::Value claudeBody(std::string_view model, std::string_view system,
                       const std::vector<AssistantTools::Spec>& tools,
                       const std::vector<json::Value>& messages, bool effort, bool fallbacks) {
    json::Value body = json::Value::object();
    body["model"] = std::string(model);
    body["max_tokens"] = maxAnswerTokens;
    json::Value block = json::Value::object();
    block["type"] = "text";
    block["text"] = std::string(system);
    block["cache_control"] = {{"type", "ephemeral"}};
    body["system"] = json::Value::array({block});
    json::Value list = json::Value::array();
    for (const auto& spec : tools) {
        json::Value schema = toolSchema(spec);
        schema["additionalProperties"] = false;
        list.push_back(
            {{"name", spec.name}, {"description", spec.description}, {"input_schema", std::move(schema)}});
    }
    body["tools"] = std::move(list);
    body["messages"] = messages;
    if (effort) body["output_config"] = {{"effort", "medium"}};
    if (fallbacks) body["fallbacks"] = "default";
    return body;
}

BadHeaderValue::BadHeaderValue(std::string header)
    : std::invalid_argument("The value of the header " + header + " holds a control character."),
      header_(std::move(header)) {}

std::map<std::string, std::string> claudeHeaders(std::string_view key, bool fallbacks) {
    // A key is often pasted with the line break or blanks that came with it.
    constexpr std::string_view around = " \t\r\n";
    const std::size_t first = key.find_first_not_of(around);
    const std::string_view value = first == std::string_view::npos
                                       ? std::string_view()
                                       : key.substr(first, key.find_last_not_of(around) + 1 - first);
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
    if (control) throw BadHeaderValue("x-api-key");
    std::map<std::string, std::string> headers{{"x-api-key", std::string(value)},
                                               {"anthropic-version", std::string(anthropicVersion)}};
    if (fallbacks) headers.emplace("anthropic-beta", std::string(fallbackBeta));
    return headers;
}

bool takesEffort(std::string_view model) {
    return model.find("haiku") == std::string_view::npos;
}

bool usesFallbacks(std::string_view model) {
    return model == "claude-opus-5" || model == "claude-fable-5-1";
}

ClaudeReply claudeReply(const json::Value& reply) {
    ClaudeReply read;
    if (!reply.is_object()) return read;
    if (const auto* content = json::member(reply, "content"); content != nullptr && content->is_array()) {
        const bool allObjects = std::all_of(content->begin(), content->end(),
                                            [](const json::Value& block) { return block.is_object(); });
        if (allObjects) read.content.assign(content->begin(), content->end());
    }
    if (const auto* stop = json::member(reply, "stop_reason"); stop != nullptr && stop->is_string())
        read.stop = stop->get<std::string>();
    return read;
}

std::optional<json::Value> claudeTurn(const ClaudeReply& reply) {
    if (reply.content.empty()) return std::nullopt;
    json::Value turn = json::Value::object();
    turn["role"] = "assistant";
    turn["content"] = reply.content;
    return turn;
}

json::Value chatBody(std::string_view model, const std::vector<AssistantTools::Spec>& tools,
                     const std::vector<json::Value>& messages) {
    json::Value body = json::Value::object();
    body["model"] = std::string(text::trimmed(model));
    body["messages"] = messages;
    json::Value list = json::Value::array();
    for (const auto& spec : tools) {
        list.push_back(
            {{"type", "function"},
             {"function",
              {{"name", spec.name}, {"description", spec.description}, {"parameters", toolSchema(spec)}}}});
    }
    body["tools"] = std::move(list);
    return body;
}

AssistantTools::Arguments arguments(const std::optional<json::Value>& value) {
    AssistantTools::Arguments map;
    if (!value) return map;
    std::optional<json::Value> parsed;
    const json::Value* object = nullptr;
    if (value->is_string()) {
        parsed = json::tryParse(value->get_ref<const std::string&>());
        if (parsed && parsed->is_object()) object = &*parsed;
    } else if (value->is_object()) {
        object = &*value;
    }
    if (object == nullptr) return map;
    for (const auto& [key, item] : object->items()) map[key] = argumentText(item);
    return map;
}

std::vector<std::string> openaiChatModels(const std::vector<json::Value>& models) {
    static constexpr std::array<std::string_view, 10> excluded{
        "audio",     "realtime", "image",    "tts",        "transcribe",
        "embedding", "search",   "instruct", "moderation", "codex"};
    struct Candidate {
        std::string id;
        std::int64_t created = 0;
    };
    std::vector<Candidate> passing;
    for (const auto& model : models) {
        if (!model.is_object()) continue;
        const auto* idValue = json::member(model, "id");
        const std::string id =
            idValue != nullptr && idValue->is_string() ? idValue->get<std::string>() : std::string();
        if (!id.starts_with("gpt-") && !startsWithNumberedO(id)) continue;
        if (std::any_of(excluded.begin(), excluded.end(),
                        [&id](std::string_view word) { return id.find(word) != std::string::npos; }))
            continue;
        passing.push_back({id, integer(json::member(model, "created")).value_or(0)});
    }
    std::stable_sort(passing.begin(), passing.end(),
                     [](const Candidate& a, const Candidate& b) { return a.created > b.created; });
    std::vector<std::string> ids;
    ids.reserve(passing.size());
    for (auto& candidate : passing) ids.push_back(std::move(candidate.id));
    return ids;
}

std::vector<std::string> unique(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    std::set<std::string, std::less<>> seen;
    for (const auto& text : texts)
        if (seen.insert(text).second) kept.push_back(text);
    return kept;
}

std::vector<json::Value> history(const std::vector<HistoryTurn>& turns) {
    std::vector<json::Value> messages;
    for (const auto& turn : turns) {
        if (text::trimmedWithLineBreaks(turn.text).empty()) continue;
        messages.push_back({{"role", turn.user ? "user" : "assistant"}, {"content", turn.text}});
    }
    return messages;
}

std::optional<std::string_view> problemKey(std::int64_t status) {
    if (status == 401 || status == 403) return "ai.error.key";
    if (status == 429) return "ai.error.rate";
    if (status >= 500 && status <= 599) return "ai.error.busy";
    return std::nullopt;
}

}  // namespace AssistantWire

template <>
std::optional<AssistantWire::Provider> fromRawValue<AssistantWire::Provider>(std::string_view word) {
    for (auto provider : AssistantWire::allProviders)
        if (AssistantWire::rawValue(provider) == word) return provider;
    return std::nullopt;
}

}  // namespace quorl
