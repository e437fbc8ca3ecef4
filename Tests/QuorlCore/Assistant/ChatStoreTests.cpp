#include "QuorlCore/Assistant/ChatStore.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "Support/DataFolderFiles.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using Role = ChatFile::Turn::Role;

class ChatStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    Store store(FileFormat format, std::optional<std::string> mac = std::nullopt) const {
        Store::Services services;
        services.calendar = Calendar::inZone("Europe/Berlin");
        return Store(folder.path(), format, std::move(mac), services);
    }
    static ChatFile chat(std::string text) { return ChatFile{{{Role::user, std::move(text), {}}}}; }
    // 2026-09-20 18:15:02 in Berlin (summer time, UTC+2).
    static Instant moment(double extraSeconds = 0) {
        return Instant::fromSecondsSince1970(1789920902.0 + extraSeconds);
    }
};

TEST_F(ChatStoreTest, WriteAndRead) {
    const Store org = store(FileFormat::org, "Studio");
    EXPECT_EQ(chatURL(org), folder / "assistant/chat.org");
    EXPECT_EQ(readChat(org), ChatFile{});
    writeChat(org, chat("hello"));
    EXPECT_EQ(test::readFile(folder / "assistant/chat.org"), "#+title: Ask AI\n\n* You\nhello\n");
    EXPECT_EQ(readChat(org), chat("hello"));

    // A Markdown store reads the Org copy, then writes its own and drops the other.
    const Store markdown = store(FileFormat::markdown);
    EXPECT_EQ(readChat(markdown), chat("hello"));
    writeChat(markdown, chat("again"));
    EXPECT_EQ(test::entryNames(folder / "assistant"), (std::set<std::string>{"chat.md"}));
    EXPECT_EQ(readChat(org), chat("again"));

    // A transcript saved with CRLF line ends reads as its text.
    test::writeFile(folder / "assistant/chat.md", "# Ask AI\r\n\r\n## You\r\nfrom Windows\r\n");
    EXPECT_EQ(readChat(markdown), chat("from Windows"));
    test::writeFile(folder / "assistant/chat.md", "## You\nnot \xff UTF-8");
    EXPECT_EQ(readChat(markdown), chat("not \xef\xbf\xbd UTF-8"));
}

TEST_F(ChatStoreTest, ANewerChatThatIsHardToReadIsNeverLostToAnOlderOne) {
    const Store org = store(FileFormat::org);
    const fs::path newer = folder / "assistant/chat.org";
    auto setAside = [&] {
        std::vector<std::string> names;
        for (const auto& name : test::entryNames(folder / "assistant"))
            if (name.starts_with(".chat.org.unreadable-")) names.push_back(name);
        return names;
    };
    // A Latin-1 byte in the newer chat: it is the one read, and the one written
    // on, its own bytes kept aside.
    test::writeFile(folder / "assistant/chat.md", "## You\nold question\n");
    test::writeFile(newer, "* You\nnew question about caf\xe9\n");
    ChatFile current = readChat(org);
    EXPECT_EQ(current, chat("new question about caf\xef\xbf\xbd"));
    current.turns.push_back({Role::assistant, "new answer", {}});
    writeChat(org, current);
    EXPECT_EQ(readChat(org), current);
    const auto kept = setAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(test::readFile(folder / "assistant" / kept[0]), "* You\nnew question about caf\xe9\n");
    EXPECT_EQ(test::entryNames(folder / "assistant"), (std::set<std::string>{"chat.org", kept[0]}));
    fs::remove(folder / "assistant" / kept[0]);
    const auto shelved = shelveChat(org, moment());
    ASSERT_TRUE(shelved);
    EXPECT_EQ(ChatFile::fromText(test::readFile(*shelved)), current);

    // A newer chat that cannot be read at all is set aside, byte for byte, not written over or shelved away.
    test::writeFile(folder / "assistant/chat.md", "## You\nold question\n");
    test::writeFile(newer, "* You\nnewest question\n");
    test::FaultyFileSystem faulty;
    faulty.fail(test::FaultyFileSystem::Operation::read, newer, std::errc::io_error);
    Store::Services services;
    services.files = &faulty;
    services.calendar = Calendar::inZone("Europe/Berlin");
    const Store failing(folder.path(), FileFormat::org, std::nullopt, services);
    EXPECT_THROW((void)readChat(failing), UnreadableCopy);
    writeChat(failing, chat("old question"));
    ASSERT_EQ(setAside().size(), 1u);
    EXPECT_EQ(test::readFile(folder / "assistant" / setAside()[0]), "* You\nnewest question\n");
    test::writeFile(folder / "assistant/chat.md", "## You\nold question\n");
    ASSERT_TRUE(shelveChat(failing, moment(1)));
    EXPECT_EQ(setAside().size(), 2u);
    EXPECT_FALSE(fs::exists(newer));
}

