#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/TextTable.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Json.hpp"
#include "Support/DataFolderFiles.hpp"

namespace quorl {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(FileFormatTest, WordsAndExtensions) {
    EXPECT_EQ(FileFormat(FileFormat::org).rawValue(), "org");
    EXPECT_EQ(FileFormat(FileFormat::markdown).fileExtension(), "md");
    EXPECT_EQ(FileFormat(FileFormat::markdown).title(), "Markdown");
    EXPECT_EQ(FileFormat::fromRawValue("markdown"), FileFormat::markdown);
    EXPECT_EQ(FileFormat::fromRawValue("Org"), std::nullopt);
    EXPECT_EQ(FileFormat(FileFormat::org).readOrder(), (std::array<std::string_view, 3>{"org", "md", "tsv"}));
    EXPECT_EQ(FileFormat(FileFormat::markdown).readOrder(),
              (std::array<std::string_view, 3>{"md", "org", "tsv"}));
    EXPECT_EQ(FileFormat().titleLine("x"), "#+title: x\n");
    EXPECT_EQ(FileFormat(FileFormat::markdown).heading("Keys"), "## Keys\n");
    EXPECT_EQ(FileFormat::fromJSON(json::Value("org")), FileFormat::org);
    EXPECT_THROW(FileFormat::fromJSON(json::Value("md")), json::DecodingError);
    EXPECT_THROW(FileFormat::fromJSON(json::Value(3)), json::DecodingError);
}

TEST(TextTableTest, RendersBothFormats) {
    TextTable table{{"hour", "keycode", "count"},
                    {ColumnAlignment::right, ColumnAlignment::right, ColumnAlignment::right},
                    {{"9", "0", "12"}, {"14", "49", "40"}}};
    EXPECT_EQ(table.render(FileFormat::markdown),
              "| hour | keycode | count |\n"
              "| ---: | ------: | ----: |\n"
              "|    9 |       0 |    12 |\n"
              "|   14 |      49 |    40 |\n");
    EXPECT_EQ(table.render(FileFormat::org),
              "| hour | keycode | count |\n"
              "|------+---------+-------|\n"
              "|    9 |       0 |    12 |\n"
              "|   14 |      49 |    40 |\n");
}

TEST(TextTableTest, WidthsAreCharactersAndAtLeastThree) {
    TextTable table{{"x", "ab"}, {ColumnAlignment::left, ColumnAlignment::right}, {{"café", "1"}}};
    EXPECT_EQ(table.render(FileFormat::markdown),
              "| x    |  ab |\n"
              "| ---- | --: |\n"
              "| café |   1 |\n");
    TextTable empty{{"x"}, {ColumnAlignment::left}, {}};
    EXPECT_EQ(empty.render(FileFormat::org), "| x   |\n|-----|\n");
}

TEST(TextTableTest, ReadsRowsTolerantly) {
    struct Case {
        const char* line;
        Rows rows;
    };
    const Case cases[] = {
        {"|a|b|", {{"a", "b"}}},
        {"| a |  | b |", {{"a", "", "b"}}},
        {"||", {{""}}},
        {"|", {}},
        {"| a | b", {}},
        {"| --- | :-: |", {}},
        {"|---+---|", {}},
        {"| - |", {}},
        {"| -5 |", {{"-5"}}},
        {"9\t0\t12", {{"9", "0", "12"}}},
        {"9\t\t12", {{"9", "", "12"}}},
        {"no pipe, no tab", {}},
        {"  \t| padded |\t ", {{"padded"}}},
        {"|\u00a0x\u3000|", {{"x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto sections = TextTable::sections(std::string("* Keys\n") + c.line + "\n");
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].rows, c.rows);
    }
}

TEST(TextTableTest, OpensSectionsFromHeadings) {
    struct Case {
        const char* heading;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"* Keys", {"keys"}},
        {"## Keys", {"keys"}},
        {"# keys", {"keys"}},
        {"*** KEYS extra words", {"keys"}},
        {"#Keys", {"keys"}},
        {"*#*# Keys", {"keys"}},
        {"#+title: 2026-03-05", {}},
        {"# 2026-03-05", {}},
        {"# Keys:", {}},
        {"* Day_2", {}},
        {"* día", {"día"}},
        {"* Ключи", {"ключи"}},
        {"* big_day", {"big_day"}},
        {"***", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        std::vector<std::string> names;
        for (const auto& section : TextTable::sections(std::string(c.heading) + "\n"))
            names.push_back(section.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(TextTableTest, DocumentStructure) {
    const char* document =
        "| before | any |\n"
        "* Keys\n"
        "| a |\n"
        "# Keys:\n"  // ignored heading: the row joins the section before it
        "| b |\n"
        "* Keys\n"
        "| c |\n";
    auto sections = TextTable::sections(document);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0], (TextTable::Section{"keys", {{"a"}, {"b"}}}));
    EXPECT_EQ(sections[1], (TextTable::Section{"keys", {{"c"}}}));
}

TEST(TextTableTest, EveryLineBreakSplitsLines) {
    const char* lf = "* Keys\n| 1 |\n| 2 |\n";
    for (const char* other :
         {"* Keys\r\n| 1 |\r\n| 2 |\r\n", "* Keys\r| 1 |\v| 2 |\f", "* Keys\u0085| 1 |\u2028| 2 |\u2029",
          "\n\n* Keys\n\n| 1 |\n   \n| 2 |", "* Keys\r\r\n| 1 |\n\r| 2 |\r"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(TextTable::sections(other), TextTable::sections(lf));
    }
    // Whole documents with every line feed replaced by another break, or by
    // each break in turn: lines of every length up to past 64 bytes put the
    // break at every place of the reader's blocks and across their edge, and
    // lead bytes of breaks that begin no break (no-break and em spaces)
    // stand right before some of them. The last line has no break.
    std::string rows = "* Keys\n";
    for (std::size_t width = 0; width < 80; ++width) {
        rows += "| 9 | " + std::to_string(width) + " |" + std::string(width, ' ') + "5 |" +
                (width % 5 == 1   ? "\u00a0"
                 : width % 5 == 3 ? "\u2003"
                                  : "") +
                "\n";
    }
    rows += "* Day\n| peak | 12 |";
    const std::string golden =
        test::readFile(std::filesystem::path(QUORL_TEST_DATA) / "QuorlCore/Counting/Golden/2026-03-05.md");
    const std::vector<std::string_view> all{"\n", "\r\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
    struct Case {
        const char* name;
        std::vector<std::string_view> endings;
    };
    const Case cases[] = {{"CR LF", {"\r\n"}}, {"CR", {"\r"}},     {"VT", {"\v"}},     {"FF", {"\f"}},
                          {"NEL", {"\u0085"}}, {"LS", {"\u2028"}}, {"PS", {"\u2029"}}, {"mixed", all}};
    for (const std::string& document : {rows, golden}) {
        const auto expected = TextTable::sections(document);
        ASSERT_EQ(expected.size(), document == rows ? 2u : 5u);
        if (document == rows) {
            ASSERT_EQ(expected[0].rows.size(), 80u);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::string other;
            std::size_t line = 0;
            for (char byte : document) {
                if (byte == '\n') {
                    other += c.endings[line++ % c.endings.size()];
                } else {
                    other += byte;
                }
            }
            EXPECT_EQ(TextTable::sections(other), expected);
        }
    }
}

TEST(TextTableTest, PipeInACellSplitsItUnlessMadeSafe) {
    TextTable table{{"key", "value"}, {ColumnAlignment::left, ColumnAlignment::left}, {{"board", "a|b"}}};
    auto sections = TextTable::sections("* Day\n" + table.render(FileFormat::org));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].rows.back(), (std::vector<std::string>{"board", "a", "b"}));
    EXPECT_EQ(tableCell("a|b\nc\r\nd\u2028e"), "a b c  d e");
    EXPECT_EQ(tableCell("a\xff|\xe2\x80"), "a\uFFFD \uFFFD");
}

// Clean ASCII lines are read on a fast path and every other line by the full
// rules: the same document must read the same either way.
TEST(TextTableTest, FastPathAndFullRulesReadAlike) {
    const std::string lf =
        test::readFile(std::filesystem::path(QUORL_TEST_DATA) / "QuorlCore/Counting/Golden/2026-03-05.md");
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string out;
        for (std::size_t i = 0; i < lf.size();) {
            if (std::string_view(lf).substr(i, from.size()) == from) {
                out += to;
                i += from.size();
            } else {
                out += lf[i++];
            }
        }
        return out;
    };
    const auto expected = TextTable::sections(lf);
    ASSERT_EQ(expected.size(), 5u);
    for (const std::string& other :
         {replaced("\n", "\r\n"), replaced("\n", "\u2028"), replaced("\n", " \t\n"),
          replaced(" |", "\u00A0|"), replaced(" ", "\t")}) {
        SCOPED_TRACE(other.substr(0, 40));
        EXPECT_EQ(TextTable::sections(other), expected);
    }
    // Lines by the full rules between clean ones, a row wider than the
    // reader's fixed cells and clean and unclean lines longer than 64 bytes,
    // both far from the end of the text and at its very end.
    const std::string wide(70, 'w');
    const std::string part =
        "| a | b |\n| caf\u00e9\u2003| x |\n| c | d |\n|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|\n| " +
        wide + " | y |\n|\t" + wide + "\u00e9 |  |\n|" + std::string(40, ' ') + "|\n";
    for (const std::string& document : {"* Day\n" + part + part, "* Day\n" + part + part + "| e |"}) {
        const auto mixed = TextTable::sections(document);
        ASSERT_EQ(mixed.size(), 1u);
        ASSERT_EQ(mixed[0].rows.size(), document.back() == '|' ? 15u : 14u);
        for (std::size_t base : {0u, 7u}) {
            EXPECT_EQ(mixed[0].rows[base + 1], (std::vector<std::string>{"caf\u00e9", "x"}));
            EXPECT_EQ(mixed[0].rows[base + 2], (std::vector<std::string>{"c", "d"}));
            EXPECT_EQ(mixed[0].rows[base + 3].size(), 18u);
            EXPECT_EQ(mixed[0].rows[base + 3].back(), "18");
            EXPECT_EQ(mixed[0].rows[base + 4], (std::vector<std::string>{wide, "y"}));
            EXPECT_EQ(mixed[0].rows[base + 5], (std::vector<std::string>{wide + "\u00e9", ""}));
            EXPECT_EQ(mixed[0].rows[base + 6], (std::vector<std::string>{""}));
        }
        if (document.back() == '|') {
            EXPECT_EQ(mixed[0].rows.back(), (std::vector<std::string>{"e"}));
        }
    }
}

}  // namespace
}  // namespace quorl
