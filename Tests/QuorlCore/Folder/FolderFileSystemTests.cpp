// Symbolic links inside the data folder: every writer of the store refuses to
// write, move or remove through one, before anything is changed, while a data
// folder that is itself reached through a link works as any other.

#include "QuorlCore/Folder/FolderFileSystem.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Assistant/ChatStore.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Folder/Report.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Locale.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const Day yesterday{2026, 9, 19};
const Day today{2026, 9, 20};
const Day tomorrow{2026, 9, 21};

/// Everything below `folder`, links not followed: each file with its bytes,
/// each folder as "/", each link as "-> " and its target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> result;
    if (!fs::exists(folder)) return result;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            result[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            result[name] = "/";
        } else {
            result[name] = readFile(entry.path());
        }
    }
    return result;
}

DayFile dayWithKeys(std::int64_t count) {
    DayFile file;
    file.tally.add(4, 9, count);
    file.peakPerMinute = count;
    return file;
}

PracticeDay lesson() {
    PracticeDay day;
    day.seconds = 60;
    day.lessons = 1;
    day.letters = {{"a", {3, 1, 3, 600, 1}}};
    return day;
}

Layout ownLayout() {
    Layout layout;
    layout.id = "own-x";
    layout.name = "Own";
    layout.base = "qwerty";
    layout.legends = {{0, {"a", "A"}}};
    return layout;
}

ChatFile question() {
    return ChatFile{{{ChatFile::Turn::Role::user, "How much did I type?", {}}}};
}

/// The user's own notes, which no reader takes for data.
constexpr std::string_view notes = "# 2026-09-20\n\nCall the plumber about the kitchen tap.\n";

/// What a link inside the data folder stands for.
enum class Place {
    days,        ///< days/ links to a folder of the user's notes
    months,      ///< months/ links to one
    practice,    ///< practice/ links to one
    settings,    ///< .quorl/ links to one
    chats,       ///< assistant/ links to one
    reports,     ///< reports/ links to one
    macPart,     ///< this Mac's part of a shared folder links to a folder outside
    dayFile,     ///< days/2026-09-20.md is a link to the user's notes file
    configFile,  ///< .quorl/config.json is a link to a file of the user's
    chatFile,    ///< assistant/chat.md is a link to a file of the user's
};

/// The link, relative to the data folder.
std::string linkOf(Place place) {
    switch (place) {
        case Place::days:
            return "days";
        case Place::months:
            return "months";
        case Place::practice:
            return "practice";
        case Place::settings:
            return ".quorl";
        case Place::chats:
            return "assistant";
        case Place::reports:
            return "reports";
        case Place::macPart:
            return "Desk";
        case Place::dayFile:
            return "days/2026-09-20.md";
        case Place::configFile:
            return ".quorl/config.json";
        case Place::chatFile:
            return "assistant/chat.md";
    }
    return {};
}

/// A data folder and a folder outside it.
struct Folders {
    test::TempFolder data;
    test::TempFolder outside;
    const fs::path& root() const { return data.path(); }

