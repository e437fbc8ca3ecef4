#include "QuorlDemo/DemoRun.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl::demo {
namespace {

namespace fs = std::filesystem;

const fs::path infoDictionary = fs::path(QUORL_TEST_DATA) / ".." / "Sources" / "QuorlWidgets" / "Info.plist";

DemoOptions optionsFor(const fs::path& home) {
    DemoOptions options;
    options.home = home;
    options.language = "de";
    options.infoDictionary = infoDictionary;
    return options;
}

// Every file below `root` with its bytes.
std::map<std::string, std::string> files(const fs::path& root) {
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            result[fs::relative(entry.path(), root).string()] = test::readFile(entry.path());
    return result;
}

TEST(DemoRunTest, FillsTheDemoHomeAndWritesTodaysSnapshotWhereTheWidgetsRead) {
    test::TempFolder folder;
    const fs::path home = folder.path() / "home";
    const FixedClock clock(Instant{1'790'000'000'000'000'000});
    std::ostringstream out;
    const DemoResult first = run(optionsFor(home), clock, out);

    EXPECT_EQ(first.dataFolder, home / "Documents" / "Dorvane");
    EXPECT_EQ(first.snapshot,
              home / "Library" / "Group Containers" / "group.app.dorvane.Dorvane" / "widget.json");
    const auto snapshot = WidgetSnapshot::decode(test::readFile(first.snapshot));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->day, Day::from(clock.now(), Calendar::current()).description());
    EXPECT_EQ(snapshot->language, "de");
    EXPECT_EQ(snapshot->boardName, "Kinesis Advantage360 Pro");
    EXPECT_EQ(snapshot->week.size(), 7u);
    EXPECT_FALSE(snapshot->heat.empty());
    EXPECT_GT(snapshot->today, 0);
    EXPECT_EQ(snapshot->today, first.keystrokesToday);
    EXPECT_NE(out.str().find("Building today's widget snapshot"), std::string::npos) << out.str();

    // A second run makes the same folder and the same snapshot.
    const auto before = files(home);
    std::ostringstream again;
    run(optionsFor(home), clock, again);
    EXPECT_EQ(files(home), before);
}

TEST(DemoRunTest, GivenDataFolderIsOnlyRead) {
    test::TempFolder folder;
    const FixedClock clock(Instant{1'790'000'000'000'000'000});
    std::ostringstream out;
    const DemoResult filled = run(optionsFor(folder.path() / "first"), clock, out);
    const auto before = files(filled.dataFolder);

    DemoOptions options = optionsFor(folder.path() / "second");
    options.data = filled.dataFolder;
    options.hour = 12;
    const DemoResult read = run(options, clock, out);
    EXPECT_EQ(files(filled.dataFolder), before);
    EXPECT_FALSE(fs::exists(folder.path() / "second" / "Documents"));
    EXPECT_TRUE(WidgetSnapshot::decode(test::readFile(read.snapshot)));
}

TEST(DemoRunTest, RefusesAHomeThatHoldsSomethingElse) {
    test::TempFolder folder;
    test::writeFile(folder.path() / "notes.txt", "mine");
    std::ostringstream out;
    EXPECT_THROW(run(optionsFor(folder.path()), Clock::system(), out), std::invalid_argument);
    EXPECT_EQ(test::entryNames(folder.path()), (std::set<std::string>{"notes.txt"}));
}

TEST(DemoRunTest, CommandLineNeedsAHomeAndChecksItsValues) {
    std::ostringstream out, errors;
    EXPECT_EQ(main({}, out, errors), 2);
    EXPECT_NE(errors.str().find("--home FOLDER is required"), std::string::npos);
    EXPECT_EQ(main({"--home", "x", "--hour", "24"}, out, errors), 2);
    EXPECT_EQ(main({"--home", "x", "--format", "txt"}, out, errors), 2);
    EXPECT_EQ(main({"--help"}, out, errors), 0);
    const DemoOptions options =
        parseOptions({"--home", "h", "--seed", "7", "--format", "markdown", "--hour", "0"});
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.hour, 0);
    EXPECT_EQ(options.format, FileFormat{FileFormat::markdown});
}

}  // namespace
}  // namespace quorl::demo
