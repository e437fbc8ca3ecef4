// The crash table: each writer of the data folder killed at each step it
// takes (in a child process, through `CrashingFileSystem`), then a fresh
// store on the folder checks that every file holds its old state or its new
// one, never less, and that a next launch, once the leftovers are an hour
// old, leaves no temporary of the library behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "QuorlCore/Assistant/ChatStore.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Folder/Leftovers.hpp"
#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/CrashingFileSystem.hpp"
#include "Support/DataFolderFiles.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::CrashingFileSystem;

constexpr Day day{2026, 9, 20};
constexpr std::string_view mac = "Desk";

/// A fresh folder for one run, in memory where the system has a file system
/// there (flushing to disk, which every write does, then costs nothing, so
/// that the table runs in seconds), removed with all it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        const fs::path memory = "/dev/shm";
        std::error_code error;
        const fs::path parent = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
        std::string pattern = (parent / "quorl-crash-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const fs::path& relative) const { return path_ / relative; }

private:
    fs::path path_;
};

Tally keys(std::int64_t count) {
    Tally tally;
    tally.add(std::uint16_t{4}, 10, count);
    return tally;
}

/// The paths below `root` of the library's temporaries and half-built Mac folders.
std::vector<fs::path> leftovers(const fs::path& root) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (Leftovers::isTemporaryFileName(name) || Leftovers::isBuildingFolderName(name))
            found.push_back(it->path());
    }
    return found;
}

/// One writer of the table: what the folder holds before, the write, and
/// the check that the folder holds the old state or the new one.
struct Writer {
    const char* name;
    std::function<void(const fs::path& root)> prepare;
    std::function<void(const fs::path& root, const FileSystem& files)> write;
    /// Returns true when the state read is the new one; fails the test when
    /// it is neither the old nor the new.
    std::function<bool(const fs::path& root)> check;
    /// Whether the next launch itself finishes the write (finding the Mac's
    /// folder, adopting an earlier one).
    bool finishedByTheNextLaunch = false;
    /// What the host does between the kill and the next launch.
    std::function<void(const fs::path& root)> meanwhile = {};
    /// The check after the next launch, when it is another.
    std::function<void(const fs::path& root)> checkFinished = {};
};

/// The earlier data folder the host may adopt, beside `root`.
fs::path earlierOf(const fs::path& root) {
    return root.parent_path() / "earlier";
}

Store storeOn(const fs::path& root, const FileSystem& files = FileSystem::real()) {
    return Store(root, FileFormat::org, std::string(mac), test::services(files));
}

/// The next launch: this Mac finds its folder, adopts the earlier folder
/// (when there is one) and records (nothing new), each sweeping.
void nextLaunch(const fs::path& root) {
    EXPECT_EQ(MacFolder::resolve(root, "desk-id", "Desk"), mac);
    const Store store = storeOn(root);
    MacFolder::adopt(earlierOf(root), store);
    store.add(Tally{}, 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 21});
}

/// Runs `body` in a child process and returns how it ended: 0 when `body`
/// returned, 2 when it threw, else the status the child ended with (-1 when
/// it did not end by exiting).
int inChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// Runs `writer` killed at every step, until it completes without reaching it.
void runTable(const Writer& writer) {
    SCOPED_TRACE(writer.name);
    bool completed = false;
    for (std::size_t killAt = 1; !completed && killAt < 1000; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        ScratchFolder folder;
        const fs::path root = folder / "data";
        writer.prepare(root);
        const int code = inChild([&] {
            CrashingFileSystem files(killAt);
            writer.write(root, files);
        });
        ASSERT_TRUE(code == 0 || code == CrashingFileSystem::killedStatus) << "exit " << code;
        completed = code == 0;
        const bool isNew = writer.check(root);
        if (completed) {
            EXPECT_TRUE(isNew) << "completed, yet the old state";
        }
        // Leftovers an hour old are taken away by the next launch.
        for (const fs::path& path : leftovers(root))
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(61));
        if (writer.meanwhile) writer.meanwhile(root);
        nextLaunch(root);
        if (writer.checkFinished) {
            writer.checkFinished(root);
        } else if (const bool isNewAfter = writer.check(root); writer.finishedByTheNextLaunch) {
            EXPECT_TRUE(isNewAfter) << "the next launch did not finish it";
        } else {
            EXPECT_EQ(isNewAfter, isNew) << "the next launch changed the state";
        }
        for (const fs::path& path : leftovers(root)) ADD_FAILURE() << "left behind: " << path;
    }
    EXPECT_TRUE(completed);
}

