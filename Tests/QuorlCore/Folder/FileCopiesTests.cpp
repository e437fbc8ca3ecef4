#include "QuorlCore/Folder/FileCopies.hpp"

#include <sys/stat.h>

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "QuorlCore/Assistant/ChatStore.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/Instants.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::writeFile;
using Operation = test::FaultyFileSystem::Operation;

class FileCopiesTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::FaultyFileSystem files;
    test::FakeCloud cloud;
    FileCopies copies(FileFormat format, FileCopies::Legacy legacy = FileCopies::Legacy::included) {
        return FileCopies(files, cloud, folder.path(), "2024-05-01", format, legacy);
    }
    fs::path file(std::string_view extension) const {
        return folder / ("2024-05-01." + std::string(extension));
    }
};

TEST_F(FileCopiesTest, ReadsTheFirstReadableCopyAndNamesThoseThatFailedBeforeIt) {
    writeFile(file("org"), "org");
    writeFile(file("md"), "md");
    writeFile(file("tsv"), "tsv");
    cloud.evict(file("md"));
    files.fail(Operation::read, file("org"), std::errc::io_error);

    EXPECT_EQ(copies(FileFormat::org).list(),
              (std::vector<FileCopies::Copy>{{file("org"), true}, {file("md"), false}, {file("tsv"), true}}));
    const FileCopies::Reading reading = copies(FileFormat::org).read();
    EXPECT_EQ(reading.text, "tsv");
    EXPECT_EQ(reading.url, file("tsv"));
    ASSERT_EQ(reading.unreadable.size(), 1u);
    EXPECT_EQ(reading.unreadable[0].path(), file("org"));
    EXPECT_EQ(reading.unreadable[0].code(), std::errc::io_error);
    ASSERT_TRUE(reading.notDownloaded);
    EXPECT_EQ(reading.notDownloaded->path(), file("md"));
    EXPECT_THROW(reading.textToRewrite(), UnreadableCopy);

    // Without the legacy copy nothing reads; the placeholder's download was asked for.
    const FileCopies::Reading practice = copies(FileFormat::markdown, FileCopies::Legacy::ignored).read();
    EXPECT_EQ(practice.text, std::nullopt);
    EXPECT_EQ(practice.notDownloaded->kind(), UnreadableCopy::Kind::notDownloaded);
    EXPECT_EQ(cloud.requests().back(), file("md"));

    // In the writer's own order the md placeholder is first: nothing read past it may be rewritten.
    EXPECT_EQ(copies(FileFormat::markdown).read().notDownloaded->path(), file("md"));
    files.heal();
    EXPECT_EQ(copies(FileFormat::org).read().textToRewrite(), "org");
}

TEST_F(FileCopiesTest, ReplaceWritesTheOwnCopyThenRemovesTheOthersAsAsked) {
    writeFile(file("md"), "md");
    writeFile(file("tsv"), "tsv");
    files.fail(Operation::remove, file("md"));
    auto replace = [&](FileFormat format, std::string_view text, FileCopies::CleanUp cleanUp,
                       FileCopies::Legacy legacy = FileCopies::Legacy::included) {
        const FileCopies all = copies(format, legacy);
        all.replace(all.read(), text, cleanUp);
    };
    EXPECT_THROW(replace(FileFormat::org, "new", FileCopies::CleanUp::reportFailure), FileError);
    EXPECT_EQ(test::readFile(file("org")), "new");
    EXPECT_NO_THROW(replace(FileFormat::org, "newer", FileCopies::CleanUp::ignoreFailure));
    EXPECT_EQ(entryNames(folder.path()), (std::set<std::string>{"2024-05-01.md", "2024-05-01.org"}));
    EXPECT_EQ(copies(FileFormat::org).read().text, "newer");

    // Practice days leave a legacy copy alone.
    files.heal();
    writeFile(file("tsv"), "tsv");
    replace(FileFormat::org, "newest", FileCopies::CleanUp::reportFailure, FileCopies::Legacy::ignored);
    EXPECT_EQ(entryNames(folder.path()), (std::set<std::string>{"2024-05-01.org", "2024-05-01.tsv"}));
}