    /// Lays out the data folder with the link of `place` to `outside`, with
    /// something there for every writer to do, and returns its Org store.
    Store lay(Place place) const {
        // A past day of this Mac in the store's format, for the roll-ups.
        if (place != Place::days && place != Place::macPart && place != Place::dayFile)
            writeFile(root() / "days/2026-09-19.org", dayWithKeys(5).text(FileFormat::org, yesterday));
        const fs::path link = root() / linkOf(place);
        // A file of the user's that a file inside the data folder links to.
        auto linkFile = [&](std::string_view name, std::string_view text) {
            writeFile(outside / name, text);
            fs::create_directories(link.parent_path());
            fs::create_symlink(outside / name, link);
        };
        switch (place) {
            case Place::days:
            case Place::practice:
                writeFile(outside / "2026-09-20.md", notes);
                break;
            case Place::months:
                writeFile(outside / "2026-09.md", notes);
                break;
            case Place::settings:
                writeFile(outside / "config.json", R"({"board": "mine"})");
                writeFile(outside / "layouts/theirs.json", "{}");
                break;
            case Place::chats:
                writeFile(outside / "chat.md", question().text(FileFormat::markdown));
                writeFile(outside / "2026-09-20.md", notes);
                break;
            case Place::reports:
                writeFile(outside / "2026-09-20-day.org", notes);
                break;
            case Place::macPart:
                writeFile(outside / ".quorl-mac", R"({"id": "x", "name": "Desk"})");
                writeFile(outside / "days/2026-09-19.md",
                          dayWithKeys(5).text(FileFormat::markdown, yesterday));
                writeFile(outside / "days/2026-09-20.md", notes);
                writeFile(outside / "practice/2026-09-20.md", notes);
                break;
            case Place::dayFile:
                linkFile("2026-09-20.md", notes);
                break;
            case Place::configFile:
                linkFile("config.json", R"({"board": "mine"})");
                break;
            case Place::chatFile:
                linkFile("chat.md", question().text(FileFormat::markdown));
                break;
        }
        if (!fs::is_symlink(link)) fs::create_directory_symlink(outside.path(), link);
        return place == Place::macPart ? Store(root(), FileFormat::org, "Desk")
                                       : Store(root(), FileFormat::org);
    }
};

using Writer = std::function<void(const Store&)>;

const Writer add = [](const Store& store) {
    store.add(dayWithKeys(3).tally, 3, 0, "ansi", std::nullopt, today);
};
const Writer refreshRollups = [](const Store& store) { store.refreshRollups(tomorrow); };
const Writer conversion = [](const Store& store) { convert(store); };
const Writer writeConfig = [](const Store& store) {
    FolderConfig config;
    config.board = "ansi";
    config.write(store.root());
};
const Writer practise = [](const Store& store) { addPractice(store, lesson(), today); };
const Writer chat = [](const Store& store) { writeChat(store, question()); };
const Writer shelve = [](const Store& store) {
    shelveChat(store, Instant::fromSecondsSince1970(1789920902.0));
};
const Writer saveLayout = [](const Store& store) { store.saveOwnLayout(ownLayout()); };
const Writer saveReport = [](const Store& store) {
    const Report report{Report::Period::day, today, {}, std::nullopt, std::nullopt, std::nullopt, {}};
    store.save(report, Locale{"en"}, Words::load("en", ResourceBundle(QUORL_SOURCE_RESOURCES)));
};

TEST(FolderFileSystem, ChangesNeverPassALinkBelowTheRootNorReplaceOne) {
    struct Case {
        const char* name;
        std::function<void(const FileSystem&, const fs::path& root)> change;
        std::optional<std::string> link;  // relative to the root; none: done
    };
    const Case cases[] = {
        {"write in a folder",
         [](auto& files, auto& root) { files.writeAtomically(root / "months/b.org", "b"); },
         {}},
        {"write in a linked folder",
         [](auto& files, auto& root) { files.writeAtomically(root / "days/b.org", "b"); }, "days"},
        {"write over a linked file",
         [](auto& files, auto& root) { files.writeAtomically(root / "months/linked.org", "b"); },
         "months/linked.org"},
        {"create a folder through a dangling link",
         [](auto& files, auto& root) { files.createDirectories(root / "dangling/sub"); }, "dangling"},
        {"create a folder that is a link",
         [](auto& files, auto& root) { files.createDirectory(root / "days"); }, "days"},
        {"remove a linked folder as the link alone",
         [](auto& files, auto& root) { files.removeTree(root / "days"); },
         {}},
        {"remove a tree through a link",
         [](auto& files, auto& root) { files.removeTree(root / "days/x.org"); }, "days"},
        {"remove a linked file", [](auto& files, auto& root) { files.remove(root / "months/linked.org"); },
         "months/linked.org"},
        {"move into a linked folder",
         [](auto& files, auto& root) { files.move(root / "months/a.org", root / "days/a.org"); }, "days"},
        {"move a linked file",
         [](auto& files, auto& root) { files.move(root / "months/linked.org", root / "months/c.org"); },
         "months/linked.org"},
        {"copy into a linked folder",
         [](auto& files, auto& root) { files.copy(root / "months/a.org", root / "days/a.org"); }, "days"},
    };
    // The root is reached through a link, and is named with and without a final separator.
    for (const std::string rootName : {"root", "root/"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " below " + rootName);
            const Folders folders;
            const fs::path real = folders.data / "real";
            writeFile(real / "months/a.org", "a");
            writeFile(folders.outside / "x.org", "theirs");
            fs::create_directory_symlink(folders.outside.path(), real / "days");
            fs::create_symlink(folders.outside / "x.org", real / "months/linked.org");
            fs::create_directory_symlink(folders.outside / "missing", real / "dangling");
            fs::create_directory_symlink(real, folders.data / "root");
            const fs::path root = folders.data / rootName;
            const FolderFileSystem files(FileSystem::real(), root);
            const auto outsideBefore = snapshot(folders.outside.path());
            const auto dataBefore = snapshot(real);
            if (c.link) {
                test::expectThrows<LinkInDataFolder>(
                    [&] { c.change(files, root); },
                    [&](const LinkInDataFolder& error) { EXPECT_EQ(error.path1(), root / *c.link); });
                EXPECT_EQ(snapshot(real), dataBefore);
            } else {
                EXPECT_NO_THROW(c.change(files, root));
            }
            EXPECT_EQ(snapshot(folders.outside.path()), outsideBefore);
        }
    }
}

