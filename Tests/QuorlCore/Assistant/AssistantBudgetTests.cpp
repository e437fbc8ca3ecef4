#include "QuorlCore/Assistant/AssistantBudget.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace quorl {
namespace {

TEST(AssistantBudgetTest, Counts) {
    AssistantBudget budget(true);
    budget.addClaude(json::parse(R"({"usage": {"input_tokens": 1000, "cache_creation_input_tokens": 200,
                                    "cache_read_input_tokens": 5009, "output_tokens": 300}})"));
    EXPECT_EQ(budget.input, 1700);
    EXPECT_EQ(budget.output, 300);
    budget.addClaude(json::parse(R"({"id": "x"})"));
    budget.addClaude(json::parse(R"({"usage": [1]})"));
    budget.addClaude(json::parse(
        R"({"usage": {"input_tokens": "9", "output_tokens": 1.5, "cache_read_input_tokens": -50}})"));
    budget.addChat(json::parse("null"));
    EXPECT_EQ(budget.input, 1700);
    EXPECT_EQ(budget.output, 300);
    budget.addChat(json::parse(R"({"usage": {"prompt_tokens": 10, "completion_tokens": 2}})"));
    EXPECT_EQ(budget.input, 1710);
    EXPECT_EQ(budget.output, 302);

    AssistantBudget edge(true);
    edge.input = 149999;
    edge.output = 11999;
    EXPECT_FALSE(edge.spent());
    edge.addChat(json::parse(R"({"usage": {"prompt_tokens": 1}})"));
    EXPECT_TRUE(edge.spent());
    AssistantBudget unpaid(false);
    unpaid.addClaude(json::parse(
        R"({"usage": {"input_tokens": 18446744073709551615, "output_tokens": 9223372036854775807}})"));
    unpaid.addClaude(json::parse(R"({"usage": {"input_tokens": 9223372036854775807}})"));
    EXPECT_EQ(unpaid.input, INT64_MAX);
    EXPECT_EQ(unpaid.output, INT64_MAX);
    EXPECT_FALSE(unpaid.spent());
    EXPECT_TRUE(AssistantBudget::finalWord.starts_with("The question's budget is spent: answer now"));
}

}  // namespace
}  // namespace quorl
