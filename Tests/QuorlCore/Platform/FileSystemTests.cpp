#include "QuorlCore/Platform/FileSystem.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

/// The files this test program flushed with fsync(2) while a `FlushRecord`
/// is alive: each as its device, inode and size at the flush.
struct Flushed {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    auto operator<=>(const Flushed&) const = default;
};
std::atomic<bool> recordingFlushes{false};
std::mutex flushedMutex;
std::vector<Flushed> flushedFiles;

class FlushRecord {
public:
    FlushRecord() {
        std::lock_guard lock(flushedMutex);
        flushedFiles.clear();
        recordingFlushes = true;
    }
    FlushRecord(const FlushRecord&) = delete;
    FlushRecord& operator=(const FlushRecord&) = delete;
    ~FlushRecord() { recordingFlushes = false; }
    /// True when the file at `path`, as it is now, was flushed with all of its bytes.
    bool flushedWhole(const std::filesystem::path& path) const {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return false;
        std::lock_guard lock(flushedMutex);
        const Flushed now{status.st_dev, status.st_ino, status.st_size};
        return std::find(flushedFiles.begin(), flushedFiles.end(), now) != flushedFiles.end();
    }
};

}  // namespace
}  // namespace quorl

// The system call, as the C library's fsync makes it, noted first while a
// `FlushRecord` is alive: what is on disk cannot be seen from the file.
extern "C" int fsync(int fd) {
    struct stat status {};
    if (quorl::recordingFlushes && ::fstat(fd, &status) == 0) {
        std::lock_guard lock(quorl::flushedMutex);
        quorl::flushedFiles.push_back({status.st_dev, status.st_ino, status.st_size});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::FaultyFileSystem;
using test::TempFolder;
using ::testing::UnorderedElementsAre;

const FileSystem& files = FileSystem::real();

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::vector<std::string> sortedEntries(const fs::path& folder) {
    auto names = files.entries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

/// Runs `action` and returns the FileError it throws (failing the test when it throws none).
FileError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileError thrown";
    return FileError("nothing", {}, {});
}

TEST(FileErrorTest, CarriesOperationPathsAndCode) {
    FileError error("move", "/a/from", "/b/to", std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(error.operation(), "move");
    EXPECT_EQ(error.path1(), "/a/from");
    EXPECT_EQ(error.path2(), "/b/to");
    EXPECT_EQ(error.code(), std::errc::file_exists);
    std::string what = error.what();
    EXPECT_THAT(what, ::testing::HasSubstr("cannot move"));
    EXPECT_THAT(what, ::testing::HasSubstr("/a/from"));
    EXPECT_THAT(what, ::testing::HasSubstr("/b/to"));
    EXPECT_THAT(what, ::testing::HasSubstr(std::make_error_code(std::errc::file_exists).message()));
    // Callers that know only the standard type still see it.
    EXPECT_THROW(throw error, std::filesystem::filesystem_error);
}

TEST(FileSystemTest, EachFailureNamesItsOperationPathAndError) {
    TempFolder temp;
    const fs::path file = temp / "file.txt";
    const fs::path folder = temp / "folder";
    const fs::path missing = temp / "missing";
    files.writeAtomically(file, "x");
    files.createDirectories(folder / "inner");

    struct Case {
        const char* name;
        std::function<void()> action;
        std::string operation;
        std::errc code;
        fs::path path1;
        fs::path path2 = {};
    };
    const Case cases[] = {
        {"read missing", [&] { files.readBytes(missing); }, "read", std::errc::no_such_file_or_directory,
         missing},
        {"read folder", [&] { files.readBytes(folder); }, "read", std::errc::is_a_directory, folder},
        {"list missing", [&] { files.entries(missing); }, "list", std::errc::no_such_file_or_directory,
         missing},
        {"list file", [&] { files.entries(file); }, "list", std::errc::not_a_directory, file},
        {"create under file", [&] { files.createDirectories(file / "sub"); }, "create folder",
         std::errc::not_a_directory, file / "sub"},
        {"create over file", [&] { files.createDirectories(file); }, "create folder",
         std::errc::not_a_directory, file},
        {"write into missing folder", [&] { files.writeAtomically(missing / "x.org", "x"); }, "write",
         std::errc::no_such_file_or_directory, missing / "x.org"},
        {"write over folder", [&] { files.writeAtomically(folder, "x"); }, "write", std::errc::is_a_directory,
         folder},
        {"move missing", [&] { files.move(missing, temp / "to"); }, "move",
         std::errc::no_such_file_or_directory, missing, temp / "to"},
        {"copy missing", [&] { files.copy(missing, temp / "to"); }, "copy",
         std::errc::no_such_file_or_directory, missing, temp / "to"},
        {"remove missing", [&] { files.remove(missing); }, "remove", std::errc::no_such_file_or_directory,
         missing},
        {"remove full folder", [&] { files.remove(folder); }, "remove", std::errc::directory_not_empty,
         folder},
        {"remove tree missing", [&] { files.removeTree(missing); }, "remove tree",
         std::errc::no_such_file_or_directory, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileError error = errorOf(c.action);
        EXPECT_EQ(error.operation(), c.operation);
        EXPECT_EQ(error.code(), c.code) << error.code().message();
        EXPECT_EQ(error.path1(), c.path1);
        EXPECT_EQ(error.path2(), c.path2);
    }
    // Nothing above left anything behind.
    EXPECT_THAT(sortedEntries(temp.path()), ::testing::ElementsAre("file.txt", "folder"));
    EXPECT_EQ(files.readBytes(file), "x");
}

TEST(FileSystemTest, ReadsOnlyRegularFilesAndNeverBlocksOnOpen) {
    TempFolder temp;
    const fs::path fifo = temp / "2024-05-01.org";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = temp / "2024-05-02.org";
    fs::create_symlink(fifo, link);
    for (const fs::path& path : {fifo, link, fs::path("/dev/null")}) {
        SCOPED_TRACE(path);
        // Opening a FIFO for reading would wait for a writer: run the read
        // aside, and open the writing end if it hangs so the test ends.
        auto reading =
            std::async(std::launch::async, [&] { return errorOf([&] { files.readBytes(path); }); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read blocked";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const FileError error = reading.get();
        EXPECT_EQ(error.operation(), "read");
        EXPECT_EQ(error.code(), std::errc::operation_not_supported);
        EXPECT_EQ(error.path1(), path);
    }
    // A copy refuses such an item as well.
    EXPECT_EQ(errorOf([&] { files.copy(fifo, temp / "copy"); }).code(), std::errc::operation_not_supported);
}

TEST(FileSystemTest, ExistenceAndFolderTests) {
    TempFolder temp;
    files.writeAtomically(temp / "file", "");
    files.createDirectories(temp / "folder");
    fs::create_symlink(temp / "folder", temp / "link-to-folder");
    fs::create_symlink(temp / "nowhere", temp / "dangling");

    struct Case {
        const char* name;
        bool exists;
        bool isDirectory;
    };
    const Case cases[] = {
        {"file", true, false},      {"folder", true, true},    {"link-to-folder", true, true},
        {"dangling", false, false}, {"missing", false, false}, {"file/below", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.exists(temp / c.name), c.exists);
        EXPECT_EQ(files.isDirectory(temp / c.name), c.isDirectory);
    }
}

TEST(FileSystemTest, EntriesListEveryNameButDotAndDotDot) {
    TempFolder temp;
    files.writeAtomically(temp / "a.org", "");
    files.writeAtomically(temp / ".hidden", "");
    files.createDirectories(temp / "sub" / "deeper");
    EXPECT_THAT(files.entries(temp.path()), UnorderedElementsAre("a.org", ".hidden", "sub"));
    EXPECT_THAT(files.entries(temp / "sub" / "deeper"), ::testing::IsEmpty());
}

TEST(FileSystemTest, CreateDirectoriesMakesParentsAndAcceptsAnExistingFolder) {
    TempFolder temp;
    files.createDirectories(temp / "a" / "b" / "c");
    EXPECT_TRUE(files.isDirectory(temp / "a" / "b" / "c"));
    EXPECT_NO_THROW(files.createDirectories(temp / "a" / "b"));
}

TEST(FileSystemTest, CreateDirectoryTakesOnlyAFreeName) {
    TempFolder temp;
    files.createDirectory(temp / "a");
    EXPECT_TRUE(files.isDirectory(temp / "a"));
    files.writeAtomically(temp / "file", "x");
    for (const fs::path& taken : {temp / "a", temp / "file"}) {
        SCOPED_TRACE(taken.string());
        try {
            files.createDirectory(taken);
            ADD_FAILURE() << "created";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::file_exists);
            EXPECT_EQ(error.operation(), "create folder");
        }
    }
    EXPECT_THROW(files.createDirectory(temp / "missing" / "b"), FileError);  // no parents made
    EXPECT_THROW(files.createDirectory(fs::path(std::string("ab\0c", 4))), FileError);
    EXPECT_FALSE(files.exists(temp / "missing"));
}

TEST(FileSystemTest, ReadTextAcceptsOnlyUTF8) {
    TempFolder temp;
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "hello\n", true},
        {"two three and four bytes", "\xC3\xBC \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"NUL is text", std::string("a\0b", 3), true},
        {"lone continuation", "a\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated at the end", "ok \xE2\x82", false},
        {"truncated before ASCII", "\xE2\x82z", false},
        {"invalid byte", "\xFF", false},
        {"Latin-1", "caf\xE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = temp / "text";
        files.writeAtomically(path, c.bytes);
        EXPECT_EQ(files.readBytes(path), c.bytes);
        if (c.valid) {
            EXPECT_EQ(files.readText(path), c.bytes);
        } else {
            FileError error = errorOf([&] { files.readText(path); });
            EXPECT_EQ(error.operation(), "read");
            EXPECT_EQ(error.path1(), path);
            EXPECT_EQ(error.code(), std::errc::illegal_byte_sequence);
        }
    }
}

TEST(FileSystemTest, ReadBytesReadsLargeFilesWhole) {
    TempFolder temp;
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i % 251);
    files.writeAtomically(temp / "big", bytes);
    EXPECT_EQ(files.readBytes(temp / "big"), bytes);

    // One buffer through files larger, smaller and empty, and a file whose
    // size is not known beforehand.
    files.writeAtomically(temp / "small", "small");
    files.writeAtomically(temp / "empty", "");
    std::string buffer;
    for (const char* name : {"big", "small", "empty", "big"}) {
        SCOPED_TRACE(name);
        files.readBytes(temp / name, buffer);
        EXPECT_EQ(buffer, files.readBytes(temp / name));
    }
    files.readBytes("/proc/self/status", buffer);
    EXPECT_NE(buffer.find("Name:"), std::string::npos);
    EXPECT_THROW(files.readBytes(temp / "missing", buffer), FileError);
}

TEST(FileSystemTest, ReadBytesRefusesAFileOverItsBoundWithoutAllocatingIt) {
    TempFolder temp;
    // A sparse file of 1 TiB costs no disk; reading it whole would allocate its size.
    files.writeAtomically(temp / "sparse", "* Keys\n");
    std::filesystem::resize_file(temp / "sparse", std::uintmax_t{1} << 40);
    files.writeAtomically(temp / "bound", std::string(1000, 'x'));
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::size_t limit;
        bool reads;
    };
    const Case cases[] = {
        {"1 TiB against 16 MiB", temp / "sparse", std::size_t{16} << 20, false},
        {"exactly the bound", temp / "bound", 1000, true},
        {"one byte past it", temp / "bound", 999, false},
        // No size beforehand, as for a file that grows while it is read: no more than bound + 1 is read.
        {"a file of unknown size", "/proc/self/status", 10, false},
    };
    std::string buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reads) {
            files.readBytes(c.path, buffer, c.limit);
            EXPECT_EQ(buffer.size(), c.limit);
            continue;
        }
        const FileError error = errorOf([&] { files.readBytes(c.path, buffer, c.limit); });
        EXPECT_EQ(error.code(), std::errc::file_too_large);
        EXPECT_EQ(error.path1(), c.path);
        EXPECT_LE(buffer.capacity(), std::max<std::size_t>(c.limit + 1, 4096));
    }
}

TEST(WriteAtomicallyTest, WritesAndReplacesLeavingOnlyTheTarget) {
    TempFolder temp;
    const fs::path path = temp / "2024-05-01.org";
    files.writeAtomically(path, "first");
    EXPECT_EQ(files.readBytes(path), "first");
    files.writeAtomically(path, "second, longer");
    EXPECT_EQ(files.readBytes(path), "second, longer");
    files.writeAtomically(path, "");
    EXPECT_EQ(files.readBytes(path), "");
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("2024-05-01.org"));
}