void markDesk(const fs::path& root) {
    test::markMac(root, std::string(mac), R"({"id": "desk-id", "name": "Desk"})");
}

std::int64_t dayTotal(const fs::path& root) {
    return storeOn(root).read(day).tally.total();
}

/// The old or the new total, never anything else.
bool totalIsOldOrNew(std::int64_t total, std::int64_t old, std::int64_t now) {
    EXPECT_TRUE(total == old || total == now) << "read " << total << " for " << old << " or " << now;
    return total == now;
}

const Writer addToADay{
    "add to a day",
    [](const fs::path& root) {
        markDesk(root);
        storeOn(root).add(keys(1000), 0, 0, std::nullopt, std::nullopt, day);
    },
    [](const fs::path& root, const FileSystem& files) {
        storeOn(root, files).add(keys(7), 0, 0, std::nullopt, std::nullopt, day);
    },
    [](const fs::path& root) { return totalIsOldOrNew(dayTotal(root), 1000, 1007); },
};

const Writer addPracticeToADay{
    "add practice to a day",
    [](const fs::path& root) {
        markDesk(root);
        PracticeDay practice;
        practice.seconds = 100;
        practice.lessons = 1;
        addPractice(storeOn(root), practice, day);
    },
    [](const fs::path& root, const FileSystem& files) {
        PracticeDay practice;
        practice.seconds = 7;
        practice.lessons = 1;
        addPractice(storeOn(root, files), practice, day);
    },
    [](const fs::path& root) { return totalIsOldOrNew(readPractice(storeOn(root), day).seconds, 100, 107); },
};

ChatFile chatOf(std::size_t turns) {
    ChatFile chat;
    for (std::size_t i = 0; i < turns; ++i) chat.turns.push_back({ChatFile::Turn::Role::user, "turn", {}});
    return chat;
}

const Writer writeTheChat{
    "write the chat",
    [](const fs::path& root) {
        markDesk(root);
        writeChat(storeOn(root), chatOf(5));
    },
    [](const fs::path& root, const FileSystem& files) { writeChat(storeOn(root, files), chatOf(6)); },
    [](const fs::path& root) {
        return totalIsOldOrNew(static_cast<std::int64_t>(readChat(storeOn(root)).turns.size()), 5, 6);
    },
};

/// The entries of `root` whose marker holds this Mac's id.
std::int64_t desksMarked(const fs::path& root) {
    std::int64_t count = 0;
    for (const std::string& name : test::entryNames(root)) {
        if (test::readFile(root / name / ".quorl-mac").find("desk-id") != std::string::npos) ++count;
    }
    return count;
}

const Writer createAMacFolder{
    "create a Mac folder",
    [](const fs::path& root) { test::markMac(root, "Studio", R"({"id": "studio-id", "name": "Studio"})"); },
    [](const fs::path& root, const FileSystem& files) { MacFolder::resolve(root, "desk-id", "Desk", files); },
    [](const fs::path& root) {
        // Never an unmarked folder under a Mac's name, never a second one.
        EXPECT_EQ(fs::exists(root / "Desk"), fs::exists(root / "Desk/.quorl-mac"));
        return totalIsOldOrNew(desksMarked(root), 0, 1);
    },
    true,
};

