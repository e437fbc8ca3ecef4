#include "QuorlCore/Assistant/AssistantWire.hpp"

#include <gtest/gtest.h>

#include "Support/Golden.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

using json::Value;
namespace Wire = AssistantWire;

constexpr std::string_view fakeKey = "sk-fake-key-0000-for-tests-only";

std::vector<AssistantTools::Spec> toolSpecs() {
    test::TempFolder folder;
    return AssistantTools(folder.path(), {}, Store(folder.path(), FileFormat::org), Day{2026, 9, 20}, {})
        .specs();
}

std::string pretty(const Value& value) {
    json::WriteOptions options;
    options.pretty = true;
    options.finalNewline = true;
    return json::write(value, options);
}

TEST(AssistantWireTest, ProvidersAndModels) {
    EXPECT_EQ(fromRawValue<Wire::Provider>("claude"), Wire::Provider::claude);
    EXPECT_EQ(fromRawValue<Wire::Provider>("Claude"), std::nullopt);
    for (auto provider : Wire::allProviders)
        EXPECT_EQ(fromRawValue<Wire::Provider>(Wire::rawValue(provider)), provider);
    EXPECT_EQ(Wire::rawValue(Wire::Provider::local), "local");

    struct Case {
        std::string_view model;
        bool effort;
        bool fallbacks;
    };
    for (const Case& c : {Case{"claude-haiku-4-5", false, false}, Case{"claude-opus-5", true, true},
                          Case{"claude-sonnet-5", true, false}, Case{"claude-fable-5-1", true, true},
                          Case{"Claude-Opus-5", true, false}}) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Wire::takesEffort(c.model), c.effort);
        EXPECT_EQ(Wire::usesFallbacks(c.model), c.fallbacks);
    }
    EXPECT_EQ(Wire::claudeModels[2].name, "Claude Haiku 4.5");
    EXPECT_EQ(Wire::openaiURL, "https://api.openai.com/v1");
    EXPECT_EQ(Wire::localAddresses[0], "http://127.0.0.1:11434/v1");
}

TEST(AssistantWireTest, MessagesApiBodyGolden) {
    const std::vector<Value> messages{{{"role", "user"}, {"content", "How much did I type today?"}}};
    const Value body =
        Wire::claudeBody("claude-opus-5", "The system prompt.", toolSpecs(), messages, true, true);
    test::expectGolden(pretty(body), "QuorlCore/Assistant/Golden/claude-body.json");
    EXPECT_TRUE(body["max_tokens"].is_number_integer());
    EXPECT_EQ(body["tools"][0]["input_schema"]["additionalProperties"], false);

    const Value plain = Wire::claudeBody("claude-haiku-4-5", "s", {}, {}, false, false);
    std::vector<std::string> keys;
    for (const auto& [key, value] : plain.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"max_tokens", "messages", "model", "system", "tools"}));
    EXPECT_EQ(plain["tools"], Value::array());
}

TEST(AssistantWireTest, HeadersHoldTheKeyAndNothingElseDoes) {
    using Headers = std::map<std::string, std::string>;
    EXPECT_EQ(Wire::claudeHeaders(fakeKey, false),
              (Headers{{"x-api-key", std::string(fakeKey)}, {"anthropic-version", "2023-06-01"}}));
    EXPECT_EQ(Wire::claudeHeaders(fakeKey, true),
              (Headers{{"x-api-key", std::string(fakeKey)},
                       {"anthropic-version", "2023-06-01"},
                       {"anthropic-beta", "server-side-fallback-2026-07-01"}}));
    const std::vector<Value> messages{{{"role", "user"}, {"content", "hi"}}};
    for (const auto& body : {Wire::claudeBody("claude-opus-5", "s", toolSpecs(), messages, true, true),
                             Wire::chatBody("gpt-5", toolSpecs(), messages)}) {
        EXPECT_EQ(json::write(body).find(fakeKey), std::string::npos);
    }
}

TEST(AssistantWireTest, AKeyWithAControlCharacterIsRefusedWithoutShowingIt) {
    using namespace std::string_literals;
    for (const std::string& key :
         {"sk-ant-KEY123\r\nX-Injected: 1"s, "\nsk-ant-\nKEY123\n"s, "sk-ant-\0KEY123"s, "sk-ant-\x01KEY123"s,
          "sk-ant-KEY123\x7F"s, "sk-ant-KEY123\v\n"s}) {
        SCOPED_TRACE(json::write(Value(key)));
        test::expectThrows<Wire::BadHeaderValue>([&] { (void)Wire::claudeHeaders(key, false); },
                                                 [](const Wire::BadHeaderValue& error) {
                                                     EXPECT_EQ(error.header(), "x-api-key");
                                                     EXPECT_EQ(std::string(error.what()).find("KEY123"),
                                                               std::string::npos);
                                                 });
    }
    EXPECT_EQ(Wire::claudeHeaders("sk-ant-\tKEY-é", false).at("x-api-key"), "sk-ant-\tKEY-é");
}

TEST(AssistantWireTest, APastedKeyLosesTheBlanksAndLineBreaksAroundIt) {
    struct Case {
        const char* pasted;
        const char* sent;
    };
    const Case cases[] = {
        {"sk-ant-KEY123\n", "sk-ant-KEY123"},
        {"sk-ant-KEY123\r\n", "sk-ant-KEY123"},
        {" \t sk-ant-KEY123 \t\r\n\n", "sk-ant-KEY123"},
        {"\r\nsk-ant-\tKEY 123\n", "sk-ant-\tKEY 123"},
        {" \r\n\t", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::write(Value(c.pasted)));
        EXPECT_EQ(Wire::claudeHeaders(c.pasted, true).at("x-api-key"), c.sent);
    }
}

