#include "QuorlCore/Assistant/AssistantTools.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/Golden.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

std::string dump(const std::vector<AssistantTools::Spec>& specs) {
    std::string out;
    for (const auto& spec : specs) {
        out += "name: " + spec.name + "\ndescription: " + spec.description + "\n";
        for (const auto& [name, description] : spec.properties)
            out += "property " + name + ": " + description + "\n";
        out += "required:";
        for (const auto& name : spec.required) out += " " + name;
        out += "\n\n";
    }
    return out;
}

class AssistantToolsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    AssistantTools tools(std::vector<std::string> macs = {}) const {
        return AssistantTools(folder.path(), std::move(macs), std::nullopt, Day{2026, 9, 20}, {});
    }
    AssistantTools withStore() const {
        return AssistantTools(folder.path(), {}, Store(folder.path(), FileFormat::org), Day{2026, 9, 20}, {});
    }
};

TEST_F(AssistantToolsTest, SpecsGolden) {
    const auto plain = tools().specs();
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain.front().name, "list_files");
    EXPECT_EQ(tools().spec("summary"), "");
    const auto all = withStore().specs();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front().name, "summary");
    EXPECT_NE(withStore().spec("read_file").find("(the first 12000 characters)"), std::string::npos);
    EXPECT_EQ(withStore().spec("search"), all.back().description);
    test::expectGolden(dump(all), "QuorlCore/Assistant/Golden/specs.txt");
}

TEST_F(AssistantToolsTest, Dispatch) {
    using Output = AssistantTools::Output;
    EXPECT_EQ(tools().run("Search", {}), (Output{"Unknown tool: Search", true, {}}));
    EXPECT_EQ(tools().run("", {}), (Output{"Unknown tool: ", true, {}}));
    EXPECT_EQ(tools().run("summary", {{"from", "2026-09-01"}}), (Output{"Unknown tool: summary", true, {}}));
    EXPECT_EQ(tools().run("read_file", {}), (Output{"Not a file of this folder: ", true, {}}));
    EXPECT_EQ(tools().run("search", {}), (Output{"Empty query.", true, {}}));
    EXPECT_EQ(tools().run("list_files", {{"path", "x"}}),
              (Output{"No such folder: . Use days, months, reports or practice.", true, {}}));
    EXPECT_EQ(tools().run("list_files", {{"folder", "days"}}), (Output{"No files.", false, {}}));
}

TEST_F(AssistantToolsTest, Places) {
    using Places = std::vector<std::string>;
    EXPECT_EQ(tools({"Studio", "Mini"}).places("days"), (Places{"days", "Studio/days", "Mini/days"}));
    EXPECT_EQ(tools({"Studio", "Mini"}).places("reports"), (Places{"reports"}));
    EXPECT_EQ(tools().places("days"), (Places{"days"}));
    // Mac names that are not one plain component are never places.
    EXPECT_EQ(tools({"..", "a/b", ".hidden", "", std::string("n\0l", 3), "bad\xff", "tab\tname", "Mini"})
                  .places("practice"),
              (Places{"practice", "Mini/practice"}));
}

TEST_F(AssistantToolsTest, PathRule) {
    const auto studio = tools({"Studio"});
    const fs::path root = fs::canonical(folder.path());
    EXPECT_EQ(studio.resolve("days/2026-09-17.org"), root / "days/2026-09-17.org");
    EXPECT_EQ(studio.resolve("/days//2026-09-17.org"), root / "days/2026-09-17.org");
    EXPECT_EQ(studio.resolve("Studio/days/2026-09-17.org"), root / "Studio/days/2026-09-17.org");
    EXPECT_EQ(studio.resolve("practice/2026-09-17.md"), root / "practice/2026-09-17.md");
    EXPECT_EQ(studio.resolve("reports/2026-09-17-week.org"), root / "reports/2026-09-17-week.org");
    // A precomposed é and e with a combining accent name the same Mac.
    EXPECT_TRUE(tools({"Caf\u00e9"}).resolve("Cafe\u0301/days/x.org"));

    for (std::string_view refused : {
             "Studio/reports/2026-09-17-week.org",
             "Mini/days/2026-09-17.org",
             "days/../months/2026-09.org",
             "days/.2026-09-17.org.icloud",
             "assistant/chat.org",
             ".quorl/config.json",
             "days/2026-09-17.txt",
             "days/2026-09-17.ORG",
             "days/old/2026-09-17.org",
             "2026-09-17.org",
             "Days/2026-09-17.org",
             "",
             "/",
             "days/org",
             "../days/x.org",
             "Studio/../days/x.org",
             "days/..",
             "days/\u2025.org/x.org",
         }) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(studio.resolve(refused));
    }
    // Control characters and NUL never reach the file system; neither do
    // names that are not UTF-8.
    for (std::string refused :
         {std::string("days/x.org\0.txt", 15), std::string("days/x\n.org"), std::string("days/\x7f.org"),
          std::string("days/\xc2\x85.org"), std::string("days/\xff.org")}) {
        EXPECT_FALSE(studio.resolve(refused));
    }
    EXPECT_TRUE(studio.resolve("days/\u2025.org")) << "a two-dot leader is an ordinary name";
}