/// A day file of 1,000 whose own copy is not UTF-8: the write keeps its bytes aside first.
const Writer addToADayWithAStrayByte{
    "add to a day whose copy is not UTF-8",
    [](const fs::path& root) {
        markDesk(root);
        storeOn(root).add(keys(1000), 0, 0, std::nullopt, std::nullopt, day);
        const fs::path file = root / "Desk/days/2026-09-20.org";
        test::writeFile(file, test::readFile(file) + "\n# a note \xff\n");
        EXPECT_EQ(dayTotal(root), 1000);
    },
    addToADay.write,
    addToADay.check,
};

constexpr Day earlierFirst{2024, 5, 1};
constexpr Day earlierSecond{2024, 5, 2};

/// The presses of `day` in this Mac's own part.
std::int64_t ownTotal(const fs::path& root, const Day& of) {
    return storeOn(root).readOwn(of).tally.total();
}

/// Whether the adoption had begun (its marker written) when it was killed.
bool adoptionBegun = false;

const Writer adoptAnEarlierFolder{
    "adopt an earlier folder",
    [](const fs::path& root) {
        markDesk(root);
        const Store earlier(earlierOf(root), FileFormat::org);
        earlier.add(keys(100), 0, 0, std::nullopt, std::nullopt, earlierFirst);
        earlier.add(keys(100), 0, 0, std::nullopt, std::nullopt, earlierSecond);
        PracticeDay practice;
        practice.seconds = 60;
        addPractice(earlier, practice, earlierFirst);
        test::writeFile(earlierOf(root) / "reports/2024-05-01-day.org", "report");
    },
    [](const fs::path& root, const FileSystem& files) {
        MacFolder::adopt(earlierOf(root), storeOn(root, files));
    },
    [](const fs::path& root) {
        // Each day is there whole or not yet.
        const bool first = totalIsOldOrNew(ownTotal(root, earlierFirst), 0, 100);
        const bool second = totalIsOldOrNew(ownTotal(root, earlierSecond), 0, 100);
        const bool practice = totalIsOldOrNew(readPractice(storeOn(root), earlierFirst).seconds, 0, 60);
        return first && second && practice && !fs::exists(root / "Desk/.quorl-adopting");
    },
    true,
    // The host records an hour into the second day, and practice into the
    // earlier folder's practice day, before the next launch.
    [](const fs::path& root) {
        adoptionBegun = fs::exists(root / "Desk/.quorl-adopting") || ownTotal(root, earlierFirst) > 0 ||
                        ownTotal(root, earlierSecond) > 0;
        storeOn(root).add(keys(1), 0, 0, std::nullopt, std::nullopt, earlierSecond);
        PracticeDay practice;
        practice.seconds = 7;
        addPractice(storeOn(root), practice, earlierFirst);
    },
    // Once the adoption began, every earlier day is counted once, and the new
    // hour; before, this Mac's own day stops it from beginning.
    [](const fs::path& root) {
        const std::int64_t adopted = adoptionBegun ? 100 : 0;
        EXPECT_EQ(ownTotal(root, earlierFirst), adopted);
        EXPECT_EQ(ownTotal(root, earlierSecond), adopted + 1);
        // The earlier practice day counted once, with this Mac's own.
        EXPECT_EQ(readPractice(storeOn(root), earlierFirst).seconds, adoptionBegun ? 67 : 7);
        EXPECT_EQ(fs::exists(root / "reports/2024-05-01-day.org"), adoptionBegun);
        EXPECT_FALSE(fs::exists(root / "Desk/.quorl-adopting"));
        EXPECT_TRUE(storeOn(root).readOwn(earlierSecond).otherMeta.empty());
    },
};

std::int64_t shelvedChats(const fs::path& root) {
    return static_cast<std::int64_t>(chatHistory(storeOn(root)).size());
}

/// Shelved, or not yet: the chat is never lost (a kill between the two steps
/// leaves it in both places).
bool isShelved(const fs::path& root) {
    const std::int64_t shelved = shelvedChats(root);
    const std::int64_t current = static_cast<std::int64_t>(readChat(storeOn(root)).turns.size());
    EXPECT_TRUE(shelved == 1 || current == 5) << shelved << " shelved, " << current << " turns";
    return totalIsOldOrNew(shelved, 0, 1) && current == 0;
}