// Every file the store rewrites follows the one rule of copies, whatever state
// its copy is in. Each kind is read as a number and written the way the host
// writes it: read, add one, write.
TEST(FileCopiesRule, EveryFileKindFollowsItForEveryStateOfItsCopy) {
    const Day day{2024, 5, 1};
    // Replaces the marker word "cafe" of a copy's text with a Latin-1 byte.
    auto stray = [](std::string text) {
        for (std::size_t at = text.find("cafe"); at != std::string::npos; at = text.find("cafe", at))
            text.replace(at, 4, "caf\xe9");
        return text;
    };
    struct Kind {
        const char* name;
        fs::path file;  // relative to the data folder
        std::function<std::string(std::int64_t)> content;
        std::function<std::int64_t(const Store&)> read;
        std::function<void(const Store&)> write;
        // The reader a host writes back from refuses a copy that is there and
        // does not read, rather than show less than it holds.
        bool readRefuses = false;
    };
    const Kind kinds[] = {
        {"day file", "days/2024-05-01.org",
         [&](std::int64_t n) {
             DayFile file;
             file.tally.add(0, 9, n);
             file.layout = "cafe";
             return file.text(FileFormat::org, day);
         },
         [&](const Store& store) {
             const std::int64_t summed = store.summary(1, day).keystrokes;
             EXPECT_EQ(summed, store.read(day).tally.total());
             return summed;
         },
         [&](const Store& store) {
             Tally hour;
             hour.add(0, 9, 1);
             store.add(hour, 0, 0, std::nullopt, std::nullopt, day);
         }},
        {"practice day", "practice/2024-05-01.org",
         [&](std::int64_t n) {
             PracticeDay practice;
             practice.seconds = n;
             practice.layout = "cafe";
             return practice.text(FileFormat::org, day);
         },
         [&](const Store& store) { return readPractice(store, day).seconds; },
         [&](const Store& store) {
             PracticeDay lesson;
             lesson.seconds = 1;
             addPractice(store, lesson, day);
         }},
        {"chat", "assistant/chat.org",
         [](std::int64_t n) {
             ChatFile chat;
             for (std::int64_t i = 0; i < n; ++i)
                 chat.turns.push_back({ChatFile::Turn::Role::user, "cafe", {}});
             return chat.text(FileFormat::org);
         },
         [](const Store& store) { return static_cast<std::int64_t>(readChat(store).turns.size()); },
         [](const Store& store) {
             ChatFile chat = readChat(store);
             chat.turns.push_back({ChatFile::Turn::Role::assistant, "answer", {}});
             writeChat(store, chat);
         },
         true},
        {"settings", ".quorl/config.json",
         [](std::int64_t n) {
             FolderConfig config;
             config.board = std::to_string(n);
             config.layout = "cafe";
             return config.encoded();
         },
         [](const Store& store) {
             const auto config =
                 FolderConfig::read(store.root(), *store.services().files, *store.services().cloud);
             return parseInteger(config.board).value_or(0);
         },
         [](const Store& store) {
             auto config = FolderConfig::read(store.root(), *store.services().files, *store.services().cloud);
             config.board = std::to_string(parseInteger(config.board).value_or(0) + 1);
             config.write(store.root(), *store.services().files, *store.services().cloud);
         },
         true},
    };
    enum class State { placeholder, strayByte, unreadable, notLinked, farTooLarge, unparsable, notSetAside };
    struct Case {
        const char* name;
        State state;
        std::int64_t readBefore;  // what readers take from the copy
        std::int64_t readAfter;   // after the write; -1: the write refuses and changes nothing
    };
    const Case cases[] = {
        {"only a placeholder", State::placeholder, 0, -1},
        {"a stray byte", State::strayByte, 7, 8},
        {"a read error", State::unreadable, 0, 1},
        // Where a file cannot have a second name, it is copied, which its read error refuses too.
        {"a read error, and no second name for it", State::notLinked, 0, 1},
        {"a sparse file of 1 TiB", State::farTooLarge, 0, 1},
        {"settings that do not parse", State::unparsable, 0, 1},
        {"a read error, and no way to set it aside", State::notSetAside, 0, -1},
    };
    for (const Kind& kind : kinds) {
        for (const Case& c : cases) {
            if (c.state == State::unparsable && kind.file.extension() != ".json") continue;
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            test::TempFolder root;
            test::FaultyFileSystem files;
            test::FakeCloud cloud;
            const fs::path own = root / kind.file;
            const std::string bytes =
                c.state == State::unparsable ? std::string("{\"board\": \"7\",,}") : stray(kind.content(7));
            writeFile(own, bytes);
            if (c.state == State::placeholder) cloud.evict(own);
            if (c.state == State::unreadable || c.state == State::notLinked || c.state == State::notSetAside)
                files.fail(Operation::read, own, std::errc::io_error);
            if (c.state == State::notLinked || c.state == State::notSetAside)
                files.failEverywhere(Operation::link);
            if (c.state == State::notSetAside) files.failEverywhere(Operation::move);
            if (c.state == State::farTooLarge) fs::resize_file(own, std::uintmax_t{1} << 40);
            const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files, cloud));
            // The folder's files by name, a file past 1 MiB by its size alone.
            auto snapshot = [&] {
                std::map<std::string, std::string> result;
                for (const std::string& name : entryNames(own.parent_path())) {
                    const fs::path path = own.parent_path() / name;
                    const auto size = fs::file_size(path);
                    result[name] = size > (1u << 20) ? std::to_string(size) + " bytes" : test::readFile(path);
                }
                return result;
            };

            const bool doesNotRead = c.state == State::unreadable || c.state == State::notLinked ||
                                     c.state == State::farTooLarge || c.state == State::notSetAside;
            if (kind.readRefuses && doesNotRead) {
                const auto before = snapshot();
                EXPECT_THROW(kind.read(store), UnreadableCopy);
                EXPECT_THROW(kind.write(store), UnreadableCopy);
                EXPECT_EQ(snapshot(), before);
                continue;
            }
            EXPECT_EQ(kind.read(store), c.readBefore);
            const bool placeholder = c.state == State::placeholder;
            if (placeholder) {
                ASSERT_FALSE(cloud.requests().empty());
                EXPECT_EQ(cloud.requests().back(), own);
            }
            const auto before = snapshot();
            if (c.readAfter < 0) {
                const std::size_t asked = cloud.requests().size();
                EXPECT_ANY_THROW(kind.write(store));
                EXPECT_EQ(snapshot(), before);
                // Every refusal asks for the download again.
                if (placeholder) {
                    EXPECT_GT(cloud.requests().size(), asked);
                }
                continue;
            }
            ASSERT_NO_THROW(kind.write(store));
            files.heal();
            EXPECT_EQ(kind.read(store), c.readAfter);
            EXPECT_TRUE(text::isValidUTF8(test::readFile(own)));
            // The copy that could not be read, or not as UTF-8, is kept beside it, byte for byte,
            // under a hidden name.
            std::vector<std::string> setAside;
            for (const auto& [name, content] : snapshot()) {
                if (name.starts_with("." + own.filename().string() + ".unreadable-")) {
                    setAside.push_back(name);
                    EXPECT_EQ(content, c.state == State::farTooLarge ? "1099511627776 bytes" : bytes);
                }
            }
            EXPECT_EQ(setAside.size(), 1u);
            // No reader takes it.
            fs::remove(own);
            EXPECT_EQ(kind.read(store), 0);
            EXPECT_TRUE(store.names(own.parent_path().filename().string()).empty());
        }
    }
}