TEST(AssistantWireTest, ChatCompletionBodyGolden) {
    const std::vector<Value> messages{{{"role", "system"}, {"content", "The system prompt."}},
                                      {{"role", "user"}, {"content", "Hello"}}};
    const Value body = Wire::chatBody(" \tgpt-5\t ", toolSpecs(), messages);
    test::expectGolden(pretty(body), "QuorlCore/Assistant/Golden/chat-body.json");
    EXPECT_EQ(body["model"], "gpt-5");
    EXPECT_EQ(Wire::chatBody("m\n", {}, {})["model"], "m\n");
    EXPECT_EQ(Wire::chatBody("m", {}, {})["tools"], Value::array());
}

TEST(AssistantWireTest, ClaudeReplies) {
    const Value reply = json::parse(R"({"content": [
        {"type": "text", "text": "First."},
        {"type": "tool_use", "id": "t1", "name": "summary", "input": {"from": "2026-09-14"}},
        {"type": "text", "text": "Second."},
        {"type": "text"},
        {"type": "thinking", "text": "hidden"}
    ], "stop_reason": "tool_use"})");
    const auto read = Wire::claudeReply(reply);
    EXPECT_EQ(read.text(), "First.\n\nSecond.");
    ASSERT_EQ(read.toolUses().size(), 1u);
    EXPECT_EQ(read.toolUses()[0]["id"], "t1");
    EXPECT_EQ(read.stop, "tool_use");
    const auto turn = Wire::claudeTurn(read);
    ASSERT_TRUE(turn);
    EXPECT_EQ((*turn)["role"], "assistant");
    EXPECT_EQ((*turn)["content"], reply["content"]);

    for (const char* odd :
         {R"({"stop_reason": 3})", R"({"content": "text"})", R"({"content": [1, {"type": "text"}]})",
          R"([1, 2])", R"(null)", R"({"content": {"type": "text", "text": "x"}})"}) {
        SCOPED_TRACE(odd);
        const auto empty = Wire::claudeReply(json::parse(odd));
        EXPECT_EQ(empty, Wire::ClaudeReply{});
        EXPECT_EQ(empty.text(), "");
        EXPECT_FALSE(Wire::claudeTurn(empty));
    }
}

TEST(AssistantWireTest, ToolCallArguments) {
    using Map = AssistantTools::Arguments;
    EXPECT_EQ(Wire::arguments(Value(R"({"folder": "days"})")), (Map{{"folder", "days"}}));
    EXPECT_EQ(Wire::arguments(json::parse(R"({"limit": 3})")), (Map{{"limit", "3"}}));
    EXPECT_EQ(
        Wire::arguments(json::parse(
            R"({"a": 2.5, "b": 3.0, "c": true, "d": false, "e": -0.0, "f": 1e300, "g": 0.1, "h": 18446744073709551615,
                      "i": null, "j": [1, "x"], "k": {"y": 1}, "l": -7})")),
        (Map{{"a", "2.5"},
             {"b", "3"},
             {"c", "1"},
             {"d", "0"},
             {"e", "0"},
             {"f", "1e+300"},
             {"g", "0.1"},
             {"h", "18446744073709551615"},
             {"i", "null"},
             {"j", "[1,\"x\"]"},
             {"k", "{\"y\":1}"},
             {"l", "-7"}}));
    EXPECT_EQ(Wire::arguments(json::parse("[1]")), Map{});
    EXPECT_EQ(Wire::arguments(Value("not json")), Map{});
    EXPECT_EQ(Wire::arguments(Value("[1]")), Map{});
    EXPECT_EQ(Wire::arguments(Value(3)), Map{});
    EXPECT_EQ(Wire::arguments(std::nullopt), Map{});
}

TEST(AssistantWireTest, ChatModels) {
    const auto models = json::parse(R"([
        {"id": "gpt-a", "created": 5}, {"id": "o9-b", "created": 7}, {"id": "ox-c", "created": 9}, {"id": "o"},
        {"id": "gpt-a-audio", "created": 9}, {"id": "gpt-a-search-b"}, {"id": "gpt-b-codex"}, {"id": "gpt-tts-a"},
        {"id": "embed-a"}, {"id": "gpt-none"}, {"id": "gpt-same-1", "created": 5}, {"id": "o\u0663-arabic", "created": 1.5}, {"id": "o\u4e00-ideograph"},
        {"id": 7}, {"created": 99}, "text", {"id": "gpt-big", "created": 18446744073709551615}
    ])");
    EXPECT_EQ(Wire::openaiChatModels(std::vector<Value>(models.begin(), models.end())),
              (std::vector<std::string>{"gpt-big", "o9-b", "gpt-a", "gpt-same-1", "gpt-none",
                                        "o\u0663-arabic", "o\u4e00-ideograph"}));
    EXPECT_EQ(Wire::unique({"b", "a", "b", "c"}), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(AssistantWireTest, HistoryAndProblems) {
    EXPECT_EQ(Wire::history({{true, " \n\t"}, {true, "  hi  "}, {false, "answer"}}),
              (std::vector<Value>{{{"role", "user"}, {"content", "  hi  "}},
                                  {{"role", "assistant"}, {"content", "answer"}}}));
    struct Case {
        std::int64_t status;
        std::optional<std::string_view> key;
    };
    for (const Case& c : {Case{401, "ai.error.key"}, Case{403, "ai.error.key"}, Case{429, "ai.error.rate"},
                          Case{500, "ai.error.busy"}, Case{599, "ai.error.busy"}, Case{404, std::nullopt},
                          Case{499, std::nullopt}, Case{600, std::nullopt}, Case{200, std::nullopt}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(Wire::problemKey(c.status), c.key);
    }
}

}  // namespace
}  // namespace quorl
