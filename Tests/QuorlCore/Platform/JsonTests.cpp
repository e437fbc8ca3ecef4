#include "QuorlCore/Platform/Json.hpp"
#include "Support/Throws.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace quorl::json {
namespace {

using Kind = DecodingError::Kind;

TEST(JsonWrite, Scalars) {
    struct Case {
        const char* name;
        Value value;
        const char* expected;
    };
    const Case cases[] = {
        {"null", Value(nullptr), "null"},
        {"true", Value(true), "true"},
        {"false", Value(false), "false"},
        {"zero", Value(0), "0"},
        {"negative", Value(-42), "-42"},
        {"int64 min", Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"int64 max", Value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {"uint64 max", Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {"tenth", Value(0.1), "0.1"},
        {"small", Value(1e-7), "1e-07"},
        {"whole double", Value(2.0), "2"},
        {"negative zero", Value(-0.0), "-0"},
        {"fraction", Value(-1.5), "-1.5"},
        {"large double", Value(1e21), "1e+21"},
        {"whole large double", Value(123456789.0), "123456789"},
        {"third", Value(1.0 / 3.0), "0.3333333333333333"},
        {"empty string", Value(""), "\"\""},
        {"escapes", Value("\"\\\b\f\n\r\t"), R"("\"\\\b\f\n\r\t")"},
        {"control characters", Value(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\""},
        {"nul", Value(std::string("a\0b", 3)), R"("a\u0000b")"},
        {"non-ASCII verbatim", Value("é€😀"), "\"é€😀\""},
        {"slash plain", Value("a/b"), "\"a/b\""},
        {"empty array", Value::array(), "[]"},
        {"empty object", Value::object(), "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(c.value), c.expected);
    }
}

TEST(JsonWrite, DoublesRoundTrip) {
    const double numbers[] = {0.1, 1e-7, 2.0, 1e21, 5e-324, 1.7976931348623157e308, 123.456, -2.5e-10};
    for (const double number : numbers) {
        SCOPED_TRACE(number);
        const Value back = parse(write(Value(number)));
        ASSERT_TRUE(back.is_number());
        EXPECT_EQ(back.get<double>(), number);
    }
}

TEST(JsonWrite, KeysSortedByBytes) {
    // "Z" < "a" < "b" < "é" (0xC3 0xA9) < "€" (0xE2 ...) < "😀" (0xF0 ...), and a prefix first.
    Value object = Value::object();
    for (const char* key : {"😀", "b", "é", "a", "Z", "ab", "€", ""}) object[key] = 1;
    EXPECT_EQ(write(object), R"({"":1,"Z":1,"a":1,"ab":1,"b":1,"é":1,"€":1,"😀":1})");

    // Nested objects are sorted too, and arrays keep their order.
    const Value nested = parse(R"({"z":[3,1,2],"m":{"y":true,"x":null}})");
    EXPECT_EQ(write(nested), R"({"m":{"x":null,"y":true},"z":[3,1,2]})");
}

TEST(JsonWrite, PrettyLayout) {
    const Value value = parse(R"({
        "name": "Main / Left",
        "legends": {"12": ["q", "Q"], "0": ["a"]},
        "empty": {}, "none": [], "count": 3, "ratio": 0.25, "on": false, "notes": null
    })");
    const std::string expected =
        "{\n"
        "  \"count\" : 3,\n"
        "  \"empty\" : {},\n"
        "  \"legends\" : {\n"
        "    \"0\" : [\n"
        "      \"a\"\n"
        "    ],\n"
        "    \"12\" : [\n"
        "      \"q\",\n"
        "      \"Q\"\n"
        "    ]\n"
        "  },\n"
        "  \"name\" : \"Main \\/ Left\",\n"
        "  \"none\" : [],\n"
        "  \"notes\" : null,\n"
        "  \"on\" : false,\n"
        "  \"ratio\" : 0.25\n"
        "}\n";
    EXPECT_EQ(write(value, {.pretty = true, .escapeSlash = true, .finalNewline = true}), expected);
}

TEST(JsonWrite, PrettyLayoutMatchesGoldenFile) {
    std::ifstream file(std::string(QUORL_TEST_DATA) + "/QuorlCore/Platform/JsonPretty.golden.json",
                       std::ios::binary);
    ASSERT_TRUE(file) << "golden file missing";
    std::stringstream golden;
    golden << file.rdbuf();
    const Value value = parse(golden.str());
    // Byte-for-byte: a reader's spacing does not matter, the writer's does.
    EXPECT_EQ(write(value, {.pretty = true, .finalNewline = true}), golden.str());
}

TEST(JsonWrite, Options) {
    const Value value = parse(R"({"path":"a/b","list":[1]})");
    struct Case {
        const char* name;
        WriteOptions options;
        const char* expected;
    };
    const Case cases[] = {
        {"compact", {}, R"({"list":[1],"path":"a/b"})"},
        {"slash escaped", {.escapeSlash = true}, R"({"list":[1],"path":"a\/b"})"},
        {"final newline", {.finalNewline = true}, "{\"list\":[1],\"path\":\"a/b\"}\n"},
        {"pretty without newline",
         {.pretty = true},
         "{\n  \"list\" : [\n    1\n  ],\n  \"path\" : \"a/b\"\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(value, c.options), c.expected);
    }
    EXPECT_EQ(write(Value(1), {.pretty = true, .finalNewline = true}), "1\n");
    // Whole doubles keep a fraction on request, so that they read back as doubles.
    const Value numbers = parse(R"([2.0, -0.0, 0.5, 1e21, 3, 1e-7])");
    EXPECT_EQ(write(numbers), "[2,-0,0.5,1e+21,3,1e-07]");
    const std::string kept = write(numbers, {.doublesKeepAFraction = true});
    EXPECT_EQ(kept, "[2.0,-0.0,0.5,1e+21,3,1e-07]");
    EXPECT_TRUE(parse(kept)[0].is_number_float());
    EXPECT_TRUE(parse(kept)[4].is_number_integer());
}

TEST(JsonWrite, RefusesWhatJsonCannotHold) {
    struct Case {
        const char* name;
        Value value;
    };
    const Case cases[] = {
        {"NaN", Value(std::nan(""))},
        {"infinity", Value(std::numeric_limits<double>::infinity())},
        {"negative infinity in an array", Value::array({1, -std::numeric_limits<double>::infinity()})},
        {"NaN in an object", Value::object({{"x", std::nan("")}})},
        {"lone continuation byte", Value(std::string("a\x80", 2))},
        {"truncated sequence", Value(std::string("\xC3", 1))},
        {"overlong slash", Value(std::string("\xC0\xAF", 2))},
        {"overlong three bytes", Value(std::string("\xE0\x80\xAF", 3))},
        {"surrogate", Value(std::string("\xED\xA0\x80", 3))},
        {"above U+10FFFF", Value(std::string("\xF4\x90\x80\x80", 4))},
        {"invalid byte", Value(std::string("\xFF", 1))},
        {"invalid key", Value::object({{std::string("\xFE", 1), 1}})},
        {"binary", Value::binary({1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(write(c.value), WriteError);
        EXPECT_THROW(write(c.value, {.pretty = true}), WriteError);
    }
}

TEST(JsonParse, InvalidTextIsDataCorrupted) {
    const std::string deep(maximumDepth + 1, '[');
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "nul",
        "'a'",
        "1 2",
        "{\"a\" 1}",
        "\"\x80\"",
        "\"unterminated",
        "[1e400]",
        "// comment\n1",
        "NaN",
        "\"\x01\"",
        deep + std::string(deep.size(), ']'),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        test::expectThrows<DecodingError>([&] { parse(text); },
                                          [&](const DecodingError& error) {
                                              EXPECT_EQ(error.kind(), Kind::dataCorrupted);
                                              EXPECT_TRUE(error.path().empty());
                                          });
        EXPECT_FALSE(tryParse(text).has_value());
    }
}

// The reader every strict reader of JSON shares, by SAX: it takes any value.
struct AnyValue : nlohmann::json_sax<Value> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

TEST(JsonParse, OnlyWhiteSpaceFollowsTheValue) {
    using namespace std::string_literals;
    struct Case {
        std::string name;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"white space after", "{\"a\":1} \t\r\n"s, true},
        {"NUL then a letter after", "{\"a\":1}\0x"s, false},
        {"NUL alone after", "{\"a\":1}\0"s, false},
        {"NUL after white space", "[1] \0"s, false},
        {"NUL after a number", "12\0"s + "34", false},
        {"NUL at the start", "\0{\"a\":1}"s, false},
        {"NUL inside a string", "{\"a\":\"b\0c\"}"s, false},
        {"a letter after", "{\"a\":1}x"s, false},
        {"a second value after", "{\"a\":1}{}"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tryParse(c.text).has_value(), c.valid);
        if (!c.valid) {
            test::expectThrows<DecodingError>(
                [&] { parse(c.text); },
                [](const DecodingError& error) { EXPECT_EQ(error.kind(), Kind::dataCorrupted); });
        }
        AnyValue sax;
        EXPECT_EQ(saxParse(c.text, sax), c.valid);
    }
}

TEST(JsonParse, AcceptsAnyDocument) {
    const std::string atLimit = std::string(maximumDepth, '[') + std::string(maximumDepth, ']');
    EXPECT_TRUE(parse(atLimit).is_array());
    EXPECT_EQ(parse(" 3 "), Value(3));
    EXPECT_EQ(parse("\"[[[\""), Value("[[["));  // brackets in strings are not nesting
    EXPECT_EQ(parse(R"({"a" : [ 1 , 2 ] })"), Value::object({{"a", {1, 2}}}));
    EXPECT_EQ(parse("18446744073709551615").get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

TEST(JsonRead, TypedReaders) {
    const Value object = parse(R"({
        "name": "Main", "on": true, "count": 3, "whole": 3.0, "ratio": 0.5, "none": null,
        "big": 18446744073709551615, "neg": -9223372036854775808
    })");
    EXPECT_EQ(requiredString(object, "name"), "Main");
    EXPECT_EQ(optionalString(object, "missing"), std::nullopt);
    EXPECT_EQ(optionalString(object, "none"), std::nullopt);
    EXPECT_EQ(requiredBool(object, "on"), true);
    EXPECT_EQ(optionalBool(object, "none"), std::nullopt);
    EXPECT_EQ(requiredInt(object, "count"), 3);
    EXPECT_EQ(requiredInt(object, "whole"), 3);
    EXPECT_EQ(requiredInt(object, "neg"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(optionalInt(object, "none"), std::nullopt);
    EXPECT_EQ(requiredDouble(object, "ratio"), 0.5);
    EXPECT_EQ(requiredDouble(object, "count"), 3.0);
    EXPECT_EQ(optionalDouble(object, "missing"), std::nullopt);
    EXPECT_EQ(asInt(Value(65535), 0, 65535), 65535);
    EXPECT_EQ(member(object, "none"), nullptr);
    EXPECT_EQ(member(Value(1), "x"), nullptr);
    ASSERT_NE(member(object, "on"), nullptr);
}

TEST(JsonRead, TypedReaderErrors) {
    const Value object = parse(R"({
        "name": "Main", "on": true, "count": 3, "half": 3.5, "ratio": 0.5, "none": null,
        "big": 18446744073709551615, "huge": 1e300, "inner": {"list": [1, "x"]}
    })");
    struct Case {
        const char* name;
        std::function<void()> read;
        Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {"missing required", [&] { requiredString(object, "id"); }, Kind::keyNotFound, "id"},
        {"null required", [&] { requiredInt(object, "none"); }, Kind::keyNotFound, "none"},
        {"missing with path", [&] { requiredBool(object["inner"], "on", "inner"); }, Kind::keyNotFound,
         "inner.on"},
        {"string as int", [&] { requiredInt(object, "name"); }, Kind::typeMismatch, "name"},
        {"bool as string", [&] { optionalString(object, "on"); }, Kind::typeMismatch, "on"},
        {"number as bool", [&] { optionalBool(object, "count"); }, Kind::typeMismatch, "count"},
        {"string as double", [&] { requiredDouble(object, "name"); }, Kind::typeMismatch, "name"},
        {"fraction as int", [&] { optionalInt(object, "half"); }, Kind::typeMismatch, "half"},
        {"fraction as int below one", [&] { requiredInt(object, "ratio"); }, Kind::typeMismatch, "ratio"},
        {"uint64 as int", [&] { requiredInt(object, "big"); }, Kind::valueOutOfRange, "big"},
        {"huge double as int", [&] { requiredInt(object, "huge"); }, Kind::valueOutOfRange, "huge"},
        {"not an object", [&] { optionalInt(object["name"], "x", "name"); }, Kind::typeMismatch, "name"},
        {"array element", [&] { asInt(object["inner"]["list"][1], 0, 9, "inner.list.1"); },
         Kind::typeMismatch, "inner.list.1"},
        {"negative key code", [&] { asInt(Value(-1), 0, 65535, "keyCode"); }, Kind::valueOutOfRange,
         "keyCode"},
        {"key code too large", [&] { asInt(Value(65536), 0, 65535, "keyCode"); }, Kind::valueOutOfRange,
         "keyCode"},
        {"key code as whole double", [&] { asInt(Value(65536.0), 0, 65535, "keyCode"); },
         Kind::valueOutOfRange, "keyCode"},
        {"uint64 above max", [&] { asInt(Value(std::uint64_t{70000}), 0, 65535, "k"); },
         Kind::valueOutOfRange, "k"},
        {"2^63 as double", [&] { asInt(Value(0x1p63), INT64_MIN, INT64_MAX, "k"); }, Kind::valueOutOfRange,
         "k"},
        {"NaN as double", [&] { asDouble(Value(std::nan("")), "d"); }, Kind::valueOutOfRange, "d"},
        {"null as string", [&] { asString(Value(nullptr), "s"); }, Kind::typeMismatch, "s"},
        {"array as object", [&] { asObject(Value::array(), "o"); }, Kind::typeMismatch, "o"},
        {"object as array", [&] { asArray(Value::object(), "a"); }, Kind::typeMismatch, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectThrows<DecodingError>(
            [&] { c.read(); },
            [&](const DecodingError& error) {
                EXPECT_EQ(error.kind(), c.kind);
                EXPECT_EQ(error.path(), c.path);
                EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
            });
    }
}

TEST(JsonRead, WholeDoubleAtInt64Edges) {
    EXPECT_EQ(asInt(parse("-9223372036854775808.0"), INT64_MIN, INT64_MAX), INT64_MIN);
    EXPECT_EQ(asInt(Value(-0.0), 0, 1), 0);
    EXPECT_EQ(asInt(Value(0x1p62), 0, INT64_MAX), std::int64_t{1} << 62);
}

// Past the ends of int64 a number's double rounds back onto them: the text
// decides whether the number is an integer the readers may take.
TEST(JsonRead, IntegersOutsideInt64AreRefusedWhateverTheirDoubleRoundsTo) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> integer;  // none: out of range
    };
    const Case cases[] = {
        {"-9223372036854775809", std::nullopt},    {"-9223372036854776832", std::nullopt},
        {"-9223372036854775808.5", std::nullopt},  {"-9.2233720368547758081e18", std::nullopt},
        {"-9223372036854775807.5", std::nullopt},  {"9223372036854775808.0", std::nullopt},
        {"18446744073709551616", std::nullopt},    {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775808.000", INT64_MIN},   {"-92233720368547758.08e2", INT64_MIN},
        {"-0.9223372036854775808E+19", INT64_MIN}, {"-9223372036854775500.0", -9223372036854775500},
        {"9223372036854775807.0", INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Value object = parse(std::string(R"({"n": )") + c.text + "}");
        if (c.integer) {
            EXPECT_EQ(requiredInt(object, "n"), *c.integer);
        } else {
            test::expectThrows<DecodingError>(
                [&] { (void)requiredInt(object, "n"); },
                [](const DecodingError& error) { EXPECT_EQ(error.kind(), Kind::valueOutOfRange); });
        }
        // Read as a double, every one of them is the nearest double still.
        EXPECT_EQ(requiredDouble(object, "n"), std::strtod(c.text, nullptr));
    }
}

TEST(JsonRoundTrip, WriteThenParseGivesTheSameValueAndBytes) {
    const char* documents[] = {
        R"({"a":[1,2.5,-1.0,1e-7,"x\/y",{"é":null}],"b":true,"c":18446744073709551615})",
        R"(["\u0000\u001f\"\\\b\f\n\r\t", "\ud83d\ude00", 1e300, -9223372036854775808])",
        R"({})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const Value value = parse(text);
        for (const WriteOptions options :
             {WriteOptions{}, WriteOptions{.pretty = true, .escapeSlash = true}}) {
            const std::string written = write(value, options);
            const Value back = parse(written);
            EXPECT_EQ(back, value);
            EXPECT_EQ(write(back, options), written);
        }
    }
}

}  // namespace
}  // namespace quorl::json