TEST(WriteAtomicallyTest, KeepsTheModeOfTheFileItReplaces) {
    TempFolder temp;
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        const fs::path path = temp / "kept";
        files.writeAtomically(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        files.writeAtomically(path, "new");
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(files.readBytes(path), "new");
        files.remove(path);
    }
}

TEST(WriteAtomicallyTest, GivesANewFileTheModeOfANormalCreate) {
    TempFolder temp;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    files.writeAtomically(temp / "new", "x");
    EXPECT_EQ(modeOf(temp / "new"), 0666 & ~mask);
}

TEST(WriteAtomicallyTest, LeavesNoTemporaryFileAndTheTargetUntouchedOnFailure) {
    TempFolder temp;
    files.createDirectories(temp / "occupied" / "inner");
    // The rename over a folder fails after the temporary file was written.
    EXPECT_THROW(files.writeAtomically(temp / "occupied", "data"), FileError);
    EXPECT_TRUE(files.isDirectory(temp / "occupied" / "inner"));
    EXPECT_THROW(files.writeAtomically(temp / "missing" / "x.org", "data"), FileError);
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("occupied"));
}

TEST(WriteAtomicallyTest, AFolderFlushThatFailsAfterTheRenameIsNoFailureOfTheWrite) {
    TempFolder temp;
    const test::UnflushableFileSystem unflushable;
    const fs::path path = temp / "2024-05-01.org";
    files.writeAtomically(path, "old");
    // Reporting it would have the caller write again what is already in place.
    EXPECT_NO_THROW(unflushable.writeAtomically(path, "new"));
    EXPECT_EQ(unflushable.flushes(), 1);
    EXPECT_EQ(files.readBytes(path), "new");
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("2024-05-01.org"));
}