/// Every item below `root` by its relative path: a folder as "<folder>", a file by its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        result[fs::relative(entry.path(), root).string()] =
            entry.is_directory() ? "<folder>" : test::readFile(entry.path());
    }
    return result;
}

Tally presses(std::int64_t count) {
    Tally tally;
    tally.add(9, 10, count);
    return tally;
}

DayFile dayWith(std::int64_t count) {
    DayFile file;
    file.tally = presses(count);
    return file;
}

PracticeDay practiceOf(std::int64_t seconds) {
    PracticeDay practice;
    practice.seconds = seconds;
    return practice;
}

// Out of descriptors or memory, or an interrupted call, the process failed
// to read the day: nothing about the file is known, so nothing is written.
TEST(FileCopiesRule, AReadThatFailsForAReasonOfTheProcessChangesNothing) {
    const Day day{2026, 9, 20};
    struct Case {
        const char* name;
        std::optional<std::errc> code;  // none: an allocation fails
    };
    const Case cases[] = {
        {"out of descriptors", std::errc::too_many_files_open},
        {"out of descriptors in the system", std::errc::too_many_files_open_in_system},
        {"out of memory", std::errc::not_enough_memory},
        {"try again", std::errc::resource_unavailable_try_again},
        {"interrupted", std::errc::interrupted},
        {"out of buffer space", std::errc::no_buffer_space},
        {"an allocation fails", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root;
        test::FaultyFileSystem files;
        const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
        store.add(presses(1000), 0, 0, std::nullopt, std::nullopt, day);
        const fs::path own = store.url(day);
        const auto before = tree(root.path());
        if (c.code) {
            files.fail(Operation::read, own, *c.code);
        } else {
            files.exhaustMemory(Operation::read, own);
        }
        try {
            store.add(presses(7), 0, 0, std::nullopt, std::nullopt, day);
            ADD_FAILURE() << "no error";
        } catch (const UnreadableCopy& error) {
            EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notReadNow);
            EXPECT_EQ(error.path(), own);
            EXPECT_EQ(error.code(), c.code.value_or(std::errc::not_enough_memory));
        }
        // No other write takes the copy for a broken one either, and the
        // reset reports it; readers go on without it, as ever.
        EXPECT_THROW(store.write(DayFile{}, day), UnreadableCopy);
        EXPECT_THROW(store.resetHeatmap(), UnreadableCopy);
        EXPECT_EQ(store.read(day), DayFile{});
        EXPECT_EQ(tree(root.path()), before);

        files.heal();
        EXPECT_EQ(store.add(presses(7), 0, 0, std::nullopt, std::nullopt, day).tally.total(), 1007);
        EXPECT_EQ(store.read(day).tally.total(), 1007);
    }
}

