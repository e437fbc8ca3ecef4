#include "QuorlCore/Folder/Leftovers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::markMac;
using test::writeFile;

/// Sets the modification time of `path` (not following a link) back by `age`.
void age(const fs::path& path, std::chrono::minutes age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(LeftoversName, OnlyTheLibrarysOwnTemporaries) {
    struct Case {
        const char* name;
        bool file;
        bool building;
    };
    const Case cases[] = {
        {".2026-09-20.org.tmp-a1B2c3D4e5F6", true, false},
        {"..quorl-adopting.tmp-ZZZZZZZZZZZZ", true, false},
        {".chat.md.tmp-000000000000", true, false},
        {".2026-09-20.org.adopting", true, false},
        {".quorl-mac.tmp-3f9a", false, true},
        {".quorl-mac.tmp-3f9a3f9a3f9a", true, true},  // as a write of a file named "quorl-mac" would name it
        {".quorl-mac.tmp-0123456789abcdef", false, true},
        {".quorl-mac.tmp-0123456789abcdef0", false, false},
        {".quorl-mac.tmp-", false, false},
        {".2026-09-20.org.tmp-a1B2c3D4e5F", false, false},
        {".2026-09-20.org.tmp-a1B2c3D4e5F!", false, false},
        {"2026-09-20.org.tmp-a1B2c3D4e5F6", false, false},
        {".2026-09-20.org.unreadable-2026-09-20T181502Z", false, false},
        {".adopting", false, false},
        {"2026-09-20.org", false, false},
        {".quorl-mac", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Leftovers::isTemporaryFileName(c.name), c.file);
        EXPECT_EQ(Leftovers::isBuildingFolderName(c.name), c.building);
    }
}

class LeftoversTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }

    /// Writes a temporary at `relative`, last modified `minutes` ago.
    fs::path leftover(const fs::path& relative, int minutes = 61) {
        const fs::path path = root() / relative;
        writeFile(path, "partial");
        age(path, std::chrono::minutes(minutes));
        return path;
    }
};

TEST_F(LeftoversTest, TheFirstWriteRemovesStaleTemporariesWhereThisMacWritesAndNothingElse) {
    markMac(root(), "Desk", R"({"id": "a", "name": "Desk"})");
    markMac(root(), "Studio", R"({"id": "b", "name": "Studio"})");
    const std::set<std::string> removed{
        "Desk/days/.2026-09-20.org.tmp-a1B2c3D4e5F6",    "Desk/months/.2026-09.org.tmp-a1B2c3D4e5F6",
        "Desk/practice/.2026-09-20.md.tmp-a1B2c3D4e5F6", "Desk/days/.2026-09-19.org.adopting",
        "Desk/..quorl-adopting.tmp-a1B2c3D4e5F6",        "days/.2026-09-20.org.tmp-a1B2c3D4e5F6",
        "assistant/.chat.org.tmp-a1B2c3D4e5F6",          ".quorl/.config.json.tmp-a1B2c3D4e5F6",
        ".quorl/layouts/.own.json.tmp-a1B2c3D4e5F6",     "reports/.2026-09-20-day.org.tmp-a1B2c3D4e5F6",
    };
    for (const std::string& path : removed) leftover(path);
    const std::set<std::string> kept{
        "Studio/days/.2026-09-20.org.tmp-a1B2c3D4e5F6",             // another Mac's part
        "Desk/days/.2026-09-21.org.tmp-a1B2c3D4e5F6",               // a write may still hold it
        "Desk/days/.2026-09-20.org.unreadable-2026-09-20T181502Z",  // kept for the user
        "Desk/days/.notes",                                         // not of our naming
        "Desk/days/sub/.2026-09-20.org.tmp-a1B2c3D4e5F6",           // no folder of ours
    };
    for (const std::string& path : kept) leftover(path, path.find("09-21") != std::string::npos ? 50 : 600);
    // A link of our naming is never removed, nor what it leads to.
    test::TempFolder outside;
    const fs::path target = leftover(outside / "target");
    fs::create_symlink(target, root() / "Desk/days/.2026-09-22.org.tmp-a1B2c3D4e5F6");

    const Store store(root(), FileFormat::org, "Desk");
    Tally tally;
    tally.add(std::uint16_t{4}, 10, 3);
    store.add(tally, 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 23});
    for (const std::string& path : removed) EXPECT_FALSE(fs::exists(root() / path)) << path;
    for (const std::string& path : kept) EXPECT_TRUE(fs::exists(root() / path)) << path;
    EXPECT_TRUE(fs::is_symlink(root() / "Desk/days/.2026-09-22.org.tmp-a1B2c3D4e5F6"));
    EXPECT_TRUE(fs::exists(target));

    // Once per store: a later write leaves a leftover of now alone, one of a new store does not.
    leftover("Desk/days/.2026-09-24.org.tmp-a1B2c3D4e5F6");
    store.add(tally, 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 23});
    EXPECT_TRUE(fs::exists(root() / "Desk/days/.2026-09-24.org.tmp-a1B2c3D4e5F6"));
    const Store next(root(), FileFormat::org, "Desk");
    next.add(tally, 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 23});
    EXPECT_FALSE(fs::exists(root() / "Desk/days/.2026-09-24.org.tmp-a1B2c3D4e5F6"));
}

