#include "QuorlCore/Keyboard/Layout.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/KeyboardFixtures.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;

std::string withLegends(const std::string& legends) {
    return R"({"id": "l", "name": "L", "legends": )" + legends + "}";
}

TEST(LayoutCoding, WithoutBaseAndNotesWritesThreeKeys) {
    Layout layout;
    layout.id = "l";
    layout.name = "L";
    layout.legends = {{12, {"q", "Q"}}, {2, {"d"}}};
    EXPECT_EQ(json::write(layout.toJSON()), R"({"id":"l","legends":{"12":["q","Q"],"2":["d"]},"name":"L"})");
    Layout based = layout;
    based.base = "qwerty";
    based.notes = "from a/b";
    EXPECT_EQ(Layout::fromJSON(based.toJSON()), based);
}

TEST(LayoutCoding, ReadsLegendsAndOptionalFields) {
    Layout layout = Layout::decode(R"({"id": "l", "name": "L", "base": null, "notes": "n", "extra": 1,
        "legends": {"12": ["q", "Q"], "0": [], "1": ["a", "b", "c"]}})");
    EXPECT_FALSE(layout.base);
    EXPECT_EQ(layout.notes, "n");
    EXPECT_EQ(layout.legends, (Legends{{0, {}}, {1, {"a", "b", "c"}}, {12, {"q", "Q"}}}));
    EXPECT_EQ(Layout::fromJSON(layout.toJSON()), layout);

    EXPECT_TRUE(Layout::decode(withLegends("{}")).legends.empty());
}

TEST(LayoutCoding, LegendNamesAreDecimalKeyCodes) {
    struct Case {
        const char* name;
        std::optional<std::uint16_t> code;
    };
    const Case cases[] = {
        {"12", 12},
        {"+12", 12},
        {"012", 12},
        {"65535", 65535},
        {"-0", 0},
        {"0", 0},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"", std::nullopt},
        {"q", std::nullopt},
        {"1e2", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"++1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        const std::string text = withLegends(std::string(R"({")") + c.name + R"(": ["x"]})");
        if (c.code) {
            Layout layout = Layout::decode(text);
            EXPECT_EQ(layout.legends, (Legends{{*c.code, {"x"}}}));
            EXPECT_EQ(json::write(layout.toJSON()["legends"]),
                      "{\"" + std::to_string(*c.code) + "\":[\"x\"]}");
        } else {
            test::expectThrows<json::DecodingError>([&] { Layout::decode(text); },
                                                    [&](const json::DecodingError& error) {
                                                        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
                                                        EXPECT_EQ(error.path(), "legends");
                                                        EXPECT_EQ(std::string(error.what()),
                                                                  std::string(c.name) + " is not a key code");
                                                    });
        }
    }
}

TEST(LayoutCoding, WrongShapesFail) {
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {"no legends", R"({"id": "l", "name": "L"})", Kind::keyNotFound, "legends"},
        {"no name", R"({"id": "l", "legends": {}})", Kind::keyNotFound, "name"},
        {"id as number", R"({"id": 1, "name": "L", "legends": {}})", Kind::typeMismatch, "id"},
        {"base as number", R"({"id": "l", "name": "L", "base": 2, "legends": {}})", Kind::typeMismatch,
         "base"},
        {"legends as array", withLegends("[]"), Kind::typeMismatch, "legends"},
        {"list as text", withLegends(R"({"1": "a"})"), Kind::typeMismatch, "legends.1"},
        {"legend as number", withLegends(R"({"1": ["a", 2]})"), Kind::typeMismatch, "legends.1.1"},
        {"shape before names", withLegends(R"({"x": ["a"], "1": [3]})"), Kind::typeMismatch, "legends.1.0"},
        {"not an object", "[]", Kind::typeMismatch, ""},
        {"not JSON", "{", Kind::dataCorrupted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectDecodingError([](const std::string& text) { Layout::decode(text); }, c.text, c.kind,
                                  c.path);
    }
}

TEST(LayoutID, SafeIds) {
    struct Case {
        std::string id;
        bool safe;
    };
    const Case cases[] = {
        {"own-dvorak", true},
        {"my.layout", true},
        {"a_b-c.9", true},
        {"\u00e9t\u00e9", true},    // letters outside ASCII
        {"e\u0301te\u0301", true},  // a letter with its combining mark is one character
        {"\u0663\u0664", true},     // numbers outside ASCII
        {std::string(120, 'x'), true},
        {std::string(121, 'x'), false},
        {"", false},
        {".hidden", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"my layout", false},
        {"a:b", false},
        {std::string("a\0b", 3), false},
        {"a\u200bb", false},  // a format character
        {"-\u0301", false},   // "-" with a mark is not "-"
        {"a\xff", false},     // not UTF-8
        {"\u00a0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Layout::isSafeID(c.id), c.safe);
    }
    // 120 characters of two code points each still pass.
    std::string marked;
    for (int i = 0; i < 120; ++i) marked += "e\u0301";
    EXPECT_TRUE(Layout::isSafeID(marked));
    EXPECT_FALSE(Layout::isSafeID(marked + "e"));
}

}  // namespace
}  // namespace quorl