// A copy that cannot even be examined may well be there: it is read, and
// what the read gives decides, as for any copy. Taken for absent, it would be
// written over, from nothing or from an older copy.
TEST(FileCopiesRule, ACopyThatCannotBeExaminedIsNeverTakenForAbsent) {
    const Day day{2026, 9, 20};
    enum class Outcome { refused, setAside, read };
    struct Case {
        const char* name;
        std::errc examine;              // why the newest copy cannot be examined
        std::optional<std::errc> read;  // why it cannot be read either; none: it reads
        Outcome outcome;
        std::int64_t total;  // the day once 3 are added: 100 in the newest copy, 40 in an older one
    };
    const Case cases[] = {
        {"out of memory", std::errc::not_enough_memory, std::errc::not_enough_memory, Outcome::refused, 100},
        {"interrupted", std::errc::interrupted, std::errc::interrupted, Outcome::refused, 100},
        {"an I/O error", std::errc::io_error, std::errc::io_error, Outcome::setAside, 43},
        {"permission denied", std::errc::permission_denied, std::errc::permission_denied, Outcome::setAside,
         43},
        {"out of memory for a moment", std::errc::not_enough_memory, std::nullopt, Outcome::read, 103},
        {"an I/O error that reading gets past", std::errc::io_error, std::nullopt, Outcome::read, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root;
        const fs::path days = root / "days";
        const std::string newest = dayWith(100).text(FileFormat::org, day);
        writeFile(days / "2026-09-20.org", newest);
        writeFile(days / "2026-09-20.md", dayWith(40).text(FileFormat::markdown, day));
        test::FaultyFileSystem files;
        files.fail(Operation::examine, days / "2026-09-20.org", c.examine);
        if (c.read) files.fail(Operation::read, days / "2026-09-20.org", *c.read);
        const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
        EXPECT_EQ(store.read(day).tally.total(), c.read ? 40 : 100);  // readers never fail
        const auto before = tree(root.path());
        auto add = [&] { return store.add(presses(3), 0, 0, std::nullopt, std::nullopt, day).tally.total(); };
        switch (c.outcome) {
            case Outcome::refused:
                test::expectThrows<UnreadableCopy>(add, [&](const UnreadableCopy& error) {
                    EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notReadNow);
                    EXPECT_EQ(error.path(), days / "2026-09-20.org");
                    EXPECT_EQ(error.code(), *c.read);
                });
                EXPECT_EQ(tree(root.path()), before);
                break;
            case Outcome::setAside: {
                // The newest copy is kept aside, byte for byte; the day goes on from the older one.
                EXPECT_EQ(add(), c.total);
                const std::set<std::string> names = entryNames(days);
                ASSERT_EQ(names.size(), 2u);
                EXPECT_TRUE(names.begin()->starts_with(".2026-09-20.org.unreadable-")) << *names.begin();
                EXPECT_EQ(test::readFile(days / *names.begin()), newest);
                EXPECT_EQ(*names.rbegin(), "2026-09-20.org");
                break;
            }
            case Outcome::read:
                EXPECT_EQ(add(), c.total);
                EXPECT_EQ(entryNames(days), std::set<std::string>{"2026-09-20.org"});
                break;
        }
        files.heal();
        EXPECT_EQ(store.read(day).tally.total(), c.total);
    }
}