/// The chat of 5 turns shelved into the history folder.
const Writer shelveTheChat{
    "shelve the chat",
    [](const fs::path& root) {
        markDesk(root);
        writeChat(storeOn(root), chatOf(5));
    },
    [](const fs::path& root, const FileSystem& files) {
        shelveChat(storeOn(root, files), Instant::fromSecondsSince1970(1.8e9));
    },
    isShelved,
    false,
    {},
    [](const fs::path& root) {
        isShelved(root);
        // The shelve done again keeps the chat in the history once, wherever the first stopped.
        shelveChat(storeOn(root), Instant::fromSecondsSince1970(1.8e9 + 60));
        EXPECT_EQ(shelvedChats(root), 1);
        EXPECT_TRUE(readChat(storeOn(root)).turns.empty());
    },
};

/// An earlier folder whose chat history is adopted with its days.
const Writer adoptAnEarlierChatHistory{
    "adopt an earlier folder with a chat history",
    [](const fs::path& root) {
        adoptAnEarlierFolder.prepare(root);
        test::writeFile(earlierOf(root) / "assistant/history/2024-05-01 101500.org", "shelved");
    },
    adoptAnEarlierFolder.write,
    [](const fs::path& root) {
        const bool copied = fs::exists(root / "assistant/history/2024-05-01 101500.org");
        if (copied) {
            EXPECT_EQ(test::readFile(root / "assistant/history/2024-05-01 101500.org"), "shelved");
        }
        return adoptAnEarlierFolder.check(root) && copied;
    },
    true,
    adoptAnEarlierFolder.meanwhile,
    [](const fs::path& root) {
        adoptAnEarlierFolder.checkFinished(root);
        EXPECT_EQ(fs::exists(root / "assistant/history/2024-05-01 101500.org"), adoptionBegun);
    },
};

/// Days and a practice day written in Markdown, converted to Org.
const Writer convertToOrg{
    "convert to Org",
    [](const fs::path& root) {
        markDesk(root);
        const Store markdown(root, FileFormat::markdown, std::string(mac),
                             test::services(FileSystem::real()));
        markdown.add(keys(1000), 0, 0, std::nullopt, std::nullopt, day);
        markdown.add(keys(500), 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 19});
        PracticeDay practice;
        practice.seconds = 100;
        practice.lessons = 1;
        addPractice(markdown, practice, day);
        markdown.refreshRollups(Day{2026, 10, 2});
    },
    [](const fs::path& root, const FileSystem& files) { convert(storeOn(root, files)); },
    [](const fs::path& root) {
        totalIsOldOrNew(dayTotal(root), 1000, 1000);
        totalIsOldOrNew(storeOn(root).read(Day{2026, 9, 19}).tally.total(), 500, 500);
        totalIsOldOrNew(readPractice(storeOn(root), day).seconds, 100, 100);
        const std::optional<MonthRollup> month = storeOn(root).readRollup("2026-09");
        EXPECT_TRUE(month && month->days.size() == 2);
        return !storeOn(root).needsConversion();
    },
};

/// The roll-up of a month of two days, built for the first time.
const Writer refreshTheRollups{
    "refresh the roll-ups",
    [](const fs::path& root) {
        markDesk(root);
        storeOn(root).add(keys(1000), 0, 0, std::nullopt, std::nullopt, day);
        storeOn(root).add(keys(500), 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 19});
    },
    [](const fs::path& root, const FileSystem& files) {
        storeOn(root, files).refreshRollups(Day{2026, 10, 2});
    },
    [](const fs::path& root) {
        const std::optional<MonthRollup> month = storeOn(root).readRollup("2026-09");
        if (!month) return false;
        std::int64_t total = 0;
        for (const MonthRollup::DayLine& line : month->days) total += line.keystrokes;
        return totalIsOldOrNew(total, 0, 1500);
    },
};

