#include "QuorlCore/Assistant/AssistantBudget.hpp"

#include <limits>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {
namespace {

// The count `key` of a reply's "usage" object: 0 when there is no such
// object, or the count is missing, not an integer or negative.
std::int64_t usage(const json::Value& reply, std::string_view key) {
    if (!reply.is_object()) return 0;
    const auto* counts = json::member(reply, "usage");
    if (counts == nullptr || !counts->is_object()) return 0;
    const auto* value = json::member(*counts, key);
    if (value == nullptr) return 0;
    if (value->is_number_unsigned()) {
        const auto raw = value->get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(raw);
    }
    if (value->is_number_integer()) return std::max<std::int64_t>(value->get<std::int64_t>(), 0);
    return 0;
}

}  // namespace

void AssistantBudget::addClaude(const json::Value& reply) {
    std::int64_t added =
        addSaturating(usage(reply, "input_tokens"), usage(reply, "cache_creation_input_tokens"));
    added = addSaturating(added, usage(reply, "cache_read_input_tokens") / 10);
    input = addSaturating(input, added);
    output = addSaturating(output, usage(reply, "output_tokens"));
}

void AssistantBudget::addChat(const json::Value& reply) {
    input = addSaturating(input, usage(reply, "prompt_tokens"));
    output = addSaturating(output, usage(reply, "completion_tokens"));
}

bool AssistantBudget::spent() const {
    return paid && (input >= inputTokens || output >= outputTokens);
}

}  // namespace quorl