// A write that fails leaves the folder as it found it, also when it had set
// a copy aside first: that copy is back under its own name.
TEST(FileCopiesRule, AWriteThatFailsChangesNothingForEveryFileKind) {
    const Day day{2024, 5, 1};
    struct Kind {
        const char* name;
        fs::path file;  // relative to the data folder
        std::string content;
        std::function<void(const Store&)> write;
        std::function<void(const fs::path& root)> setUp = nullptr;  // more files than `file`
        // The write starts from a reader that refuses a copy that does not read.
        bool readRefuses = false;
    };
    const MonthRollup rollup(std::map<Day, DayFile>{{day, dayWith(3)}});
    FolderConfig settings;
    settings.board = "ansi";
    const Kind kinds[] = {
        {"day file", "days/2024-05-01.org", dayWith(3).text(FileFormat::org, day),
         [&](const Store& store) { store.add(presses(1), 0, 0, std::nullopt, std::nullopt, day); }},
        {"month roll-up", "months/2024-05.org", rollup.text(FileFormat::org, "2024-05"),
         [&](const Store& store) {
             store.rebuildRollup("2024-05", Day{2024, 5, 10});
         }},
        {"practice day", "practice/2024-05-01.org", practiceOf(3).text(FileFormat::org, day),
         [&](const Store& store) { addPractice(store, practiceOf(1), day); }},
        {"chat", "assistant/chat.org",
         ChatFile{{{ChatFile::Turn::Role::user, "question", {}}}}.text(FileFormat::org),
         [](const Store& store) {
             ChatFile chat = readChat(store);
             chat.turns.push_back({ChatFile::Turn::Role::assistant, "answer", {}});
             writeChat(store, chat);
         },
         nullptr, true},
        {"settings", ".quorl/config.json", settings.encoded(),
         [](const Store& store) {
             FolderConfig config = FolderConfig::read(store.root(), *store.services().files);
             config.layout = "dvorak";
             config.write(store.root(), *store.services().files);
         },
         nullptr, true},
        {"shelved chat", "assistant/chat.org",
         ChatFile{{{ChatFile::Turn::Role::user, "question", {}}}}.text(FileFormat::org),
         [](const Store& store) { shelveChat(store, test::at(1789920902)); },
         // An older copy read past the newer one, and a chat shelved before.
         [](const fs::path& root) {
             writeFile(root / "assistant/chat.md", "## You\nolder question\n");
             writeFile(root / "assistant/history/2026-09-19 101500.org", "* You\nearlier\n");
         }},
    };
    enum class State { readError, notUTF8, outOfDescriptors };
    struct Case {
        const char* name;
        State state;
        const char* error;  // what the write throws
    };
    const Case cases[] = {
        {"set aside for a read error, then the write fails", State::readError, "write"},
        {"set aside for bytes that are not UTF-8, then the write fails", State::notUTF8, "write"},
        {"a read that ran out of descriptors", State::outOfDescriptors, "not read now"},
    };
    auto errorOf = [](const std::function<void()>& write) -> std::string {
        try {
            write();
        } catch (const UnreadableCopy& error) {
            if (error.kind() == UnreadableCopy::Kind::unreadable) return "does not read";
            return error.kind() == UnreadableCopy::Kind::notReadNow ? "not read now" : error.what();
        } catch (const FileError& error) {
            return error.operation();
        }
        return "nothing";
    };
    for (const Kind& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            test::TempFolder root;
            test::FaultyFileSystem files;
            const fs::path own = root / kind.file;
            // The roll-up is built from this day file.
            writeFile(root / "days/2024-05-02.org", dayWith(5).text(FileFormat::org, Day{2024, 5, 2}));
            writeFile(own, c.state == State::notUTF8 ? kind.content + "caf\xe9\n" : kind.content);
            if (kind.setUp) kind.setUp(root.path());
            if (c.state == State::readError) files.fail(Operation::read, own, std::errc::io_error);
            if (c.state == State::outOfDescriptors)
                files.fail(Operation::read, own, std::errc::too_many_files_open);
            files.failEverywhere(Operation::write, std::errc::no_space_on_device);
            const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
            const auto before = tree(root.path());
            EXPECT_EQ(errorOf([&] { kind.write(store); }),
                      kind.readRefuses && c.state == State::readError ? "does not read" : c.error);
            EXPECT_EQ(tree(root.path()), before);
        }
    }
}