// A name near a file name's limit still gets a temporary name that fits, so
// it is written, and replaced, leaving only itself; a name past the limit is
// the system's to refuse.
TEST(WriteAtomicallyTest, WritesNamesUpToAFileNamesLimit) {
    auto repeated = [](std::string_view text, std::size_t count) {
        std::string result;
        for (std::size_t i = 0; i < count; ++i) result += text;
        return result;
    };
    struct Case {
        const char* label;
        std::string name;
    };
    const Case cases[] = {
        {"237 bytes, the longest that needs no cut", std::string(237, 'a')},
        {"238 bytes", std::string(238, 'b')},
        {"255 bytes", std::string(255, 'c')},
        {"2-byte characters", repeated("\u0436", 120) + ".json"},
        {"4-byte characters", repeated("\U0001F44D", 63) + "xyz"},
        {"one character of many code points", "e" + repeated("\u0301", 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        files.writeAtomically(temp / c.name, "first");
        files.writeAtomically(temp / c.name, "second");
        EXPECT_EQ(files.readBytes(temp / c.name), "second");
        EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre(c.name));
    }
    TempFolder temp;
    const FileError error = errorOf([&] { files.writeAtomically(temp / std::string(256, 'd'), "x"); });
    EXPECT_EQ(error.code(), std::errc::filename_too_long);
    EXPECT_TRUE(files.entries(temp.path()).empty());
}

TEST(FileErrorTest, TellsErrorsOfTheProcessFromFaultsOfTheFile) {
    struct Case {
        int error;
        bool ofTheProcess;
    };
    const Case cases[] = {
        {EMFILE, true},      {ENFILE, true},  {ENOMEM, true},  {EAGAIN, true},
        {EWOULDBLOCK, true}, {EINTR, true},   {ENOBUFS, true}, {ENOLCK, true},
        {EIO, false},        {EACCES, false}, {EPERM, false},  {ENOENT, false},
        {EFBIG, false},      {EISDIR, false}, {EILSEQ, false}, {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(isProcessError(std::error_code(c.error, std::generic_category())), c.ofTheProcess);
        EXPECT_EQ(isProcessError(std::error_code(c.error, std::system_category())), c.ofTheProcess);
    }
}

TEST(WriteAtomicallyTest, WritesRelativeToTheCurrentFolder) {
    TempFolder temp;
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    files.writeAtomically("plain.txt", "here");
    fs::current_path(before);
    EXPECT_EQ(files.readBytes(temp / "plain.txt"), "here");
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("plain.txt"));
}

// A writer killed at any moment leaves the old file or the new one whole, and
// at most temporary files that no reader takes for data.
TEST(WriteAtomicallyTest, AWriterKilledAtAnyMomentLeavesOneWholeVersion) {
    TempFolder temp;
    const fs::path path = temp / "2024-05-01.org";
    const std::string first(256 * 1024, 'a');
    std::string second(200 * 1024, 'b');
    second.front() = 'B';
    second.back() = 'E';
    files.writeAtomically(path, first);
    // Only ".2024-05-01.org.tmp-" and a random run of letters and digits.
    auto isTemporary = [](std::string_view name) {
        constexpr std::string_view prefix = ".2024-05-01.org.tmp-";
        if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
        name.remove_prefix(prefix.size());
        return std::all_of(name.begin(), name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    };

    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0, strays = 0;
    std::map<char, int> seen;
    while (std::chrono::steady_clock::now() < deadline && rounds < 300) {
        ++rounds;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                try {
                    files.writeAtomically(path, first);
                    files.writeAtomically(path, second);
                } catch (...) {
                    ::_exit(2);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        const std::string bytes = files.readBytes(path);
        ASSERT_TRUE(bytes == first || bytes == second)
            << "round " << rounds << ": " << bytes.size() << " bytes";
        ++seen[bytes.front()];
        for (const std::string& name : files.entries(temp.path())) {
            if (name == path.filename()) continue;
            ASSERT_TRUE(isTemporary(name)) << name;
            ++strays;
            files.remove(temp / name);
        }
    }
    RecordProperty("rounds", rounds);
    RecordProperty("interrupted writes", strays);
    RecordProperty("old versions", seen['a']);
    RecordProperty("new versions", seen['B']);
}

TEST(MoveTest, MovesFilesAndFolders) {
    TempFolder temp;
    files.writeAtomically(temp / "a.org", "day");
    files.move(temp / "a.org", temp / "b.org");
    EXPECT_FALSE(files.exists(temp / "a.org"));
    EXPECT_EQ(files.readBytes(temp / "b.org"), "day");

    files.createDirectories(temp / "Tovrin" / "days");
    files.writeAtomically(temp / "Tovrin" / "days" / "x.org", "x");
    files.move(temp / "Tovrin", temp / "Dorvane");
    EXPECT_FALSE(files.exists(temp / "Tovrin"));
    EXPECT_EQ(files.readBytes(temp / "Dorvane" / "days" / "x.org"), "x");
}

TEST(MoveTest, NeverReplacesAnExistingTarget) {
    TempFolder temp;
    files.writeAtomically(temp / "from.org", "from");
    files.writeAtomically(temp / "to.org", "to");
    files.createDirectories(temp / "fromFolder" / "inner");
    files.createDirectories(temp / "emptyFolder");

    struct Case {
        const char* from;
        const char* to;
    };
    // A plain rename would replace the file and the empty folder.
    const Case cases[] = {{"from.org", "to.org"},
                          {"fromFolder", "emptyFolder"},
                          {"from.org", "emptyFolder"},
                          {"fromFolder", "to.org"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        FileError error = errorOf([&] { files.move(temp / c.from, temp / c.to); });
        EXPECT_EQ(error.operation(), "move");
        EXPECT_EQ(error.code(), std::errc::file_exists);
        EXPECT_EQ(error.path1(), temp / c.from);
        EXPECT_EQ(error.path2(), temp / c.to);
    }
    EXPECT_EQ(files.readBytes(temp / "from.org"), "from");
    EXPECT_EQ(files.readBytes(temp / "to.org"), "to");
    EXPECT_TRUE(files.isDirectory(temp / "fromFolder" / "inner"));
    EXPECT_TRUE(files.entries(temp / "emptyFolder").empty());
}

TEST(CopyTest, CopiesAFileWithItsMode) {
    TempFolder temp;
    files.writeAtomically(temp / "a", "bytes");
    ASSERT_EQ(::chmod((temp / "a").c_str(), 0600), 0);
    files.copy(temp / "a", temp / "b");
    EXPECT_EQ(files.readBytes(temp / "b"), "bytes");
    EXPECT_EQ(modeOf(temp / "b"), 0600u);
    EXPECT_EQ(files.readBytes(temp / "a"), "bytes");
}

TEST(CopyTest, CopiesATreeWithItsLinks) {
    TempFolder temp;
    const fs::path from = temp / "from";
    files.createDirectories(from / "days");
    files.createDirectories(from / "empty");
    files.writeAtomically(from / "days" / "2024-05-01.org", "one");
    files.writeAtomically(from / ".quorl-mac", "{}");
    fs::create_symlink("days/2024-05-01.org", from / "latest");

    files.copy(from, temp / "to");
    EXPECT_EQ(files.readBytes(temp / "to" / "days" / "2024-05-01.org"), "one");
    EXPECT_EQ(files.readBytes(temp / "to" / ".quorl-mac"), "{}");
    EXPECT_TRUE(files.isDirectory(temp / "to" / "empty"));
    EXPECT_EQ(fs::read_symlink(temp / "to" / "latest"), "days/2024-05-01.org");
    EXPECT_THAT(files.entries(temp / "to"), UnorderedElementsAre("days", "empty", ".quorl-mac", "latest"));
}

TEST(CopyTest, NeverOverwritesAnExistingTarget) {
    TempFolder temp;
    files.writeAtomically(temp / "file", "new");
    files.writeAtomically(temp / "existing", "old");
    files.createDirectories(temp / "tree" / "days");
    files.writeAtomically(temp / "tree" / "days" / "x.org", "new");
    files.createDirectories(temp / "backup" / "days");
    files.writeAtomically(temp / "backup" / "days" / "x.org", "old");
    fs::create_symlink("nowhere", temp / "dangling");

    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"file", "existing"}, {"tree", "backup"}, {"file", "backup"}, {"file", "dangling"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        FileError error = errorOf([&] { files.copy(temp / c.from, temp / c.to); });
        EXPECT_EQ(error.operation(), "copy");
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(files.readBytes(temp / "existing"), "old");
    EXPECT_EQ(files.readBytes(temp / "backup" / "days" / "x.org"), "old");
    EXPECT_FALSE(files.exists(temp / "nowhere"));
}

// A copy moved into place is never found empty after a crash: each copied
// file, alone or in a tree, is flushed with all of its bytes.
TEST(CopyTest, FlushesEveryCopiedFileWhole) {
    TempFolder temp;
    files.createDirectories(temp / "from" / "days");
    files.writeAtomically(temp / "from" / "days" / "2024-05-01.org", "one day");
    files.writeAtomically(temp / "from" / "config.json", "{}");
    files.writeAtomically(temp / "single", std::string(200 * 1024, 's'));
    const FlushRecord record;
    files.copy(temp / "single", temp / "copy");
    files.copy(temp / "from", temp / "to");
    for (const fs::path& copied :
         {temp / "copy", temp / "to" / "days" / "2024-05-01.org", temp / "to" / "config.json"}) {
        SCOPED_TRACE(copied);
        EXPECT_TRUE(record.flushedWhole(copied));
    }
    EXPECT_FALSE(record.flushedWhole(temp / "single"));
}

TEST(CopyTest, RemovesAPartialTreeCopy) {
    TempFolder temp;
    files.createDirectories(temp / "from" / "days");
    files.writeAtomically(temp / "from" / "days" / "x.org", "x");
    ASSERT_EQ(::mkfifo((temp / "from" / "days" / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(files.copy(temp / "from", temp / "to"), FileError);
    EXPECT_FALSE(files.exists(temp / "to"));
}

TEST(RemoveTest, RemovesAFileOrAnEmptyFolderOnly) {
    TempFolder temp;
    files.writeAtomically(temp / "file", "");
    files.createDirectories(temp / "empty");
    files.createDirectories(temp / "full" / "inner");
    files.remove(temp / "file");
    files.remove(temp / "empty");
    EXPECT_THROW(files.remove(temp / "full"), FileError);
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("full"));
}

TEST(RemoveTest, RemoveTreeRemovesEverythingBelowButNotThroughLinks) {
    TempFolder temp;
    files.createDirectories(temp / "keep");
    files.writeAtomically(temp / "keep" / "precious", "x");
    files.createDirectories(temp / "tree" / "a" / "b");
    files.writeAtomically(temp / "tree" / "a" / "b" / "f", "x");
    fs::create_symlink(temp / "keep", temp / "tree" / "link");
    fs::create_symlink(temp / "keep", temp / "top-link");

    files.removeTree(temp / "tree");
    files.removeTree(temp / "top-link");
    EXPECT_THAT(files.entries(temp.path()), ::testing::ElementsAre("keep"));
    EXPECT_EQ(files.readBytes(temp / "keep" / "precious"), "x");
    files.removeTree(temp / "keep" / "precious");
    EXPECT_TRUE(files.entries(temp / "keep").empty());
}

TEST(LinkOrCopyTest, GivesAFileASecondNameAndKeepsItsOwn) {
    TempFolder temp;
    files.writeAtomically(temp / "a.org", "a");
    files.linkOrCopy(temp / "a.org", temp / ".a.org.kept");
    EXPECT_EQ(files.readBytes(temp / "a.org"), "a");
    EXPECT_EQ(files.readBytes(temp / ".a.org.kept"), "a");
    // A rename over the first name leaves the second with the old bytes.
    files.writeAtomically(temp / "a.org", "new");
    EXPECT_EQ(files.readBytes(temp / ".a.org.kept"), "a");

    files.writeAtomically(temp / "b.org", "b");
    files.createDirectories(temp / "folder");
    fs::create_symlink(temp / "b.org", temp / "link");
    struct Case {
        const char* label;
        fs::path from, to;
        std::errc code;
    };
    const Case cases[] = {
        {"an existing second name", temp / "b.org", temp / ".a.org.kept", std::errc::file_exists},
        {"a folder", temp / "folder", temp / "f2", std::errc::operation_not_supported},
        {"a link", temp / "link", temp / "l2", std::errc::operation_not_supported},
        {"nothing", temp / "missing", temp / "m2", std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FileError error = errorOf([&] { files.linkOrCopy(c.from, c.to); });
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.operation(), "link");
    }
    EXPECT_EQ(files.readBytes(temp / ".a.org.kept"), "a");
    EXPECT_THAT(files.entries(temp.path()),
                UnorderedElementsAre("a.org", ".a.org.kept", "b.org", "folder", "link"));
}

// Where a file can take no more names, its second name is a whole copy, put
// under that name only once complete.
TEST(LinkOrCopyTest, AFileThatCanTakeNoMoreNamesIsCopiedWhole) {
    TempFolder temp;
    files.writeAtomically(temp / "a.org", "kept bytes");
    files.createDirectories(temp / "names");
    // Up to the file system's own bound of names (65,000 on ext4).
    int made = 0;
    for (; made < 70000; ++made) {
        const fs::path name = temp / "names" / std::to_string(made);
        if (::link((temp / "a.org").c_str(), name.c_str()) != 0) break;
    }
    if (made == 70000) GTEST_SKIP() << "this file system takes any number of names";
    ASSERT_EQ(errno, EMLINK);
    files.linkOrCopy(temp / "a.org", temp / ".a.org.kept");
    EXPECT_EQ(files.readBytes(temp / ".a.org.kept"), "kept bytes");
    struct stat kept;
    ASSERT_EQ(::stat((temp / ".a.org.kept").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_nlink, 1U);
    EXPECT_THAT(files.entries(temp.path()), UnorderedElementsAre("a.org", ".a.org.kept", "names"));
    // An existing second name is refused, and the copy made for it goes.
    EXPECT_EQ(errorOf([&] { files.linkOrCopy(temp / "a.org", temp / ".a.org.kept"); }).code(),
              std::errc::file_exists);
    EXPECT_THAT(files.entries(temp.path()), UnorderedElementsAre("a.org", ".a.org.kept", "names"));
}

// The operations beneath a root never pass a link below it, and change only
// what lies below it; the root itself may be reached through a link.
TEST(BeneathTest, ChangesBelowARootNeverFollowALinkOnTheWay) {
    TempFolder temp;
    const fs::path outside = temp / "outside";
    const fs::path real = temp / "real";
    files.createDirectories(outside);
    files.writeAtomically(outside / "theirs.org", "theirs");
    files.createDirectories(real / "days");
    files.writeAtomically(real / "days/a.org", "a");
    fs::create_directory_symlink(outside, real / "linked");
    fs::create_symlink(outside / "theirs.org", real / "days/linked.org");
    fs::create_directory_symlink(real, temp / "root");
    const fs::path root = temp / "root";
    using Change = std::function<void()>;
    struct Case {
        const char* label;
        Change change;
        std::optional<fs::path> link;  // the link refused, below the root; none: done
    };
    const Case cases[] = {
        {"write", [&] { files.writeAtomicallyBeneath(root, "days/b.org", "b"); }, {}},
        {"write through a link", [&] { files.writeAtomicallyBeneath(root, "linked/b.org", "b"); }, "linked"},
        {"write over a link", [&] { files.writeAtomicallyBeneath(root, "days/linked.org", "b"); },
         "days/linked.org"},
        {"create folders", [&] { files.createDirectoriesBeneath(root, "new/sub"); }, {}},
        {"create folders through a link", [&] { files.createDirectoriesBeneath(root, "linked/sub"); },
         "linked"},
        {"create a folder at a link", [&] { files.createDirectoryBeneath(root, "linked"); }, "linked"},
        {"move", [&] { files.moveBeneath(root, "days/a.org", "days/c.org"); }, {}},
        {"move into a link", [&] { files.moveBeneath(root, "days/c.org", "linked/c.org"); }, "linked"},
        {"move a link", [&] { files.moveBeneath(root, "days/linked.org", "days/d.org"); }, "days/linked.org"},
        {"link", [&] { files.linkOrCopyBeneath(root, "days/c.org", "days/.c.org.kept"); }, {}},
        {"link a link", [&] { files.linkOrCopyBeneath(root, "days/linked.org", "days/e.org"); },
         "days/linked.org"},
        {"copy", [&] { files.copyBeneath(real / "days/b.org", root, "new/b.org"); }, {}},
        {"copy into a link", [&] { files.copyBeneath(real / "days/b.org", root, "linked/b.org"); }, "linked"},
        {"remove a link", [&] { files.removeBeneath(root, "days/linked.org"); }, "days/linked.org"},
        {"remove through a link", [&] { files.removeBeneath(root, "linked/theirs.org"); }, "linked"},
        {"remove a tree through a link", [&] { files.removeTreeBeneath(root, "linked/x"); }, "linked"},
        {"remove a linked folder, the link alone", [&] { files.removeTreeBeneath(root, "linked"); }, {}},
        {"remove a tree", [&] { files.removeTreeBeneath(root, "new"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.link) {
            try {
                c.change();
                ADD_FAILURE() << "no refusal";
            } catch (const LinkBeneathRoot& error) {
                EXPECT_EQ(error.path1(), root / *c.link);
                EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
            }
        } else {
            EXPECT_NO_THROW(c.change());
        }
        EXPECT_THAT(files.entries(outside), ::testing::ElementsAre("theirs.org"));
        EXPECT_EQ(files.readBytes(outside / "theirs.org"), "theirs");
    }
    EXPECT_THAT(files.entries(real), UnorderedElementsAre("days"));
    EXPECT_THAT(files.entries(real / "days"),
                UnorderedElementsAre("b.org", "c.org", ".c.org.kept", "linked.org"));
    EXPECT_EQ(files.readBytes(real / "days/.c.org.kept"), "a");
}

// A tree removed beneath a root takes a link inside it away as a link.
TEST(BeneathTest, RemoveTreeTakesLinksInsideAwayAsLinks) {
    TempFolder temp;
    files.createDirectories(temp / "keep");
    files.writeAtomically(temp / "keep/precious", "x");
    files.createDirectories(temp / "root/tree/a/b");
    files.writeAtomically(temp / "root/tree/a/b/f", "x");
    fs::create_directory_symlink(temp / "keep", temp / "root/tree/a/link");
    files.removeTreeBeneath(temp / "root", "tree");
    EXPECT_TRUE(files.entries(temp / "root").empty());
    EXPECT_EQ(files.readBytes(temp / "keep/precious"), "x");
    EXPECT_EQ(errorOf([&] { files.removeTreeBeneath(temp / "root", "tree"); }).code(),
              std::errc::no_such_file_or_directory);
}

TEST(FaultyFileSystemTest, FailsTheOperationsBeneathARootOnTheirWholePath) {
    TempFolder temp;
    files.createDirectories(temp / "days");
    FaultyFileSystem faulty;
    faulty.fail(FaultyFileSystem::Operation::write, temp / "days/a.org", std::errc::no_space_on_device);
    faulty.fail(FaultyFileSystem::Operation::link, temp / "days/.b.kept", std::errc::io_error);
    const FileError write = errorOf([&] { faulty.writeAtomicallyBeneath(temp.path(), "days/a.org", "a"); });
    EXPECT_EQ(write.code(), std::errc::no_space_on_device);
    EXPECT_EQ(write.path1(), temp / "days/a.org");
    faulty.writeAtomicallyBeneath(temp.path(), "days/b", "b");
    EXPECT_EQ(errorOf([&] { faulty.linkOrCopyBeneath(temp.path(), "days/b", "days/.b.kept"); }).code(),
              std::errc::io_error);
    EXPECT_THAT(files.entries(temp / "days"), ::testing::ElementsAre("b"));
}

TEST(FaultyFileSystemTest, FailsOnlyTheChosenOperationOnTheChosenPath) {
    TempFolder temp;
    files.writeAtomically(temp / "a.org", "a");
    files.writeAtomically(temp / "b.org", "b");
    FaultyFileSystem faulty;
    faulty.fail(FaultyFileSystem::Operation::read, temp / "sub" / ".." / "a.org");
    faulty.fail(FaultyFileSystem::Operation::write, temp / "b.org", std::errc::no_space_on_device);

    FileError read = errorOf([&] { faulty.readText(temp / "a.org"); });
    EXPECT_EQ(read.operation(), "read");
    EXPECT_EQ(read.code(), std::errc::permission_denied);
    EXPECT_EQ(read.path1(), temp / "a.org");
    EXPECT_EQ(faulty.readBytes(temp / "b.org"), "b");

    EXPECT_EQ(errorOf([&] { faulty.writeAtomically(temp / "b.org", "lost"); }).code(),
              std::errc::no_space_on_device);
    EXPECT_EQ(files.readBytes(temp / "b.org"), "b");
    faulty.writeAtomically(temp / "a.org", "written");

    faulty.heal();
    EXPECT_EQ(faulty.readBytes(temp / "a.org"), "written");
    faulty.writeAtomically(temp / "b.org", "now");
    EXPECT_EQ(files.readBytes(temp / "b.org"), "now");
}

TEST(FaultyFileSystemTest, FailsMovesAndRemovalsEverywhereWhenAsked) {
    TempFolder temp;
    files.writeAtomically(temp / "a", "a");
    FaultyFileSystem faulty;
    faulty.failEverywhere(FaultyFileSystem::Operation::move);
    faulty.failEverywhere(FaultyFileSystem::Operation::remove);
    EXPECT_EQ(errorOf([&] { faulty.move(temp / "a", temp / "b"); }).code(), std::errc::io_error);
    EXPECT_THROW(faulty.remove(temp / "a"), FileError);
    EXPECT_NO_THROW(faulty.copy(temp / "a", temp / "b"));
    EXPECT_THAT(files.entries(temp.path()), UnorderedElementsAre("a", "b"));
}

}  // namespace
}  // namespace quorl
