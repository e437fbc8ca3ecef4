#pragma once
// The tokens one question of the "Ask AI" window uses, over either wire, and
// whether its budget is spent.

#include <cstdint>
#include <string_view>

#include "QuorlCore/Platform/Json.hpp"

namespace quorl {

struct AssistantBudget {
    static constexpr std::int64_t inputTokens = 150000;
    static constexpr std::int64_t outputTokens = 12000;
    /// The instruction for the model once the budget is spent.
    static constexpr std::string_view finalWord =
        "The question's budget is spent: answer now from what you have read, in a few lines, and call no "
        "more "
        "tools. Say what you could not look at, and that a narrower question (a day, a week, a month) can.";

    std::int64_t input = 0;
    std::int64_t output = 0;
    /// Whether the question's tokens are paid for; only then can it be spent.
    bool paid = false;

    AssistantBudget() = default;
    explicit AssistantBudget(bool isPaid) : paid(isPaid) {}
    bool operator==(const AssistantBudget&) const = default;

    /// Adds the "usage" counts of a Messages-API reply: input, cache creation
    /// and a tenth of cache reads to `input`, output tokens to `output`.
    /// Counts that are missing, not integers or negative add nothing; sums
    /// saturate.
    void addClaude(const json::Value& reply);
    /// Adds the "usage" counts of a chat completion: prompt tokens to
    /// `input`, completion tokens to `output`, read as `addClaude` reads.
    void addChat(const json::Value& reply);
    /// True when paid and either count has reached its limit.
    bool spent() const;
};

}  // namespace quorl