// Bytes that are not UTF-8 read as U+FFFD, and a copy saved in another
// encoding reads as next to nothing: before such a copy is first written
// over, its own bytes are kept aside, once.
TEST(FileCopiesRule, ACopyThatIsNotUTF8IsKeptAsideOnceBeforeItIsRewritten) {
    const Day day{2026, 9, 20};
    const std::string text = dayWith(1000).text(FileFormat::org, day);
    std::string utf16 = "\xff\xfe";
    for (char c : text) utf16 += {c, '\0'};
    const std::string stray = text + "caf\xe9\n";
    const std::string strayMarkdown = dayWith(1000).text(FileFormat::markdown, day) + "caf\xe9\n";
    struct Case {
        const char* name;
        std::string file;  // in days/
        std::string bytes;
        std::int64_t total;  // after adding 7
    };
    const Case cases[] = {
        {"saved as UTF-16", "2026-09-20.org", utf16, 7},
        {"one stray byte", "2026-09-20.org", stray, 1007},
        {"one stray byte in the other format's copy", "2026-09-20.md", strayMarkdown, 1007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root;
        const fs::path days = root / "days";
        writeFile(days / c.file, c.bytes);
        const Store store(root.path(), FileFormat::org);
        auto keptAside = [&] {
            std::vector<std::string> names;
            for (const std::string& name : entryNames(days)) {
                if (name.starts_with("." + c.file + ".unreadable-")) names.push_back(name);
            }
            return names;
        };
        EXPECT_EQ(store.add(presses(7), 0, 0, std::nullopt, std::nullopt, day).tally.total(), c.total);
        const auto kept = keptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test::readFile(days / kept[0]), c.bytes);
        EXPECT_EQ(entryNames(days), (std::set<std::string>{"2026-09-20.org", kept[0]}));
        // The file written is UTF-8: the next add keeps nothing more aside.
        EXPECT_EQ(store.add(presses(7), 0, 0, std::nullopt, std::nullopt, day).tally.total(), c.total + 7);
        EXPECT_EQ(keptAside(), kept);
        EXPECT_EQ(entryNames(days).size(), 2u);
    }
}

