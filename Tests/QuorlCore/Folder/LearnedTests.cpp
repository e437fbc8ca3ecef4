#include "QuorlCore/Folder/Learned.hpp"

#include <gtest/gtest.h>

#include <string>

#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Platform/Json.hpp"

namespace quorl {
namespace {

TEST(FolderConfigLearned, SetLearnedStoresTheFirstCharacterOnly) {
    FolderConfig config;
    EXPECT_TRUE(config.setLearned("!?", "k1", false, "b", "l"));
    EXPECT_EQ(config.learned, (std::map<std::string, LearnedKeys>{{"b@l", {{"!", {"k1", false}}}}}));
    EXPECT_FALSE(config.setLearned("!", "k1", false, "b", "l"));  // nothing new
    EXPECT_TRUE(config.setLearned("!", "k1", true, "b", "l"));    // only the shift changed
    EXPECT_EQ(config.learnedKeys("b", "l").at("!"), (LearnedKey{"k1", true}));
    // A character of several code points is kept whole.
    EXPECT_TRUE(config.setLearned("\u00b4\u0301x", "k2", false, "b", "l"));
    EXPECT_EQ(config.learnedKeys("b", "l").count("\u00b4\u0301"), 1u);
}

TEST(FolderConfigLearned, RefusedInputChangesNothing) {
    struct Case {
        std::string label;
        std::string text;
        std::string key;
    };
    const Case cases[] = {
        {"empty text", "", "k"},     {"empty key", "!", ""},
        {"letter", "a", "k"},        {"letter outside ASCII", "\u00e9", "k"},
        {"letter first", "a!", "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FolderConfig config;
        EXPECT_FALSE(config.setLearned(c.text, c.key, false, "b", "l"));
        EXPECT_EQ(config, FolderConfig());
    }
    FolderConfig config;
    EXPECT_TRUE(config.setLearned("1", "k", false, "b", "l"));  // a digit is no letter
}

TEST(FolderConfigLearned, CountAndForgetStayOnTheirBoard) {
    FolderConfig config;
    config.learned = {
        {"b", {{"!", {"k", false}}}},    {"b@l1", {{"!", {"k", false}}, {"?", {"k", true}}}},
        {"b@l2", {{"#", {"k", false}}}}, {"bx@l1", {{"!", {"k", false}}}},
        {"bx", {{"%", {"k", false}}}},
    };
    EXPECT_EQ(config.learnedCount("b"), 4u);
    EXPECT_EQ(config.learnedCount("bx"), 2u);
    EXPECT_EQ(config.learnedCount("c"), 0u);
    EXPECT_TRUE(config.learnedKeys("c", "l").empty());
    config.forgetLearned("b");
    EXPECT_EQ(config.learned, (std::map<std::string, LearnedKeys>{{"bx@l1", {{"!", {"k", false}}}},
                                                                  {"bx", {{"%", {"k", false}}}}}));
}

TEST(FolderConfigLabels, SetTrimCutAndRemove) {
    FolderConfig config;
    config.setLabel("  Esc \n", "k1", "b");
    config.setLabel("ninechars", "k2", "b");
    config.setLabel("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", "k3", "b");
    config.setLabel("\u3000\t", "k4", "b");  // nothing left: no label
    EXPECT_EQ(
        config.labels,
        (std::map<std::string, std::map<std::string, std::string>>{
            {"b", {{"k1", "Esc"}, {"k2", "ninech"}, {"k3", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"}}}}));
    config.setLabel(" ", "k1", "b");
    config.setLabel("", "k2", "b");
    config.setLabel("\r\n", "k3", "b");
    EXPECT_TRUE(config.labels.empty());  // the board's last label took its entry with it
    config.setLabel("", "k1", "c");
    EXPECT_TRUE(config.labels.empty());
}

TEST(FolderConfigLearned, MigrateDropsLettersAndMovesBoardOnlyIds) {
    FolderConfig config;
    config.learned = {{"b", {{"!", {"k1", false}}, {"a", {"k2", false}}}}};
    EXPECT_TRUE(config.migrateLearned("l"));
    EXPECT_EQ(config.learned, (std::map<std::string, LearnedKeys>{{"b@l", {{"!", {"k1", false}}}}}));
    EXPECT_FALSE(config.migrateLearned("l"));

    // The entry already under the migrated id wins.
    config.learned = {{"b", {{"!", {"old", false}}, {"?", {"k", true}}}}, {"b@l", {{"!", {"new", true}}}}};
    EXPECT_TRUE(config.migrateLearned("l"));
    EXPECT_EQ(config.learned,
              (std::map<std::string, LearnedKeys>{{"b@l", {{"!", {"new", true}}, {"?", {"k", true}}}}}));

    // An id left with only letters goes away; an id that was empty stays.
    config.learned = {{"c@l", {{"x", {"k", false}}}}, {"d@l", {}}};
    EXPECT_TRUE(config.migrateLearned("l"));
    EXPECT_EQ(config.learned, (std::map<std::string, LearnedKeys>{{"d@l", {}}}));
    EXPECT_FALSE(config.migrateLearned("l"));
}

Board board() {
    Board board;
    board.id = "b";
    auto make = [](std::string id, std::optional<std::uint16_t> code) {
        Board::Key key;
        key.id = std::move(id);
        key.keyCode = code;
        return key;
    };
    board.keys = {make("X", 10), make("Y", 20), make("Z", 30), make("Y", 40), make("nocode", std::nullopt)};
    return board;
}

TEST(Learned, LegendsMoveLearnedCharacters) {
    const Legends layout{{10, {"!", "1"}}, {20, {"2", "@"}}, {30, {"q", "Q"}}};
    struct Case {
        std::string label;
        LearnedKeys learned;
        Legends expected;
    };
    const Case cases[] = {
        {"mark moves without shift",
         {{"!", {"Y", false}}},
         {{10, {"", "1"}}, {20, {"!", "@"}}, {30, {"q", "Q"}}}},
        {"mark moves with shift",
         {{"!", {"Y", true}}},
         {{10, {"", "1"}}, {20, {"2", "!"}}, {30, {"q", "Q"}}}},
        {"onto a key without legends",
         {{"#", {"Z", true}}, {"$", {"X", false}}},
         {{10, {"$", "1"}}, {20, {"2", "@"}}, {30, {"q", "#"}}}},
        {"onto a code with no list", {{"%", {"nowhere", false}}}, layout},
        {"letters and keys off the board are left out",
         {{"q", {"X", false}}, {"&", {"nocode", false}}},
         layout},
        // Two characters on one key and shift state: the later one stays.
        {"later character wins",
         {{"#", {"Y", false}}, {"$", {"Y", false}}},
         {{10, {"!", "1"}}, {20, {"$", "@"}}, {30, {"q", "Q"}}}},
        // A repeated key id keeps its first key's code.
        {"first key of an id", {{"@", {"Y", false}}}, {{10, {"!", "1"}}, {20, {"@", "@"}}, {30, {"q", "Q"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Learned::legends(layout, c.learned, board()), c.expected);
    }
    const Legends sparse{{10, {"!"}}};
    EXPECT_EQ(Learned::legends(sparse, {{"#", {"Z", true}}}, board()),
              (Legends{{10, {"!"}}, {30, {"", "#"}}}));
    EXPECT_EQ(Learned::legends(layout, {{"!", {"Y", false}}}, Board()), layout);
}

TEST(Learned, ByCharacter) {
    LearnedKeys learned{
        {"!", {"X", false}},       {"?", {"Y", true}}, {"a", {"X", false}},
        {"#", {"missing", false}}, {"", {"X", false}}, {"\u00a7x", {"Z", false}},
    };
    EXPECT_EQ(Learned::byCharacter(learned, board()),
              (std::map<std::string, Learned::Placement>{
                  {"!", {10, false}}, {"?", {20, true}}, {"\u00a7", {30, false}}}));
}

TEST(LearnedKeyCoding, BothMembersRequired) {
    EXPECT_EQ(LearnedKey::fromJSON(json::parse(R"({"key": "k", "shift": true, "x": 1})")),
              (LearnedKey{"k", true}));
    EXPECT_EQ(json::write(LearnedKey{"k", false}.toJSON()), R"({"key":"k","shift":false})");
    EXPECT_THROW(LearnedKey::fromJSON(json::parse(R"({"shift": true})")), json::DecodingError);
    EXPECT_THROW(LearnedKey::fromJSON(json::parse(R"({"key": "k", "shift": null})")), json::DecodingError);
    EXPECT_THROW(LearnedKey::fromJSON(json::parse("[]")), json::DecodingError);
}

}  // namespace
}  // namespace quorl