/// The folder's settings, board "5" then "6".
const Writer writeTheSettings{
    "write the settings",
    [](const fs::path& root) {
        markDesk(root);
        FolderConfig config;
        config.board = "5";
        config.write(root);
    },
    [](const fs::path& root, const FileSystem& files) {
        FolderConfig config = FolderConfig::read(root, files);
        config.board = "6";
        config.write(root, files);
    },
    [](const fs::path& root) {
        return totalIsOldOrNew(parseInteger(FolderConfig::read(root).board).value_or(0), 5, 6);
    },
};

TEST(StoreCrash, EveryWriterKilledAtEveryStepLeavesTheOldStateOrTheNew) {
    for (const Writer* writer : {&addToADay, &addPracticeToADay, &writeTheChat, &shelveTheChat,
                                 &createAMacFolder, &adoptAnEarlierFolder, &adoptAnEarlierChatHistory,
                                 &convertToOrg, &refreshTheRollups, &writeTheSettings})
        runTable(*writer);
}

// The copy that is set aside keeps its name until the new file replaces it.
TEST(StoreCrashSetAside, AWriterThatSetsACopyAsideKilledAtEveryStepLeavesTheOldStateOrTheNew) {
    runTable(addToADayWithAStrayByte);
}

// A Mac's folder that clearAll takes away never stays under its name without
// its marker, wherever in the removal of its tree the process is killed:
// there the Mac's next launch would take a second name beside it.
TEST(StoreCrash, AClearAllKilledWhileAMacsTreeGoesLeavesNoUnmarkedFolderUnderItsName) {
    // Removes the first marker found in the tree, as a removal may, then dies.
    class DyingInTheTree : public FileSystem {
    public:
        void removeTreeBeneath(const fs::path& root, const fs::path& below) const override {
            for (auto it = fs::recursive_directory_iterator(root / below);
                 it != fs::recursive_directory_iterator(); ++it) {
                if (it->path().filename() == MacFolder::marker) {
                    fs::remove(it->path());
                    ::_exit(CrashingFileSystem::killedStatus);
                }
            }
            FileSystem::removeTreeBeneath(root, below);
        }
    };
    ScratchFolder folder;
    const fs::path root = folder / "data";
    markDesk(root);
    storeOn(root).add(keys(1000), 0, 0, std::nullopt, std::nullopt, day);
    ASSERT_EQ(inChild([&] {
                  const DyingInTheTree files;
                  storeOn(root, files).clearAll();
              }),
              CrashingFileSystem::killedStatus);
    EXPECT_EQ(fs::exists(root / mac), fs::exists(root / mac / MacFolder::marker));
    for (const fs::path& path : leftovers(root))
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(61));
    nextLaunch(root);
    EXPECT_EQ(desksMarked(root), 1);
    EXPECT_FALSE(fs::exists(root / "Desk 2"));
    EXPECT_EQ(dayTotal(root), 0);
    for (const fs::path& path : leftovers(root)) ADD_FAILURE() << "left behind: " << path;
}

TEST(StoreCrash, AnAddLoopKilledAtRandomMomentsNeverLosesARecordedHour) {
    ScratchFolder folder;
    const fs::path root = folder / "data";
    markDesk(root);
    std::mt19937 random(20260920);
    storeOn(root).add(keys(1), 0, 0, std::nullopt, std::nullopt, day);
    std::int64_t last = dayTotal(root);
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // On this thread, whose generator of temporary names this process
            // has used already: every child must still take names of its own.
            try {
                const Store store = storeOn(root);
                for (;;) store.add(keys(1), 0, 0, std::nullopt, std::nullopt, day);
            } catch (const std::exception& error) {
                ::write(2, error.what(), std::strlen(error.what()));
            }
            ::_exit(2);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(200, 8000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the add loop stopped by itself: exit " << WEXITSTATUS(status);
        const std::int64_t total = dayTotal(root);
        EXPECT_GE(total, last);
        last = total;
    }
    EXPECT_GT(last, 0);
    for (const fs::path& path : leftovers(root))
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(61));
    nextLaunch(root);
    EXPECT_EQ(dayTotal(root), last);
    for (const fs::path& path : leftovers(root)) ADD_FAILURE() << "left behind: " << path;
}

}  // namespace
}  // namespace quorl
