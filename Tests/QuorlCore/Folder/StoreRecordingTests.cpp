// Two processes record into two Mac parts of one data folder at once; one is
// killed with SIGKILL in the middle of its loop. No count that an `add` had
// returned is lost, and every file reads back whole.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Day day{2024, 5, 1};

/// Forks a process that records one key press per `add`, writing one byte to
/// the returned pipe after each `add` has returned. It stops after `limit`
/// adds (never when `limit` is 0) and exits with 0, or with 1 on an error.
pid_t startRecorder(const fs::path& root, const std::string& mac, int limit, int& readEnd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid != 0) {
        ::close(fds[1]);
        readEnd = fds[0];
        return pid;
    }
    ::close(fds[0]);
    try {
        const Store store(root, FileFormat::org, mac);
        for (int i = 0; limit == 0 || i < limit; ++i) {
            Tally tally;
            tally.add(static_cast<std::uint16_t>(i % 50), i % 24, 1);
            store.add(tally, i % 7, 0, std::nullopt, std::nullopt, day);
            const char done = 1;
            if (::write(fds[1], &done, 1) != 1) ::_exit(1);
        }
    } catch (...) {
        ::_exit(1);
    }
    ::_exit(0);
}

/// Reads what is ready on `fd`, adding the bytes to `count`; false at end of file.
bool drain(int fd, int& count) {
    char buffer[256];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) count += static_cast<int>(got);
    return got > 0;
}

TEST(StoreRecordingTest, AKilledRecorderLosesNoRecordedCount) {
    test::TempFolder folder;
    test::markMac(folder.path(), "Amber");
    test::markMac(folder.path(), "Basil");
    constexpr int finished = 120;
    int amberPipe = -1;
    int basilPipe = -1;
    pid_t amber = startRecorder(folder.path(), "Amber", finished, amberPipe);
    pid_t basil = startRecorder(folder.path(), "Basil", 0, basilPipe);
    ASSERT_GT(amber, 0);
    ASSERT_GT(basil, 0);

    const Store reader(folder.path(), FileFormat::org);
    int amberDone = 0;
    int basilDone = 0;
    bool amberOpen = true;
    bool basilKilled = false;
    std::int64_t lastSeen = 0;
    const auto start = Clock::now();
    while (amberOpen || !basilKilled) {
        pollfd fds[2] = {{amberPipe, POLLIN, 0}, {basilPipe, POLLIN, 0}};
        ::poll(fds, 2, 5);
        if (amberOpen && (fds[0].revents & (POLLIN | POLLHUP)) != 0) amberOpen = drain(amberPipe, amberDone);
        if (!basilKilled && (fds[1].revents & POLLIN) != 0) drain(basilPipe, basilDone);
        // Another Mac's reader only ever sees whole files: the folded total never goes back.
        std::int64_t seen = reader.read(day).tally.total();
        EXPECT_GE(seen, lastSeen);
        lastSeen = seen;
        const auto elapsed = Clock::now() - start;
        if (!basilKilled && (basilDone >= 40 || elapsed > std::chrono::milliseconds(1500))) {
            ::kill(basil, SIGKILL);
            basilKilled = true;
        }
        if (elapsed > std::chrono::seconds(10)) {
            ::kill(amber, SIGKILL);
            break;
        }
    }
    while (drain(basilPipe, basilDone)) {
    }
    ::close(amberPipe);
    ::close(basilPipe);
    int status = 0;
    ASSERT_EQ(::waitpid(amber, &status, 0), amber);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::waitpid(basil, &status, 0), basil);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(amberDone, finished);
    EXPECT_GT(basilDone, 0);

    const Store amberStore(folder.path() / "Amber", FileFormat::org);
    const Store basilStore(folder.path() / "Basil", FileFormat::org);
    const std::int64_t amberTotal = amberStore.read(day).tally.total();
    const std::int64_t basilTotal = basilStore.read(day).tally.total();
    EXPECT_EQ(amberTotal, finished);
    // The kill may fall between a finished write and its report, never before a reported one.
    EXPECT_GE(basilTotal, basilDone);
    EXPECT_LE(basilTotal, basilDone + 1);
    EXPECT_EQ(reader.read(day).tally.total(), amberTotal + basilTotal);
    for (const Store* part : {&amberStore, &basilStore}) {
        SCOPED_TRACE(part->root().string());
        // A temporary file the kill left behind is never taken for data.
        EXPECT_EQ(part->names("days"), std::set<std::string>{"2024-05-01"});
        const std::string text = test::readFile(part->url(day));
        EXPECT_EQ(DayFile::fromText(text).text(FileFormat::org, day), text);
    }
}

}  // namespace
}  // namespace quorl
