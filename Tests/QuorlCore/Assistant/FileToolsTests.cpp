#include <gtest/gtest.h>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Output = AssistantTools::Output;
using Paths = std::vector<std::string>;

class FileToolsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    void put(const std::string& path, std::string_view text = "x") { test::writeFile(folder / path, text); }
    AssistantTools tools(std::vector<std::string> macs = {}) const {
        return AssistantTools(folder.path(), std::move(macs), std::nullopt, Day{2026, 9, 20}, {});
    }
    Output list(const AssistantTools& tools, std::string folderName,
                std::optional<std::string> contains = {}) const {
        AssistantTools::Arguments arguments{{"folder", std::move(folderName)}};
        if (contains) arguments["contains"] = *contains;
        return tools.run("list_files", arguments);
    }
};

TEST_F(FileToolsTest, ListingAcrossMacs) {
    put("Studio/days/2026-09-17.org");
    put("Mini/days/2026-09-17.org");
    put("days/2026-09-16.org");
    put("days/.2026-09-18.org.icloud");
    put("days/.DS_Store");
    put("days/2026-09-10.tsv");
    put("days/notes.txt");
    put("reports/2026-09-14-week.md");
    put("Studio/reports/2026-09-15-week.org");
    const auto shared = tools({"Studio", "Mini"});

    EXPECT_EQ(list(shared, "days").text,
              "Mini/days/2026-09-17.org\nStudio/days/2026-09-17.org\ndays/2026-09-16.org");
    EXPECT_EQ(list(shared, "days", "").text, list(shared, "days").text);
    EXPECT_EQ(list(shared, "days", "studio").text, "Studio/days/2026-09-17.org");
    EXPECT_EQ(list(shared, "days", "2026-09-16").text, "days/2026-09-16.org");
    EXPECT_EQ(list(shared, "reports").text, "reports/2026-09-14-week.md");
    EXPECT_EQ(list(shared, "months"), (Output{"No files.", false, {}}));
    EXPECT_EQ(list(shared, "days", "2025"), (Output{"No files.", false, {}}));
    for (std::string bad : {"Days", "logs", " days", "assistant"}) {
        EXPECT_EQ(list(shared, bad),
                  (Output{"No such folder: " + bad + ". Use days, months, reports or practice.", true, {}}));
    }
}

TEST_F(FileToolsTest, ListingCap) {
    for (int i = 0; i < 121; ++i) put("months/" + std::to_string(1000 + i) + "-01.org");
    auto output = list(tools(), "months");
    auto lines = text::lines(output.text);
    ASSERT_EQ(lines.size(), 121u);
    EXPECT_EQ(lines.front(), "months/1120-01.org");
    EXPECT_EQ(lines[119], "months/1001-01.org");
    EXPECT_EQ(lines.back(), "… and 1 older — narrow with \"contains\".");
    std::filesystem::remove(folder / "months/1000-01.org");
    EXPECT_EQ(text::lines(list(tools(), "months").text).size(), 120u);
}

TEST_F(FileToolsTest, ReadingOneFileAndEveryMacsCopy) {
    put("Studio/days/2026-09-17.org", "studio\n");
    put("days/2026-09-16.org", "root");
    put("days/2026-09-15.org", "");
    const auto shared = tools({"Studio", "Mini"});
    auto read = [&](const std::string& path) { return shared.run("read_file", {{"path", path}}); };

    EXPECT_EQ(read("days/2026-09-17.org"), (Output{"studio\n", false, {"Studio/days/2026-09-17.org"}}));
    EXPECT_EQ(read("/days//2026-09-16.org"), (Output{"root", false, {"days/2026-09-16.org"}}));
    EXPECT_EQ(read("days/2026-09-15.org"), (Output{"(empty file)", false, {"days/2026-09-15.org"}}));
    EXPECT_EQ(
        read("days/2026-09-21.org"),
        (Output{"There is no days/2026-09-21.org — a day without typing has no file. This is normal; say so "
                "plainly. list_files shows the ones that exist.",
                false,
                {}}));
    for (std::string refused : {"assistant/chat.org", "../x.org", "days/2026-09-17.csv"})
        EXPECT_EQ(read(refused), (Output{"Not a file of this folder: " + refused, true, {}}));

    put("Mini/days/2026-09-17.org", "");
    EXPECT_EQ(
        read("days/2026-09-17.org"),
        (Output{"=== Studio/days/2026-09-17.org — one Mac's part; add the Macs together ===\nstudio\n\n\n"
                "=== Mini/days/2026-09-17.org — one Mac's part; add the Macs together ===\n",
                false,
                {"Studio/days/2026-09-17.org", "Mini/days/2026-09-17.org"}}));
    EXPECT_EQ(read("Mini/days/2026-09-17.org"),
              (Output{"(empty file)", false, {"Mini/days/2026-09-17.org"}}));
}

