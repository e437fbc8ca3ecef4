// Reads arbitrary bytes as a provider's reply: as JSON when they parse, else
// as the text of a tool call's arguments. The reply readers, the argument
// map, the model-list filter and the token counts take any value without a
// crash; counts never go below zero.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Assistant/AssistantBudget.hpp"
#include "QuorlCore/Assistant/AssistantWire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace Wire = quorl::AssistantWire;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = quorl::json::tryParse(bytes);
    const quorl::json::Value value = parsed ? *parsed : quorl::json::Value(std::string(bytes));

    const auto reply = Wire::claudeReply(value);
    const auto uses = reply.toolUses();
    const std::string text = reply.text();
    const auto turn = Wire::claudeTurn(reply);
    if (turn.has_value() == reply.content.empty()) std::abort();
    for (const auto& use : uses) {
        if (const auto* input = quorl::json::member(use, "input")) (void)Wire::arguments(*input);
    }
    (void)Wire::arguments(value);
    (void)Wire::arguments(quorl::json::Value(std::string(bytes)));
    if (value.is_array())
        (void)Wire::openaiChatModels(std::vector<quorl::json::Value>(value.begin(), value.end()));

    quorl::AssistantBudget budget(true);
    for (int i = 0; i < 3; ++i) {
        budget.addClaude(value);
        budget.addChat(value);
    }
    if (budget.input < 0 || budget.output < 0) std::abort();
    return 0;
}