TEST_F(ChatStoreTest, FailedWritesLeaveTheChat) {
    writeChat(store(FileFormat::org), chat("kept"));
    test::writeFile(folder / "assistant/chat.md", "## You\nother\n");
    test::FaultyFileSystem faulty;
    faulty.failEverywhere(test::FaultyFileSystem::Operation::write);
    const Store failing(folder.path(), FileFormat::org, std::nullopt, test::services(faulty));
    EXPECT_THROW(writeChat(failing, chat("lost")), FileError);
    EXPECT_THROW(shelveChat(failing, moment()), FileError);
    EXPECT_EQ(test::entryNames(folder / "assistant"),
              (std::set<std::string>{"chat.md", "chat.org", "history"}));
    EXPECT_EQ(readChat(store(FileFormat::org)), chat("kept"));
}

// What could not be read back as written is refused before anything is
// read or written: a read path that would end its marker and start a turn
// of its own, and a file past the largest chat that is read.
TEST_F(ChatStoreTest, AChatThatWouldNotReadBackIsRefusedAndTheOldOneKept) {
    writeChat(store(FileFormat::org), chat("kept"));
    test::writeFile(folder / "assistant/chat.md", "## You\nother\n");
    const std::set<std::string> before{"chat.md", "chat.org"};
    constexpr std::size_t largest = std::size_t{64} << 20;
    const std::size_t frame = std::string("#+title: Ask AI\n\n* You\n\n").size();
    struct Case {
        std::string name;
        ChatFile chat;
        bool tooLarge;
    };
    const Case cases[] = {
        {"a read path with a line break",
         ChatFile{{{Role::user, "q", {}}, {Role::assistant, "a", {"reports/a\n* You"}}}}, false},
        {"a read path with a carriage return", ChatFile{{{Role::assistant, "a", {"days/a\r.org"}}}}, false},
        {"a file one byte past the largest read", chat(std::string(largest - frame + 1, 'x')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every read fails: a refusal comes before any.
        test::FaultyFileSystem faulty;
        faulty.failEverywhere(test::FaultyFileSystem::Operation::read);
        const Store failing(folder.path(), FileFormat::org, std::nullopt, test::services(faulty));
        for (const Store& each : {store(FileFormat::org), failing}) {
            if (c.tooLarge) {
                try {
                    writeChat(each, c.chat);
                    ADD_FAILURE() << "written";
                } catch (const FileError& error) {
                    EXPECT_EQ(error.code(), std::errc::file_too_large);
                }
            } else {
                EXPECT_THROW(writeChat(each, c.chat), ChatFile::UnwritablePath);
            }
        }
        EXPECT_EQ(test::entryNames(folder / "assistant"), before);
        EXPECT_EQ(readChat(store(FileFormat::org)), chat("kept"));
    }
    // A chat of the largest size read is written and reads back.
    const ChatFile largestChat = chat(std::string(largest - frame, 'x'));
    writeChat(store(FileFormat::org), largestChat);
    EXPECT_EQ(fs::file_size(folder / "assistant/chat.org"), largest);
    EXPECT_EQ(readChat(store(FileFormat::org)), largestChat);
}

TEST_F(ChatStoreTest, AChatTheProcessCannotReadForNowIsNotShownOlderOrEmpty) {
    // A chat shown without its turns, or from the older copy, and written
    // back with a new question would lose what the newer copy holds.
    const ChatFile newer{{{Role::user, "one", {}}, {Role::assistant, "two", {}}}};
    writeChat(store(FileFormat::org), newer);
    test::writeFile(folder / "assistant/chat.md", "## You\nolder\n");
    test::FaultyFileSystem faulty;
    faulty.fail(test::FaultyFileSystem::Operation::read, folder / "assistant/chat.org",
                std::errc::too_many_files_open);
    const Store failing(folder.path(), FileFormat::org, std::nullopt, test::services(faulty));
    try {
        (void)readChat(failing);
        ADD_FAILURE() << "read";
    } catch (const UnreadableCopy& error) {
        EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notReadNow);
        EXPECT_EQ(error.path(), folder / "assistant/chat.org");
    }
    EXPECT_EQ(readChat(store(FileFormat::org)), newer);
}

// A host shows what `readChat` gives and writes it back with the next turn:
// a chat that is there but fails to read, shown as the older copy or as no
// chat, would replace its turns.
TEST_F(ChatStoreTest, AChatThatIsThereButDoesNotReadIsRefusedNotShownOlderOrEmpty) {
    ChatFile five;
    for (int i = 0; i < 5; ++i) five.turns.push_back({i % 2 == 0 ? Role::user : Role::assistant, "turn", {}});
    struct Case {
        const char* name;
        std::errc code;
        bool olderCopy;  // an older chat.md beside it
    };
    const Case cases[] = {
        {"I/O error, older copy beside it", std::errc::io_error, true},
        {"I/O error, alone", std::errc::io_error, false},
        {"no permission, alone", std::errc::permission_denied, false},
        {"out of descriptors, older copy beside it", std::errc::too_many_files_open, true},
    };
    const fs::path newer = folder / "assistant/chat.org";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "assistant");
        writeChat(store(FileFormat::org), five);
        if (c.olderCopy) test::writeFile(folder / "assistant/chat.md", "## You\nolder\n");
        test::FaultyFileSystem faulty;
        faulty.fail(test::FaultyFileSystem::Operation::read, newer, c.code);
        const Store failing(folder.path(), FileFormat::org, std::nullopt, test::services(faulty));
        const bool ofTheProcess = isProcessError(std::make_error_code(c.code));
        try {
            (void)readChat(failing);
            ADD_FAILURE() << "read";
        } catch (const UnreadableCopy& error) {
            EXPECT_EQ(error.kind(),
                      ofTheProcess ? UnreadableCopy::Kind::notReadNow : UnreadableCopy::Kind::unreadable);
            EXPECT_EQ(error.code(), std::make_error_code(c.code));
            EXPECT_EQ(error.path(), newer);
        }
        EXPECT_EQ(readChat(store(FileFormat::org)), five);
    }
    // Text that fits no rule still reads, as the chat it makes.
    test::writeFile(newer, "no heading at all\n\xff\n");
    EXPECT_EQ(readChat(store(FileFormat::org)), ChatFile{});
}