TEST_F(FileToolsTest, ReadCapsCountCharacters) {
    const std::string exact(12000, 'a');
    put("days/2026-09-01.org", exact);
    EXPECT_EQ(tools().run("read_file", {{"path", "days/2026-09-01.org"}}).text, exact);
    // 12001 characters, two of them CR LF pairs and one a letter with a combining accent.
    std::string longer = "e\u0301\r\n\r\n" + std::string(11998, 'b');
    put("days/2026-09-02.org", longer);
    EXPECT_EQ(tools().run("read_file", {{"path", "days/2026-09-02.org"}}).text,
              longer.substr(0, longer.size() - 1) +
                  "\n[The file is longer: 12001 characters; this is the first 12000.]");

    put("Studio/days/2026-09-03.org", std::string(7000, 's'));
    put("Mini/days/2026-09-03.org", std::string(7000, 'm'));
    const auto joined = tools({"Studio", "Mini"}).run("read_file", {{"path", "days/2026-09-03.org"}});
    EXPECT_EQ(text::characterCount(joined.text),
              12000 + std::string_view("\n[Longer; this is the first 12000 characters.]").size());
    EXPECT_TRUE(joined.text.ends_with("mmm\n[Longer; this is the first 12000 characters.]"));
    EXPECT_EQ(joined.read, (Paths{"Studio/days/2026-09-03.org", "Mini/days/2026-09-03.org"}));
}

TEST_F(FileToolsTest, Search) {
    put("days/2026-09-17.org", "#+title: 2026-09-17\n\n* Chords\n\t| 9 | Shift+Cmd | 1 | 4 |  \n");
    put("days/2026-09-18.org", "shift+cmd\r\n\r\n  SHIFT+CMD ok\r\n");
    put("Studio/days/2026-09-18.org", "nothing here");
    put("months/2026-09.org", "| shift+cmd | 1 | 40 |");
    put("reports/2026-09-14-week.md", "Straße SHIFT+cmd");
    put("practice/2026-09-18.md", "x");
    const auto shared = tools({"Studio"});

    const auto found = shared.run("search", {{"query", " Shift+CMD\t"}});
    EXPECT_EQ(found.text,
              "days/2026-09-18.org:1: shift+cmd\n"
              "days/2026-09-18.org:3: SHIFT+CMD ok\n"
              "days/2026-09-17.org:4: | 9 | Shift+Cmd | 1 | 4 |\n"
              "months/2026-09.org:1: | shift+cmd | 1 | 40 |\n"
              "reports/2026-09-14-week.md:1: Straße SHIFT+cmd");
    EXPECT_FALSE(found.isError);
    EXPECT_EQ(found.read, (Paths{"days/2026-09-18.org", "days/2026-09-17.org", "months/2026-09.org",
                                 "reports/2026-09-14-week.md"}));
    EXPECT_EQ(shared.run("search", {{"query", "STRASSE"}}).text,
              "reports/2026-09-14-week.md:1: Straße SHIFT+cmd");
    EXPECT_EQ(shared.run("search", {{"query", " \t "}}), (Output{"Empty query.", true, {}}));
    EXPECT_EQ(shared.run("search", {{"query", " zebra "}}),
              (Output{"No lines contain \"zebra\".", false, {}}));
    EXPECT_EQ(shared.run("search", {{"query", "cmd\n"}}), (Output{"No lines contain \"cmd\n\".", false, {}}));
}

TEST_F(FileToolsTest, SearchCap) {
    std::string many;
    for (int i = 0; i < 50; ++i) many += "hit\n";
    put("days/2026-09-18.org", many);
    put("days/2026-09-17.org", "hit\n" + many);  // lines 51 to 60 in the answer, then 41 more
    put("days/2026-09-16.org", "hit");
    const auto output = tools().run("search", {{"query", "HIT"}});
    const auto lines = text::lines(output.text);
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[59], "days/2026-09-17.org:10: hit");
    EXPECT_EQ(lines.back(), "… and 42 more lines — narrow the query.");
    EXPECT_EQ(output.read, (Paths{"days/2026-09-18.org", "days/2026-09-17.org"}));
}

}  // namespace
}  // namespace quorl