TEST_F(LeftoversTest, ASweepThatCannotListOrRemoveNeverStopsTheWrite) {
    markMac(root(), "Desk", R"({"id": "a", "name": "Desk"})");
    const fs::path stuck = leftover("Desk/days/.2026-09-20.org.tmp-a1B2c3D4e5F6");
    leftover("reports/.r.org.tmp-a1B2c3D4e5F6");
    test::FaultyFileSystem files;
    files.fail(test::FaultyFileSystem::Operation::remove, stuck, std::errc::too_many_files_open);
    files.fail(test::FaultyFileSystem::Operation::list, root() / "reports", std::errc::io_error);
    const Store store(root(), FileFormat::org, "Desk", test::services(files));
    Tally tally;
    tally.add(std::uint16_t{4}, 10, 3);
    EXPECT_EQ(store.add(tally, 0, 0, std::nullopt, std::nullopt, Day{2026, 9, 20}).tally.total(), 3);
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_TRUE(fs::exists(root() / "reports/.r.org.tmp-a1B2c3D4e5F6"));
    EXPECT_EQ(store.read(Day{2026, 9, 20}).tally.total(), 3);
}

TEST_F(LeftoversTest, ResolveRemovesMacFoldersLeftHalfBuilt) {
    markMac(root(), "Desk", R"({"id": "a", "name": "Desk"})");
    writeFile(root() / ".quorl-mac.tmp-3f9a/mac/..quorl-mac.tmp-a1B2c3D4e5F6", "{");
    age(root() / ".quorl-mac.tmp-3f9a", std::chrono::minutes(90));
    fs::create_directories(root() / ".quorl-mac.tmp-77");  // still being built by another launch
    leftover("Desk/..quorl-adopting.tmp-a1B2c3D4e5F6");
    leftover("Desk/days/.2026-09-20.org.tmp-a1B2c3D4e5F6");
    EXPECT_EQ(MacFolder::resolve(root(), "a", "Desk"), "Desk");
    EXPECT_EQ(entryNames(root()), (std::set<std::string>{".quorl-mac.tmp-77", "Desk"}));
    EXPECT_EQ(entryNames(root() / "Desk"), (std::set<std::string>{".quorl-mac", "days"}));
    EXPECT_TRUE(entryNames(root() / "Desk/days").empty());
}

TEST_F(LeftoversTest, ClearAllStillClearsARootHoldingLeftovers) {
    markMac(root(), "Desk", R"({"id": "a", "name": "Desk"})");
    writeFile(root() / "Desk/days/2026-09-20.org", "day");
    leftover("Desk/days/.2026-09-20.org.tmp-a1B2c3D4e5F6", 1);
    fs::create_directories(root() / ".quorl-mac.tmp-3f9a/mac");
    leftover(".quorl/.config.json.tmp-a1B2c3D4e5F6", 1);
    const Store store(root(), FileFormat::org, "Desk");
    store.clearAll();
    EXPECT_FALSE(fs::exists(root()));
}

}  // namespace
}  // namespace quorl