TEST(FolderFileSystem, ResetsLeaveWhatIsReachedThroughALinkAlone) {
    // A days folder that links to a folder of the user's inside the data folder.
    const Folders folders;
    const fs::path archive = folders.root() / "archive";
    writeFile(archive / "2026-09-20.org", dayWithKeys(5).text(FileFormat::org, today));
    fs::create_directory_symlink(archive, folders.root() / "days");
    const Store store(folders.root(), FileFormat::org);
    const auto before = snapshot(archive);
    store.resetHeatmap();
    store.resetShortcuts();
    store.clearDay(today);
    EXPECT_EQ(snapshot(archive), before);
    store.clearCounts();  // the link goes, never what it leads to
    EXPECT_FALSE(fs::exists(folders.root() / "days"));
    EXPECT_EQ(snapshot(archive), before);
}

// A linked file is left alone, but is no reason to leave the rest: the days
// after it, the roll-ups and the other parts are reset, and then the link is
// reported.
TEST(FolderFileSystem, AResetGoesPastALinkedFileThenReportsIt) {
    struct Case {
        const char* name;
        std::function<void(const Store&)> reset;
        std::function<bool(const Tally&)> forgotten;
        std::function<bool(const MonthRollup&)> forgottenInMonth;
    };
    const Case cases[] = {
        {"resetHeatmap", [](const Store& store) { store.resetHeatmap(); },
         [](const Tally& tally) { return !tally.hasKeys(); },
         [](const MonthRollup& month) { return month.keys.empty(); }},
        {"resetShortcuts", [](const Store& store) { store.resetShortcuts(); },
         [](const Tally& tally) { return tally.chords().empty(); },
         [](const MonthRollup& month) { return month.chords.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders folders;
        const fs::path root = folders.root();
        DayFile keyed = dayWithKeys(5);
        keyed.tally.add(Tally::Chord{Modifiers::command, 4}, 9, 1);
        test::markMac(root, "Desk");
        for (const Day& day : {yesterday, tomorrow})
            writeFile(root / "days" / (day.description() + ".org"), keyed.text(FileFormat::org, day));
        writeFile(root / "Desk/days/2026-09-20.org", keyed.text(FileFormat::org, today));
        writeFile(root / "months/2026-09.org",
                  MonthRollup(std::map<Day, DayFile>{{yesterday, keyed}}).text(FileFormat::org, "2026-09"));
        writeFile(folders.outside / "2026-09-20.org", keyed.text(FileFormat::org, today));
        fs::create_symlink(folders.outside / "2026-09-20.org", root / "days/2026-09-20.org");
        const auto outsideBefore = snapshot(folders.outside.path());
        const Store store(root, FileFormat::org, "Desk");
        for (int run = 0; run < 2; ++run) {
            test::expectThrows<Store::LinkInDataFolder>([&] { c.reset(store); },
                                                        [&](const Store::LinkInDataFolder& error) {
                                                            EXPECT_EQ(error.path1(),
                                                                      root / "days/2026-09-20.org");
                                                        });
            EXPECT_TRUE(c.forgotten(Store(root, FileFormat::org).read(yesterday).tally));
            EXPECT_TRUE(c.forgotten(Store(root, FileFormat::org).read(tomorrow).tally));
            EXPECT_TRUE(c.forgotten(Store(root / "Desk", FileFormat::org).read(today).tally));
            EXPECT_TRUE(c.forgottenInMonth(*Store(root, FileFormat::org).readRollup("2026-09")));
            EXPECT_TRUE(fs::is_symlink(root / "days/2026-09-20.org"));
            EXPECT_EQ(snapshot(folders.outside.path()), outsideBefore);
        }
    }
}

// A stem with a linked copy is left as it is; every other one is converted,
// and then the link is reported, as often as conversion runs.
TEST(FolderFileSystem, ALinkedCopyLeavesOnlyItsOwnStemUnconverted) {
    const std::map<std::string, std::string> files = {
        {"days/2026-09-19.md", dayWithKeys(5).text(FileFormat::markdown, yesterday)},
        {"days/2026-09-20.md", dayWithKeys(6).text(FileFormat::markdown, today)},
        {"months/2026-08.md", MonthRollup(std::map<Day, DayFile>{{Day{2026, 8, 3}, dayWithKeys(7)}})
                                  .text(FileFormat::markdown, "2026-08")},
        {"months/2026-09.md", MonthRollup(std::map<Day, DayFile>{{yesterday, dayWithKeys(5)}})
                                  .text(FileFormat::markdown, "2026-09")},
        {"practice/2026-09-19.md", lesson().text(FileFormat::markdown, yesterday)},
        {"practice/2026-09-20.md", lesson().text(FileFormat::markdown, today)},
    };
    for (const auto& [linked, text] : files) {
        SCOPED_TRACE(linked);
        const Folders folders;
        const fs::path root = folders.root();
        for (const auto& [name, content] : files) {
            if (name != linked) writeFile(root / name, content);
        }
        writeFile(folders.outside / "theirs.md", text);
        fs::create_symlink(folders.outside / "theirs.md", root / linked);
        const Store store(root, FileFormat::org);
        for (int run = 0; run < 2; ++run) {
            test::expectThrows<Store::LinkInDataFolder>(
                [&] { convert(store); },
                [&](const Store::LinkInDataFolder& error) { EXPECT_EQ(error.path1(), root / linked); });
            for (const auto& [name, content] : files) {
                if (name == linked) continue;
                EXPECT_FALSE(fs::exists(root / name)) << name;
                EXPECT_TRUE(fs::exists(root / fs::path(name).replace_extension(".org"))) << name;
            }
            EXPECT_TRUE(fs::is_symlink(root / linked));
            EXPECT_EQ(readFile(folders.outside / "theirs.md"), text);
            EXPECT_TRUE(store.needsConversion());
        }
    }
}

TEST(FolderFileSystem, EveryWriterRefusesALinkInsideTheDataFolderAndChangesNothing) {
    struct Case {
        const char* writer;
        Writer write;
        Place place;
    };
    const Case cases[] = {
        {"add", add, Place::days},
        {"add", add, Place::macPart},
        {"add", add, Place::dayFile},
        {"refreshRollups", refreshRollups, Place::months},
        {"refreshRollups", refreshRollups, Place::macPart},
        {"convert", conversion, Place::days},
        {"convert", conversion, Place::months},
        {"convert", conversion, Place::practice},
        {"convert", conversion, Place::macPart},
        {"convert", conversion, Place::dayFile},
        {"FolderConfig::write", writeConfig, Place::settings},
        {"FolderConfig::write", writeConfig, Place::configFile},
        {"addPractice", practise, Place::practice},
        {"addPractice", practise, Place::macPart},
        {"writeChat", chat, Place::chats},
        {"writeChat", chat, Place::chatFile},
        {"shelveChat", shelve, Place::chats},
        {"shelveChat", shelve, Place::chatFile},
        {"saveOwnLayout", saveLayout, Place::settings},
        {"save (a report)", saveReport, Place::reports},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " with the link " + linkOf(c.place));
        const Folders folders;
        const Store store = folders.lay(c.place);
        const auto outsideBefore = snapshot(folders.outside.path());
        const auto dataBefore = snapshot(folders.root());
        test::expectThrows<Store::LinkInDataFolder>(
            [&] { c.write(store); },
            [&](const Store::LinkInDataFolder& error) {
                EXPECT_EQ(error.path1(), folders.root() / linkOf(c.place));
                EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
                EXPECT_NE(std::string(error.what())
                              .find(linkOf(c.place) + " is a symbolic link inside the data folder"),
                          std::string::npos)
                    << error.what();
            });
        // Nothing changed: no copy written, set aside or removed, no folder created, on either side.
        EXPECT_EQ(snapshot(folders.outside.path()), outsideBefore);
        EXPECT_EQ(snapshot(folders.root()), dataBefore);
    }
}

TEST(FolderFileSystem, ADataFolderReachedThroughALinkWorks) {
    const Folders folders;
    const test::TempFolder& data = folders.data;
    const test::TempFolder& outside = folders.outside;
    // The data folder, and the folder above it, are reached through links.
    fs::create_directories(outside / "real/Data");
    fs::create_directory_symlink(outside / "real", data / "above");
    const fs::path linkedRoot = data / "linked";
    fs::create_directory_symlink(data / "above/Data", linkedRoot);
    writeFile(linkedRoot / "days/2026-09-19.md", dayWithKeys(5).text(FileFormat::markdown, yesterday));
    writeFile(linkedRoot / "practice/2026-09-19.md", lesson().text(FileFormat::markdown, yesterday));
    writeFile(linkedRoot / "assistant/chat.md", question().text(FileFormat::markdown));

    for (const Store& store :
         {Store(linkedRoot, FileFormat::org), Store(linkedRoot, FileFormat::org, "Desk")}) {
        SCOPED_TRACE(store.mac().value_or("not shared"));
        EXPECT_EQ(convert(store), store.mac() ? 0u : 2u);
        EXPECT_EQ(store.add(dayWithKeys(3).tally, 3, 0, std::nullopt, std::nullopt, today).tally.total(), 3);
        store.refreshRollups(tomorrow);
        EXPECT_EQ(store.readRollup("2026-09")->days.size(), 2u);
        addPractice(store, lesson(), today);
        EXPECT_EQ(readPractice(store, today).seconds, store.mac() ? 120 : 60);  // both parts
        FolderConfig config;
        config.board = "ansi";
        config.write(store.root());
        EXPECT_EQ(FolderConfig::read(store.root()), config);
        writeChat(store, question());
        EXPECT_EQ(readChat(store), question());
        EXPECT_TRUE(shelveChat(store, Instant::fromSecondsSince1970(1789920902.0 + (store.mac() ? 1 : 0))));
        store.saveOwnLayout(ownLayout());
        EXPECT_EQ(store.ownLayouts().size(), 1u);
        store.clearDay(today);
        EXPECT_EQ(store.read(today).tally.total(), 0);
    }
    const fs::path real = outside / "real/Data";
    EXPECT_EQ(readFile(real / "days/2026-09-19.org"), dayWithKeys(5).text(FileFormat::org, yesterday));
    EXPECT_TRUE(fs::exists(real / "months/2026-09.org"));
    EXPECT_TRUE(fs::exists(real / "Desk/months/2026-09.org"));
    EXPECT_TRUE(fs::exists(real / "Desk/practice/2026-09-20.org"));
    EXPECT_EQ(FolderConfig::read(real).board, "ansi");
    EXPECT_EQ(test::entryNames(real / "assistant/history").size(), 2u);
}

/// A process that keeps exchanging (RENAME_EXCHANGE) the data folder's
/// `days` with a link to a folder outside it, and a day file with a link to
/// a file outside, while it runs. It works by descriptor from the data
/// folder, never through the links it makes, and puts a link back whenever
/// a writer replaced or removed one.
class LinkSwapper {
public:
    LinkSwapper(const fs::path& root, const fs::path& outside, std::string dayFile)
        : root_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          outside_(outside),
          dayFile_(std::move(dayFile)),
          thread_([this] { run(); }) {}
    ~LinkSwapper() {
        stop();
        ::close(root_);
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    /// How many exchanges succeeded.
    std::int64_t exchanges() const { return exchanges_; }

private:
    bool isLink(int folder, const char* name) const {
        struct stat status;
        return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
    }
    /// Makes `name` in the root a link to `target` unless it is one, or `other` is.
    void keepLink(const char* name, const char* other, const fs::path& target) const {
        if (isLink(root_, name) || isLink(root_, other)) return;
        std::error_code ignored;
        fs::remove_all(fs::path("/proc/self/fd") / std::to_string(root_) / name, ignored);
        ::symlinkat(target.c_str(), root_, name);
    }
    void exchange(int fromFolder, const char* from, int toFolder, const char* to) {
        if (::renameat2(fromFolder, from, toFolder, to, RENAME_EXCHANGE) == 0) ++exchanges_;
    }
    void run() {
        while (!stopping_) {
            keepLink(".swap-days", "days", outside_);
            exchange(root_, "days", root_, ".swap-days");
            // The day file in the real days folder, whichever name it has now.
            int days = ::openat(root_, "days", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (days < 0)
                days = ::openat(root_, ".swap-days", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (days < 0) continue;
            if (!isLink(root_, ".swap-file") && !isLink(days, dayFile_.c_str())) {
                ::unlinkat(root_, ".swap-file", 0);
                ::symlinkat((outside_ / "2026-09-20.org").c_str(), root_, ".swap-file");
            }
            for (int i = 0; i < 4; ++i) exchange(days, dayFile_.c_str(), root_, ".swap-file");
            ::close(days);
        }
    }

    int root_;
    fs::path outside_;
    std::string dayFile_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> exchanges_{0};
    std::thread thread_;
};

// A folder or a file swapped for a link while the store writes, converts and
// clears leads nowhere outside: every change is made through the descriptor
// of a folder reached without following a link.
TEST(FolderFileSystem, AFolderOrFileSwappedForALinkMeanwhileNeverTakesAChangeOutside) {
    const Folders folders;
    const fs::path root = folders.root();
    // The user's own files outside, among them one named like a day file.
    writeFile(folders.outside / "2026-09-20.org", notes);
    writeFile(folders.outside / "2026-09-21.org", dayWithKeys(9).text(FileFormat::org, tomorrow));
    writeFile(folders.outside / "letters/draft.md", "Dear plumber,\n");
    const auto outsideBefore = snapshot(folders.outside.path());
    const Store store(root, FileFormat::org);
    const Store markdown(root, FileFormat::markdown);
    store.add(dayWithKeys(1).tally, 1, 0, std::nullopt, std::nullopt, today);

    LinkSwapper swapper(root, folders.outside.path(), "2026-09-21.org");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int rounds = 0;
    for (; std::chrono::steady_clock::now() < until && rounds < 2000; ++rounds) {
        // Refusals and failures are expected while the folder changes under
        // the store; what matters is where the changes land.
        auto attempt = [](const std::function<void()>& change) {
            try {
                change();
            } catch (const std::exception&) {
            }
        };
        attempt([&] { store.add(dayWithKeys(2).tally, 2, 0, std::nullopt, std::nullopt, today); });
        attempt([&] { store.add(dayWithKeys(3).tally, 3, 0, std::nullopt, std::nullopt, tomorrow); });
        attempt([&] { markdown.add(dayWithKeys(4).tally, 4, 0, std::nullopt, std::nullopt, yesterday); });
        attempt([&] { convert(store); });
        if (rounds % 7 == 6) attempt([&] { store.clearCounts(); });
        if (rounds % 23 == 22) attempt([&] { store.clearAll(); });
    }
    swapper.stop();
    EXPECT_GT(swapper.exchanges(), 100);
    EXPECT_GT(rounds, 10);
    RecordProperty("exchanges", std::to_string(swapper.exchanges()));
    EXPECT_EQ(snapshot(folders.outside.path()), outsideBefore);
}

}  // namespace
}  // namespace quorl