// A writer handed bytes that are not UTF-8 writes them as they will read, as
// U+FFFD, so that the copy it leaves never needs keeping aside.
TEST(FileCopiesRule, TextThatIsNotUTF8IsWrittenAsItReads) {
    test::TempFolder root;
    const Store store(root.path(), FileFormat::org);
    const ChatFile chat{{{ChatFile::Turn::Role::user, "caf\xe9", {}}}};
    writeChat(store, chat);
    writeChat(store, chat);
    EXPECT_EQ(entryNames(root / "assistant"), std::set<std::string>{"chat.org"});
    EXPECT_TRUE(text::isValidUTF8(test::readFile(root / "assistant/chat.org")));
    EXPECT_EQ(readChat(store).turns.at(0).text, "caf\xef\xbf\xbd");
}

// Once the new file is renamed into place the counts are recorded: a folder
// that cannot be flushed then must not make the host add the hour again.
TEST(FileCopiesRule, AnHourIsRecordedOnceWhenItsFolderCannotBeFlushed) {
    test::TempFolder root;
    const test::UnflushableFileSystem files;
    const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
    const Day day{2026, 9, 20};
    for (int hour = 0; hour < 2; ++hour)
        EXPECT_NO_THROW(store.add(presses(100), 0, 0, std::nullopt, std::nullopt, day));
    EXPECT_GE(files.flushes(), 2);
    EXPECT_EQ(store.read(day).tally.total(), 200);
}