TEST_F(AssistantToolsTest, PathRuleFollowsLinksOnlyInsideTheFolder) {
    test::TempFolder outside;
    test::writeFile(outside / "days/2026-09-17.org", "secret row");
    test::writeFile(folder / "data/2026-09-17.org", "inside");
    fs::create_directory_symlink(outside / "days", folder / "days");
    fs::create_directory_symlink(folder / "data", folder / "months");
    fs::create_directories(folder / "practice");
    fs::create_symlink(outside / "days/2026-09-17.org", folder / "practice/2026-09-17.org");
    fs::create_symlink(folder / "nowhere", folder / "practice/2026-09-18.org");
    fs::create_directories(folder / "Studio");
    fs::create_directory_symlink(outside.path(), folder / "Studio/days");

    const auto studio = tools({"Studio"});
    EXPECT_FALSE(studio.resolve("days/2026-09-17.org"));
    EXPECT_FALSE(studio.resolve("days/2026-09-30.org"));
    EXPECT_FALSE(studio.resolve("Studio/days/2026-09-17.org"));
    EXPECT_FALSE(studio.resolve("practice/2026-09-17.org"));
    EXPECT_FALSE(studio.resolve("practice/2026-09-18.org")) << "a dangling link is refused";
    EXPECT_EQ(studio.resolve("months/2026-09-17.org"), fs::canonical(folder / "data/2026-09-17.org"));

    // Nothing outside reaches an answer.
    for (const auto& [name, arguments] : std::vector<std::pair<std::string, AssistantTools::Arguments>>{
             {"list_files", {{"folder", "days"}}},
             {"list_files", {{"folder", "practice"}}},
             {"read_file", {{"path", "days/2026-09-17.org"}}},
             {"read_file", {{"path", "practice/2026-09-17.org"}}},
             {"search", {{"query", "secret"}}},
         }) {
        SCOPED_TRACE(name);
        const auto output = studio.run(name, arguments);
        EXPECT_EQ(output.text.find("secret row"), std::string::npos) << output.text;
        EXPECT_EQ(output.text.find("2026-09-17.org\n"), std::string::npos) << output.text;
        EXPECT_TRUE(output.read.empty());
    }
    EXPECT_EQ(studio.run("list_files", {{"folder", "months"}}).text, "months/2026-09-17.org");
    EXPECT_EQ(studio.run("search", {{"query", "INSIDE"}}).text, "months/2026-09-17.org:1: inside");
}

// Links are walked within the folder: relative targets from the link's own
// folder, through ".." but never above the root, a bounded number of them.
TEST_F(AssistantToolsTest, LinksAreWalkedWithinTheFolder) {
    test::TempFolder outside;
    test::writeFile(outside / "days/2026-09-17.org", "secret row");
    test::writeFile(folder / "data/2026-09-17.org", "inside");
    const std::string away = "../" + outside.path().filename().string();
    struct Case {
        const char* link;
        std::string target;
        bool followed;
    };
    const Case cases[] = {
        {"months", "data", true},
        {"Studio/days", "../data", true},
        {"practice", "./data/../data/", true},
        {"reports", "months", true},  // a link to a link
        {"Mini/days", "../../data", false},
        {"days", away + "/days", false},
        {"Air/days", "../Air/days", false},  // a loop
        // Out of the folder and back into it by its own name: refused all the same.
        {"Pro/days", "../../" + folder.path().filename().string() + "/data", false},
    };
    for (const auto& one : cases) {
        fs::create_directories((folder / one.link).parent_path());
        fs::create_directory_symlink(one.target, folder / one.link);
    }
    const auto shared = tools({"Studio", "Mini", "Air", "Pro"});
    for (const auto& one : cases) {
        SCOPED_TRACE(one.link);
        const std::string path = std::string(one.link) + "/2026-09-17.org";
        EXPECT_EQ(shared.resolve(path),
                  one.followed ? std::optional(fs::canonical(folder / "data/2026-09-17.org")) : std::nullopt);
        EXPECT_EQ(shared.run("read_file", {{"path", path}}).text.find("secret"), std::string::npos);
    }
    EXPECT_EQ(shared.run("read_file", {{"path", "Studio/days/2026-09-17.org"}}).text, "inside");
    fs::create_symlink("../data/2026-09-17.org", folder / "data/link.org");
    fs::create_symlink("../../" + outside.path().filename().string() + "/days/2026-09-17.org",
                       folder / "data/out.org");
    EXPECT_EQ(shared.run("list_files", {{"folder", "months"}}).text,
              "months/link.org\nmonths/2026-09-17.org");
    EXPECT_EQ(shared.run("read_file", {{"path", "months/link.org"}}).text, "inside");
    EXPECT_EQ(shared.run("read_file", {{"path", "months/out.org"}}).text,
              "Not a file of this folder: months/out.org");
}

TEST_F(AssistantToolsTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    fs::create_directories(folder / "days/2026-09-15.org");
    test::writeFile(folder / "days/2026-09-16.org", "| 9 | 0 | 3 |");
    ASSERT_EQ(::mkfifo((folder / "days/2026-09-17.org").c_str(), 0600), 0);
    test::writeFile(folder / "days/2026-09-18.org", "bad \xff bytes | 9 |");
    test::writeFile(folder / std::string("days/odd\xff.org"), "| 9 |");

    const auto plain = tools();
    for (std::string_view day : {"days/2026-09-15.org", "days/2026-09-17.org", "days/2026-09-18.org"}) {
        SCOPED_TRACE(day);
        const auto output = plain.run("read_file", {{"path", std::string(day)}});
        EXPECT_FALSE(output.isError);
        EXPECT_TRUE(output.text.starts_with("There is no " + std::string(day) + " — a day without typing"));
    }
    const auto found = plain.run("search", {{"query", "| 9"}});
    EXPECT_EQ(found.text, "days/2026-09-16.org:1: | 9 | 0 | 3 |");
    EXPECT_EQ(found.read, (std::vector<std::string>{"days/2026-09-16.org"}));
    // A name that is not UTF-8 cannot enter an answer: it is passed over.
    EXPECT_EQ(plain.run("list_files", {{"folder", "days"}}).text,
              "days/2026-09-18.org\ndays/2026-09-17.org\ndays/2026-09-16.org\ndays/2026-09-15.org");
}

}  // namespace
}  // namespace quorl
