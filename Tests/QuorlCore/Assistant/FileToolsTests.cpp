#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Output = AssistantTools::Output;
using Paths = std::vector<std::string>;

// Long texts compared without printing them whole.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto tail = [](const std::string& text) {
        return text.substr(text.size() - std::min<std::size_t>(text.size(), 90));
    };
    return ::testing::AssertionFailure()
           << actual.size() << " bytes ending \"" << tail(actual) << "\", expected " << expected.size()
           << " bytes ending \"" << tail(expected) << "\"";
}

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

// Answers stay short whatever a file holds: a sparse file of a tebibyte, one
// character of millions of combining marks, a chain of joined emoji, one
// line of megabytes.
TEST_F(FileToolsTest, AnswersStayShortWhateverAFileHolds) {
    constexpr std::size_t shortAnswer = 64 * 1024;
    std::string marks = "e";
    for (int i = 0; i < 600'000; ++i) marks += "\u0301";
    std::string chain;
    for (int i = 0; i < 200'000; ++i) chain += "\U0001F468\u200D";
    chain += "\U0001F468";
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += std::string(2000, 'x') + "\n";
    struct Case {
        const char* name;
        std::string text;  // empty: a sparse file of 1 TiB
        std::string query;
    };
    const Case cases[] = {
        {"sparse", "", std::string(1, '\0')},
        {"marks", "x" + marks, "x"},
        {"chain", "x \U0001F468" + chain, "x"},
        {"long line", "x" + std::string(3 << 20, 'y'), "x"},
        {"long lines", lines, "x"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        put("days/2026-09-01.org", one.text);
        if (one.text.empty()) {
            const int fd = ::open((folder / "days/2026-09-01.org").c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
            ::close(fd);
        }
        const auto read = tools().run("read_file", {{"path", "days/2026-09-01.org"}});
        EXPECT_LE(read.text.size(), shortAnswer);
        EXPECT_TRUE(read.text.ends_with(".]")) << "the cut is told";
        const auto found = tools().run("search", {{"query", one.query}});
        EXPECT_LE(found.text.size(), shortAnswer);
        EXPECT_TRUE(found.text.starts_with("days/2026-09-01.org:")) << found.text.substr(0, 100);
    }
}

TEST_F(FileToolsTest, CutsKeepWholeCharactersWithinTheirBytes) {
    // 12000 four-byte characters are within the bound; a file larger than
    // what is read is counted as far as it was read.
    const std::string wide = "\U0001F600";
    std::string exact;
    for (int i = 0; i < 12000; ++i) exact += wide;
    put("days/2026-09-01.org", exact);
    EXPECT_TRUE(sameText(tools().run("read_file", {{"path", "days/2026-09-01.org"}}).text, exact));
    put("days/2026-09-02.org", std::string((1 << 20) + 1, 'a'));
    EXPECT_TRUE(
        sameText(tools().run("read_file", {{"path", "days/2026-09-02.org"}}).text,
                 std::string(12000, 'a') +
                     "\n[The file is longer: at least 1048576 characters; this is the first 12000.]"));
    // Characters of many bytes are cut whole, and the count says how many came.
    std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // 25 bytes
    std::string families;
    for (int i = 0; i < 2000; ++i) families += family;
    put("days/2026-09-03.org", families);
    EXPECT_TRUE(sameText(tools().run("read_file", {{"path", "days/2026-09-03.org"}}).text,
                         families.substr(0, 1920 * family.size()) +
                             "\n[The file is longer: 2000 characters; this is the first 1920.]"));
    // A found line longer than its bound ends in an ellipsis, cut between characters.
    put("days/2026-09-04.org", "key " + families);
    EXPECT_TRUE(sameText(tools().run("search", {{"query", "KEY"}}).text,
                         "days/2026-09-04.org:1: key " + families.substr(0, 31 * family.size()) + "\u2026"));
}

// Names no file system can hold are names of files that are not there.
TEST_F(FileToolsTest, NamesTooLongOrWithNulAreNotThere) {
    put("days/x.org", "x");
    const std::string cases[] = {
        std::string(300, 'a') + ".org", std::string(252, 'a') + ".org", std::string(5000, 'a') + ".org",
        std::string("x\0y.org", 7),     std::string("x.org\0.org", 10),
    };
    for (const auto& name : cases) {
        for (const auto& macs : {std::vector<std::string>{}, std::vector<std::string>{"Studio"}}) {
            SCOPED_TRACE(name.substr(0, 12) + " " + std::to_string(name.size()) + " " +
                         std::to_string(macs.size()));
            const std::string path = "days/" + name;
            EXPECT_EQ(tools(macs).run("read_file", {{"path", path}}),
                      (Output{"There is no " + path +
                                  " — a day without typing has no file. This is normal; say so plainly. "
                                  "list_files shows the ones that exist.",
                              false,
                              {}}));
        }
    }
}

// A folder on the way swapped for a link that leads out, again and again,
// while the tools run: no byte and no name from outside comes back.
TEST_F(FileToolsTest, NothingOutsideComesBackWhileAFolderIsSwappedForALink) {
#ifndef RENAME_EXCHANGE
    GTEST_SKIP() << "no atomic exchange of two names here";
#else
    test::TempFolder outside;
    put("days/2026-09-17.org", "inside");
    test::writeFile(outside / "2026-09-17.org", "OUTSIDE");
    test::writeFile(outside / "2026-09-19.org", "OUTSIDE");
    std::filesystem::create_directory_symlink(outside.path(), folder / "swap");
    const auto days = folder / "days";
    const auto swap = folder / "swap";
    if (::renameat2(AT_FDCWD, days.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "this file system cannot exchange two names: " << errno;
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        for (int round = 0; round < 200'000 && !done; ++round)
            ::renameat2(AT_FDCWD, days.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    });
    const auto plain = tools();
    for (int round = 0; round < 3000; ++round) {
        const Output outputs[] = {
            plain.run("read_file", {{"path", "days/2026-09-17.org"}}),
            plain.run("list_files", {{"folder", "days"}}),
            plain.run("search", {{"query", "side"}}),
        };
        bool leaked = false;
        for (const auto& output : outputs) {
            if (output.text.find("OUTSIDE") != std::string::npos ||
                output.text.find("2026-09-19") != std::string::npos) {
                ADD_FAILURE() << "round " << round << ": " << output.text;
                leaked = true;
            }
        }
        if (leaked) break;
    }
    done = true;
    swapper.join();
#endif
}

}  // namespace
}  // namespace quorl
