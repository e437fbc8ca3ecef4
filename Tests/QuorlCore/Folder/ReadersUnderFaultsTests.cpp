// The readers that never fail, while the file system fails every examine,
// listing and read, for a reason of a file and for one of the process.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using Operation = test::FaultyFileSystem::Operation;

TEST(ReadersUnderFaults, TheReadersThatNeverFailDoNotFail) {
    for (std::errc code :
         {std::errc::io_error, std::errc::too_many_files_open, std::errc::permission_denied}) {
        SCOPED_TRACE(static_cast<int>(code));
        test::TempFolder data;
        const fs::path root = data.path();
        test::markMac(root, "Desk");
        test::markMac(root, "Other");
        test::writeFile(root / "days/2026-09-20.org", "* 2026-09-20\n");
        test::writeFile(root / "Other/days/2026-09-19.org", "* 2026-09-19\n");
        test::FaultyFileSystem files;
        files.failEverywhere(Operation::examine, code);
        files.failEverywhere(Operation::list, code);
        files.failEverywhere(Operation::read, code);
        const Store store(root, FileFormat::org, std::string("Desk"), test::services(files));
        EXPECT_NO_THROW(store.read(Day{2026, 9, 20}));
        EXPECT_NO_THROW(store.days());
        EXPECT_NO_THROW(store.parts());
        EXPECT_NO_THROW(store.summary(7, Day{2026, 9, 20}));
        EXPECT_NO_THROW(store.readRollup("2026-09"));
    }
}

}  // namespace
}  // namespace quorl