// A copy is set aside without its own name being taken away: when the new
// file is written, the old one still reads whole under its name, so that a
// crash between the set-aside and the write leaves the old counts, and one
// after it the new ones.
TEST(FileCopiesRule, TheCopySetAsideStillReadsWholeUnderItsNameWhenTheWriteStarts) {
    /// Reads, at each write, what the file to be replaced holds then.
    class LookingFileSystem : public test::FaultyFileSystem {
    public:
        mutable std::vector<std::optional<std::string>> found;
        void writeAtomicallyBeneath(const fs::path& root, const fs::path& below,
                                    std::string_view bytes) const override {
            look(root / below);
            FaultyFileSystem::writeAtomicallyBeneath(root, below, bytes);
        }
        void writeAtomically(const fs::path& path, std::string_view bytes) const override {
            look(path);
            FaultyFileSystem::writeAtomically(path, bytes);
        }

    private:
        void look(const fs::path& path) const {
            try {
                found.push_back(FileSystem::real().readBytes(path));
            } catch (const FileError&) {
                found.push_back(std::nullopt);
            }
        }
    };
    const Day day{2024, 5, 1};
    struct Kind {
        const char* name;
        fs::path file;  // relative to the data folder
        std::string content;
        std::function<void(const Store&)> write;
    };
    const Kind kinds[] = {
        {"day file", "days/2024-05-01.org", dayWith(1000).text(FileFormat::org, day),
         [&](const Store& store) { store.add(presses(7), 0, 0, std::nullopt, std::nullopt, day); }},
        {"practice day", "practice/2024-05-01.org", practiceOf(1000).text(FileFormat::org, day),
         [&](const Store& store) { addPractice(store, practiceOf(7), day); }},
        {"chat", "assistant/chat.org",
         ChatFile{{{ChatFile::Turn::Role::user, "question", {}}}}.text(FileFormat::org),
         [](const Store& store) {
             writeChat(store, ChatFile{{{ChatFile::Turn::Role::user, "another question", {}}}});
         }},
    };
    enum class State { readError, notUTF8 };
    for (const Kind& kind : kinds) {
        for (const State state : {State::readError, State::notUTF8}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (state == State::readError ? ": a read error" : ": not UTF-8"));
            test::TempFolder root;
            LookingFileSystem files;
            const fs::path own = root / kind.file;
            const std::string bytes = state == State::notUTF8 ? kind.content + "caf\xe9\n" : kind.content;
            writeFile(own, bytes);
            if (state == State::readError) files.fail(Operation::read, own, std::errc::io_error);
            const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
            kind.write(store);
            ASSERT_EQ(files.found.size(), 1u);
            EXPECT_EQ(files.found[0], bytes);
            // Afterwards the name holds the new file, and the old bytes are kept aside.
            const std::set<std::string> names = entryNames(own.parent_path());
            ASSERT_EQ(names.size(), 2u);
            EXPECT_TRUE(names.begin()->starts_with("." + own.filename().string() + ".unreadable-"));
            EXPECT_EQ(test::readFile(own.parent_path() / *names.begin()), bytes);
            EXPECT_NE(test::readFile(own), bytes);
            EXPECT_TRUE(text::isValidUTF8(test::readFile(own)));
        }
    }
}

}  // namespace
}  // namespace quorl

namespace quorl {
namespace {

// Where a file can have no second name, keeping a copy aside means copying its
// bytes: a sparse file past its reader's bound would be copied dense.
TEST(FileCopiesRule, ACopyPastItsReadersBoundIsMovedAsideNeverCopiedWhereFilesHaveNoSecondName) {
    /// A file system without links: a second name is a copy of the bytes, as
    /// the real one makes when the system refuses the link.
    class NoLinks final : public FileSystem {
    public:
        void linkOrCopy(const fs::path& from, const fs::path& to) const override { copy(from, to); }
        void linkOrCopyBeneath(const fs::path& root, const fs::path& from,
                               const fs::path& to) const override {
            copyBeneath(root / from, root, to);
        }
    } files;
    test::TempFolder root;
    const fs::path own = root / "days/2024-05-01.org";
    writeFile(own, "x");
    fs::resize_file(own, std::uintmax_t{64} << 20);
    struct stat before;
    ASSERT_EQ(::stat(own.c_str(), &before), 0);
    const Store store(root.path(), FileFormat::org, std::nullopt, test::services(files));
    Tally hour;
    hour.add(std::uint16_t{4}, 10, 7);
    store.add(hour, 0, 0, std::nullopt, std::nullopt, Day{2024, 5, 1});
    EXPECT_EQ(store.read(Day{2024, 5, 1}).tally.total(), 7);
    std::vector<std::string> setAside;
    for (const std::string& name : entryNames(own.parent_path())) {
        if (name.starts_with(".2024-05-01.org.unreadable-")) setAside.push_back(name);
    }
    ASSERT_EQ(setAside.size(), 1u);
    struct stat kept;
    ASSERT_EQ(::stat((own.parent_path() / setAside.front()).c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino);  // the file itself, not a dense copy of it
    EXPECT_EQ(kept.st_size, before.st_size);
}

}  // namespace
}  // namespace quorl
