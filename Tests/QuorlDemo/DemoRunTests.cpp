#include "QuorlDemo/DemoRun.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Services/DemoData.hpp"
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

// Every item below `root`, folders and links too, with the bytes of each file.
std::map<std::string, std::string> entries(const fs::path& root) {
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        result[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? test::readFile(entry.path()) : std::string("(folder or link)");
    return result;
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

// The real file system, remembering the files written and the trees removed.
class RecordingFileSystem : public FileSystem {
public:
    mutable std::vector<fs::path> written, removed;
    void writeAtomically(const fs::path& path, std::string_view bytes) const override {
        written.push_back(path);
        FileSystem::writeAtomically(path, bytes);
    }
    void removeTree(const fs::path& path) const override {
        removed.push_back(path);
        FileSystem::removeTree(path);
    }
    void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                std::string_view bytes) const override {
        written.push_back(root / below);
        FileSystem::writeAtomicallyBeneath(root, below, bytes);
    }
    void removeTreeBeneath(const fs::path& root, const fs::path& below) const override {
        removed.push_back(root / below);
        FileSystem::removeTreeBeneath(root, below);
    }
    // What was written, relative to `home`.
    std::vector<fs::path> writtenBelow(const fs::path& home) const {
        std::vector<fs::path> relative;
        for (const auto& path : written) relative.push_back(fs::relative(path, home));
        return relative;
    }
};

TEST(DemoRunTest, ChoosesTheSeedBeforeWritingAnything) {
    test::TempFolder folder;
    const FixedClock clock(Instant{1'790'000'000'000'000'000});
    const Day today = Day::from(clock.now(), Calendar::current());
    // The first seed whose showcase leaves today empty.
    DemoOptions options = optionsFor(folder.path() / "tried");
    const Store probe(folder.path() / "probe", FileFormat::org);
    for (options.seed = 1; DemoData::showcaseDays(probe, "de", today, 17, options.seed).back() == today;)
        ++options.seed;
    RecordingFileSystem tried;
    std::ostringstream out;
    run(options, clock, out, tried);
    EXPECT_NE(out.str().find("seed " + std::to_string(options.seed) + " leaves today empty"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(tried.removed, std::vector<fs::path>{});

    // The same writes, and the same files, as a run given the seed chosen.
    const auto chosen = out.str().find(": ", out.str().rfind("  seed "));
    DemoOptions direct = optionsFor(folder.path() / "direct");
    direct.seed = std::stoull(out.str().substr(out.str().rfind("  seed ") + 7, chosen));
    RecordingFileSystem straight;
    run(direct, clock, out, straight);
    EXPECT_EQ(tried.writtenBelow(options.home), straight.writtenBelow(direct.home));
    EXPECT_EQ(files(options.home), files(direct.home));
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DemoRunTest, ALanguageAskedForIsTheLanguageOfTheWeekdaysAndNumbersToo) {
    const ScopedVariable english("LC_ALL", "en_US.UTF-8");
    struct Case {
        std::string language;
        std::set<std::string> weekdays;
    };
    const Case cases[] = {
        {"uk", {"пн", "вт", "ср", "чт", "пт", "сб", "нд"}},
        {"de", {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}},
        {"en", {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        test::TempFolder folder;
        DemoOptions options = optionsFor(folder.path() / "home");
        options.language = c.language;
        std::ostringstream out;
        const DemoResult result = run(options, FixedClock(Instant{1'790'000'000'000'000'000}), out);
        const auto snapshot = WidgetSnapshot::decode(test::readFile(result.snapshot));
        ASSERT_TRUE(snapshot);
        ASSERT_EQ(snapshot->week.size(), 7u);
        for (const auto& bar : snapshot->week) EXPECT_TRUE(c.weekdays.contains(bar.label)) << bar.label;
        const Locale locale{c.language == "en" ? "en_US" : c.language};
        EXPECT_NE(out.str().find("  " + locale.integer(result.keystrokesToday) + " keystrokes today"),
                  std::string::npos)
            << out.str();
    }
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

    // A demo home in the data folder, or the data folder itself, would be
    // written in it: refused before anything is made.
    fs::create_directory_symlink(filled.dataFolder, folder.path() / "link");
    for (const fs::path& home :
         {filled.dataFolder / "home", filled.dataFolder, folder.path() / "link/home"}) {
        SCOPED_TRACE(home.string());
        DemoOptions inside = optionsFor(home);
        inside.data = filled.dataFolder;
        EXPECT_THROW(run(inside, clock, out), BadFolder);
        EXPECT_EQ(files(filled.dataFolder), before);
    }
}

TEST(DemoRunTest, RefusesAHomeThatHoldsSomethingElse) {
    test::TempFolder folder;
    test::writeFile(folder.path() / "notes.txt", "mine");
    std::ostringstream out;
    EXPECT_THROW(run(optionsFor(folder.path()), Clock::system(), out), std::invalid_argument);
    EXPECT_EQ(test::entryNames(folder.path()), (std::set<std::string>{"notes.txt"}));
}

TEST(DemoRunTest, ALinkInTheDemoHomeNeverLeadsToTheUsersOwnFolders) {
    // A demo home whose Documents or Library is a link to the user's own:
    // the run removes, renames, writes and makes nothing through it, also
    // when it only reads a given data folder.
    struct Case {
        std::string linked;
        bool givenData;
    };
    const Case cases[] = {{"Documents", false},
                          {"Library", false},
                          {"Documents/Dorvane", false},
                          {"Library", true},
                          {"Library/Group Containers", true},
                          {"Library/Group Containers", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linked + (c.givenData ? " with --data" : ""));
        test::TempFolder folder;
        const fs::path mine = folder.path() / "mine";
        test::writeFile(mine / "Dorvane/days/2026-09-20.org", "my day\n");
        test::writeFile(mine / "Mobile Documents/com~apple~CloudDocs/Dorvane/days/keep.org", "mine\n");
        const fs::path home = folder.path() / "home";
        fs::create_directories((home / c.linked).parent_path());
        test::writeFile(home / ".quorl-demo-home", "");
        fs::create_directory_symlink(c.linked == "Documents/Dorvane" ? mine / "Dorvane" : mine,
                                     home / c.linked);
        DemoOptions options = optionsFor(home);
        if (c.givenData) {
            options.data = folder.path() / "data";
            fs::create_directories(*options.data);
        }
        const auto before = entries(mine);
        std::ostringstream out;
        EXPECT_THROW(run(options, FixedClock(Instant{1'790'000'000'000'000'000}), out), std::runtime_error);
        EXPECT_EQ(entries(mine), before);
    }
}

TEST(DemoRunTest, CommandLineNeedsAHomeAndChecksItsValues) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;  // on stdout for status 0, else on stderr
    };
    // A home of its own, should a case ever get as far as a run.
    test::TempFolder folder;
    const std::string home = (folder.path() / "home").string();
    const std::string languages = "en, uk, de, es or ru";
    const std::string plainFile = (folder.path() / "notes.txt").string();
    test::writeFile(plainFile, "mine");
    const Case cases[] = {
        {{}, 2, "--home FOLDER is required"},
        {{"--home", home, "--hour", "24"}, 2, "--hour must be a whole number from 0 to 23"},
        {{"--home", home, "--format", "txt"}, 2, "--format must be org or markdown"},
        // A language without word tables is refused, never run in English.
        {{"--home", home, "--language", "xx"}, 2, "--language must be " + languages + ", not \"xx\""},
        {{"--home", home, "--language", "ua"}, 2, "--language must be " + languages + ", not \"ua\""},
        {{"--home", home, "--language", ""}, 2, "--language must be " + languages + ", not \"\""},
        {{"--home", home, "--language", "uk-UA"}, 2, "--language must be " + languages},
        {{"--home", home, "--language"}, 2, "option --language needs a value"},
        // An unknown option is named as such, also when it comes last.
        {{"--home", home, "--bogus"}, 2, "unknown option --bogus"},
        {{"--home", home, "--data", home + "/missing"}, 2, "/missing is not a folder"},
        {{"--home", home, "--data", ""}, 2, "--data needs a folder"},
        {{"--bogus", "1", "--home", home}, 2, "unknown option --bogus"},
        // A demo home or an Info dictionary that cannot serve is a bad argument too.
        {{"--home", plainFile}, 2, plainFile + " is not a folder"},
        {{"--home", plainFile + "/home"}, 2, "cannot be made: " + plainFile + " is not a folder"},
        {{"--home", home, "--info", home + "/missing.plist"}, 2, "/missing.plist is not a file"},
        {{"--home", home, "--info", folder.path().string()}, 2, " is not a file"},
        // What shapes a filled folder does not apply to one that is only read.
        {{"--home", home, "--data", home, "--seed", "7"}, 2, "--seed does not apply with --data"},
        {{"--home", home, "--format", "markdown", "--data", home}, 2, "--format does not apply with --data"},
        {{"--help"}, 0, "Usage: QuorlDemo"},
        {{"--home", home, "--language", "uk", "--help"}, 0, languages},
        {{"--home", home, "-h"}, 0, "Usage: QuorlDemo"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& argument : c.arguments) joined += " [" + argument + "]";
        SCOPED_TRACE(joined);
        std::ostringstream out, errors;
        EXPECT_EQ(main(c.arguments, out, errors), c.status);
        const std::string& said = c.status == 0 ? out.str() : errors.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ((c.status == 0 ? errors : out).str(), "");
        EXPECT_EQ(test::readFile(plainFile), "mine");
    }
    // Nothing was made for a run that was refused.
    EXPECT_FALSE(fs::exists(home));
    const DemoOptions options =
        parseOptions({"--home", "h", "--seed", "7", "--format", "markdown", "--hour", "0"});
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.hour, 0);
    EXPECT_EQ(options.format, FileFormat{FileFormat::markdown});
    EXPECT_EQ(options.language, std::nullopt);
    // A value is never taken for an option, "--help" included.
    EXPECT_EQ(parseOptions({"--data", "--help", "--home", "h"}).data, fs::path("--help"));
    EXPECT_FALSE(parseOptions({"--data", "--help", "--home", "h"}).help);
    for (const auto language : Words::supportedLocales) {
        SCOPED_TRACE(language);
        EXPECT_EQ(parseOptions({"--home", "h", "--language", std::string(language)}).language, language);
    }
}

}  // namespace
}  // namespace quorl::demo