TEST_F(ChatStoreTest, ShelvingAndHistory) {
    const Store org = store(FileFormat::org);
    EXPECT_EQ(shelveChat(org, moment()), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "assistant/history"));

    writeChat(org, chat("first"));
    test::writeFile(folder / "assistant/chat.md", "## You\nstale\n");
    const auto first = shelveChat(org, moment());
    EXPECT_EQ(first, folder / "assistant/history/2026-09-20 181502.org");
    EXPECT_EQ(test::readFile(*first), chat("first").text(FileFormat::org));
    EXPECT_EQ(test::entryNames(folder / "assistant"), (std::set<std::string>{"history"}));

    // A second chat shelved in the same second keeps the first.
    writeChat(org, chat("second"));
    const auto second = shelveChat(org, moment(0.5));
    EXPECT_EQ(second, folder / "assistant/history/2026-09-20 181502_02.org");
    EXPECT_EQ(test::readFile(*first), chat("first").text(FileFormat::org));

    const Store markdown = store(FileFormat::markdown);
    writeChat(markdown, chat("next day"));
    EXPECT_EQ(shelveChat(markdown, moment(86400)), folder / "assistant/history/2026-09-21 181502.md");
    test::writeFile(folder / "assistant/history/notes.txt", "x");
    test::writeFile(folder / "assistant/history/.2026-09-22 100000.org.icloud", "x");
    EXPECT_EQ(chatHistory(org), (std::vector<fs::path>{folder / "assistant/history/2026-09-21 181502.md",
                                                       folder / "assistant/history/2026-09-20 181502_02.org",
                                                       folder / "assistant/history/2026-09-20 181502.org"}));
    EXPECT_TRUE(chatHistory(store(FileFormat::org, "Mini")).size() == 3u);
    fs::remove_all(folder / "assistant");
    EXPECT_TRUE(chatHistory(org).empty());
}

// A shelve stopped after the chat was written to the history, before it left
// the current chat, leaves it in both: the next shelve only takes it away.
TEST_F(ChatStoreTest, AShelveAfterOneStoppedHalfWayKeepsTheChatOnceInTheHistory) {
    const Store org = store(FileFormat::org);
    writeChat(org, chat("kept"));
    const auto shelved = shelveChat(org, moment());
    ASSERT_TRUE(shelved);
    writeChat(org, chat("kept"));
    const fs::path current = folder / "assistant/chat.org";
    fs::last_write_time(current, fs::last_write_time(*shelved) - std::chrono::seconds(1));

    EXPECT_EQ(shelveChat(org, moment(60)), shelved);
    EXPECT_EQ(test::entryNames(folder / "assistant/history"),
              (std::set<std::string>{"2026-09-20 181502.org"}));
    EXPECT_EQ(test::readFile(*shelved), chat("kept").text(FileFormat::org));
    EXPECT_EQ(readChat(org), ChatFile{});

    // The same chat written again once it was shelved is shelved again, as is another.
    writeChat(org, chat("kept"));
    fs::last_write_time(current, fs::last_write_time(*shelved) + std::chrono::seconds(1));
    EXPECT_EQ(shelveChat(org, moment(120)), folder / "assistant/history/2026-09-20 181702.org");
    writeChat(org, chat("other"));
    fs::last_write_time(current, fs::last_write_time(*shelved) - std::chrono::seconds(1));
    EXPECT_EQ(shelveChat(org, moment(180)), folder / "assistant/history/2026-09-20 181802.org");
    EXPECT_EQ(test::entryNames(folder / "assistant/history").size(), 3u);
}

}  // namespace
}  // namespace quorl
