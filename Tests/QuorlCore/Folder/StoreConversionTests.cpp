// Converting a data folder between Org and Markdown, and clearing and
// resetting it, on single folders and on folders several Macs share.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FakeCloud.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::entryNames;
using test::markMac;
using test::readFile;
using test::writeFile;
using Operation = test::FaultyFileSystem::Operation;

/// Every file below `folder`, by path relative to it, with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
    std::map<std::string, std::string> result;
    if (!fs::exists(folder)) return result;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            result[entry.path().lexically_relative(folder).string()] = readFile(entry.path());
    }
    return result;
}

/// Every folder below `folder`, by path relative to it.
std::set<std::string> folders(const fs::path& folder) {
    std::set<std::string> result;
    if (!fs::exists(folder)) return result;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory()) result.insert(entry.path().lexically_relative(folder).string());
    }
    return result;
}

DayFile dayFile(std::uint16_t key, std::int64_t count, bool chord = true) {
    DayFile file;
    file.tally.add(key, 9, count);
    if (chord) file.tally.add(Tally::Chord{Modifiers::command, key}, 9, 1);
    file.tally.addUnkeyed(2, 10);
    file.peakPerMinute = count;
    return file;
}

std::string dayText(const DayFile& file, const Day& day, FileFormat format) {
    return file.text(format, day);
}

MonthRollup rollupOf(const Day& day, const DayFile& file) {
    return MonthRollup(std::map<Day, DayFile>{{day, file}});
}

PracticeDay lesson(std::int64_t seconds) {
    PracticeDay day;
    day.seconds = seconds;
    day.lessons = 1;
    day.letters = {{"a", {3, 1, 3, 600, 1}}};
    day.layout = "qwerty";
    return day;
}

class StoreConversionTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path& root() const { return folder.path(); }
    void put(const std::string& relative, std::string_view text) const { writeFile(root() / relative, text); }
};

const Day march4{2026, 3, 4};
const Day march5{2026, 3, 5};
const Day march6{2026, 3, 6};

TEST_F(StoreConversionTest, SingleFormatFolderNeedsNothing) {
    put("days/2026-03-04.org", dayText(dayFile(1, 5), march4, FileFormat::org));
    put("months/2026-03.org", rollupOf(march4, dayFile(1, 5)).text(FileFormat::org, "2026-03"));
    put("practice/2026-03-04.org", lesson(60).text(FileFormat::org, march4));
    const auto before = tree(root());
    const Store store(root(), FileFormat::org);
    EXPECT_FALSE(store.needsConversion());
    EXPECT_EQ(convert(store), 0u);
    EXPECT_EQ(tree(root()), before);
}

TEST_F(StoreConversionTest, ConvertsDaysMonthsAndPracticeToTheStoresFormat) {
    const DayFile mdOnly = dayFile(1, 5);
    const DayFile orgKept = dayFile(2, 7);
    put("days/2026-03-04.md", dayText(mdOnly, march4, FileFormat::markdown));
    put("days/2026-03-05.org", dayText(orgKept, march5, FileFormat::org));
    put("days/2026-03-05.md", dayText(dayFile(3, 99), march5, FileFormat::markdown));
    put("days/2026-03-06.org", dayText(dayFile(4, 1), march6, FileFormat::org));
    const MonthRollup month = rollupOf(march4, mdOnly);
    put("months/2026-03.md", month.text(FileFormat::markdown, "2026-03"));
    put("practice/2026-03-04.md", lesson(60).text(FileFormat::markdown, march4));

    const Store store(root(), FileFormat::org);
    EXPECT_TRUE(store.needsConversion());
    EXPECT_EQ(convert(store), 4u);
    EXPECT_FALSE(store.needsConversion());
    EXPECT_EQ(tree(root()), (std::map<std::string, std::string>{
                                {"days/2026-03-04.org", dayText(mdOnly, march4, FileFormat::org)},
                                {"days/2026-03-05.org", dayText(orgKept, march5, FileFormat::org)},
                                {"days/2026-03-06.org", dayText(dayFile(4, 1), march6, FileFormat::org)},
                                {"months/2026-03.org", month.text(FileFormat::org, "2026-03")},
                                {"practice/2026-03-04.org", lesson(60).text(FileFormat::org, march4)},
                            }));
    // Back to Markdown.
    const Store markdown(root(), FileFormat::markdown);
    EXPECT_TRUE(markdown.needsConversion());
    EXPECT_EQ(convert(markdown), 5u);
    EXPECT_FALSE(markdown.needsConversion());
    EXPECT_EQ(readFile(root() / "practice/2026-03-04.md"), lesson(60).text(FileFormat::markdown, march4));
}

// Written again, a file's columns are aligned to their widest cell: a file
// that reads may then pass what readers read. Such a stem is left as it is,
// readable in its old format, and reported once the rest is done.
TEST_F(StoreConversionTest, AStemWhoseRewrittenFilePassesWhatIsReadIsLeftAsItIs) {
    const std::string wide(std::size_t{1} << 20, 'w');
    auto widened = [&](std::string text) {
        for (std::size_t at = text.find("WIDE"); at != std::string::npos;
             at = text.find("WIDE", at + wide.size()))
            text.replace(at, 4, wide);
        return text;
    };
    DayFile day = dayFile(1, 5);
    PracticeDay practice = lesson(60);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "m" + std::to_string(i + 10);
        day.otherMeta[name] = "v";
        practice.byLayout["q"][std::string(1, static_cast<char>('a' + i))] = LetterStats{1, 0, 1, 200, 1};
    }
    day.otherMeta["note"] = "WIDE";
    practice.byLayout["WIDE"]["z"] = LetterStats{1, 0, 1, 200, 1};
    struct Case {
        std::string name;
        std::string relative;
        std::string text;
    };
    const Case cases[] = {
        {"a day", "days/2026-03-04.md", widened(dayText(day, march4, FileFormat::markdown))},
        {"a practice day", "practice/2026-03-04.md", widened(practice.text(FileFormat::markdown, march4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder here;
        writeFile(here / c.relative, c.text);
        ASSERT_LT(c.text.size(), FileCopies::dataFileLimit);
        writeFile(here / "days/2026-03-05.md", dayText(dayFile(2, 7), march5, FileFormat::markdown));
        const Store store(here.path(), FileFormat::org);
        try {
            convert(store);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
            EXPECT_EQ(error.path1(), (here / c.relative).replace_extension(".org"));
        }
        EXPECT_EQ(readFile(here / "days/2026-03-05.org"), dayText(dayFile(2, 7), march5, FileFormat::org));
        std::set<std::string> left{(here / c.relative).filename().string()};
        if ((here / c.relative).parent_path() == here / "days") left.insert("2026-03-05.org");
        EXPECT_EQ(entryNames((here / c.relative).parent_path()), left);
        EXPECT_EQ(readFile(here / c.relative), c.text);
        EXPECT_TRUE(store.needsConversion());
    }
}

// A reset rewrites each day with its columns aligned anew: one that would
// then pass what readers read is left as it is, and reported once the
// other days are done.
TEST_F(StoreConversionTest, AResetLeavesADayWhoseRewrittenFilePassesWhatIsReadAndGoesOn) {
    DayFile day = dayFile(1, 5);
    for (int i = 0; i < 20; ++i) day.otherMeta["m" + std::to_string(i + 10)] = "v";
    day.otherMeta["note"] = "WIDE";
    std::string wide = dayText(day, march4, FileFormat::org);
    wide.replace(wide.find("WIDE"), 4, std::string(std::size_t{1} << 20, 'w'));
    put("days/2026-03-04.org", wide);
    put("days/2026-03-05.org", dayText(dayFile(2, 7), march5, FileFormat::org));
    const Store store(root(), FileFormat::org);
    try {
        store.resetHeatmap();
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
        EXPECT_EQ(error.path1(), root() / "days/2026-03-04.org");
    }
    EXPECT_EQ(readFile(root() / "days/2026-03-04.org"), wide);
    DayFile forgotten = dayFile(2, 7);
    forgotten.tally.forgetKeys();
    EXPECT_EQ(readFile(root() / "days/2026-03-05.org"), dayText(forgotten, march5, FileFormat::org));
}

TEST_F(StoreConversionTest, LeavesStemsThatAreNotCanonicalDaysOrMonths) {
    put("days/notes.org", "mine");
    put("days/notes.md", "mine too");
    put("days/+026-03-04.md", dayText(dayFile(1, 5), march4, FileFormat::markdown));
    put("months/summary.md", "# my own summary\n");
    put("months/2026-3.md", "# not a month text\n");
    put("practice/2026-03-4.md", "# nor a day\n");
    const auto before = tree(root());
    const Store store(root(), FileFormat::org);
    EXPECT_EQ(convert(store), 0u);
    EXPECT_EQ(tree(root()), before);
    EXPECT_TRUE(store.needsConversion());  // they are still not in the store's format
}

TEST_F(StoreConversionTest, AStemNoCopyOfWhichReadsIsLeftAsItIs) {
    put("days/2026-03-04.md", "\xff\xfe broken");
    put("months/2026-03.md", "\xc3\x28");
    put("practice/2026-03-04.md", "\x80");
    test::FaultyFileSystem files;
    for (const char* name : {"days/2026-03-04.md", "months/2026-03.md", "practice/2026-03-04.md"})
        files.fail(Operation::read, root() / name, std::errc::io_error);
    files.fail(Operation::read, root() / "days/2026-03-05.org");
    put("days/2026-03-05.org", dayText(dayFile(1, 5), march5, FileFormat::org));
    put("days/2026-03-05.tsv", "legacy");  // the copy after it is only legacy, and unreadable too
    files.fail(Operation::read, root() / "days/2026-03-05.tsv");
    const auto before = tree(root());
    const Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    EXPECT_EQ(convert(store), 0u);
    EXPECT_EQ(tree(root()), before);
}

TEST_F(StoreConversionTest, AStrayByteNeitherHidesAFileFromConversionNorFromAReset) {
    DayFile day = dayFile(1, 30);
    day.layout = "caf\xe9";  // written as U+FFFD; put the raw byte back below
    std::string text = dayText(day, march4, FileFormat::markdown);
    text.replace(text.find("caf\xef\xbf\xbd"), 6, "caf\xe9");
    put("days/2026-03-04.md", text);
    const Store store(root(), FileFormat::org);
    EXPECT_EQ(convert(store), 1u);
    EXPECT_EQ(store.read(march4).tally.total(), 32);
    EXPECT_EQ(store.read(march4).layout, "caf\xef\xbf\xbd");
    put("days/2026-03-04.org", text);  // a stray byte in the own copy too
    store.resetHeatmap();
    EXPECT_FALSE(store.read(march4).tally.hasKeys());
    EXPECT_EQ(store.read(march4).tally.total(), 32);
}

TEST_F(StoreConversionTest, ACopyBeforeTheReadableOneKeepsItsStemUntilItReads) {
    // The md copy is the newer one: converting from the legacy copy behind it
    // would write the older counts over it.
    test::FaultyFileSystem files;
    files.fail(Operation::read, root() / "days/2026-03-04.md");
    put("days/2026-03-04.md", dayText(dayFile(1, 30), march4, FileFormat::markdown));
    put("days/2026-03-04.tsv", "# keys\n9\t0\t12\n");
    put("practice/2026-03-04.org", lesson(60).text(FileFormat::org, march4));
    put("practice/2026-03-04.md", lesson(10).text(FileFormat::markdown, march4));
    files.fail(Operation::read, root() / "practice/2026-03-04.org");
    const auto before = tree(root());
    const Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    EXPECT_EQ(convert(store), 0u);
    EXPECT_EQ(tree(root()), before);
    EXPECT_TRUE(store.needsConversion());

    files.heal();
    EXPECT_EQ(convert(store), 2u);
    EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2026-03-04.org"});
    EXPECT_EQ(store.read(march4), dayFile(1, 30));
    EXPECT_EQ(readPractice(store, march4).seconds, 60);
}

// A copy the process could not read for now (out of descriptors or memory)
// keeps its stem as it is, like a copy that cannot be read, but the
// conversion does the rest and then refuses: reporting success would leave
// `needsConversion` true with nothing to tell why.
TEST_F(StoreConversionTest, AStemNotReadForNowIsConvertedLaterAndTheConversionRefuses) {
    struct Case {
        const char* name;
        const char* copy;
        std::errc code;
    };
    const Case cases[] = {
        {"day, out of descriptors", "days/2026-03-04.md", std::errc::too_many_files_open},
        {"roll-up, out of memory", "months/2026-03.md", std::errc::not_enough_memory},
        {"practice day, out of descriptors", "practice/2026-03-04.md", std::errc::too_many_files_open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder fresh;
        const fs::path at = fresh.path();
        writeFile(at / "days/2026-03-04.md", dayText(dayFile(1, 30), march4, FileFormat::markdown));
        writeFile(at / "days/2026-03-05.md", dayText(dayFile(2, 5), march5, FileFormat::markdown));
        writeFile(at / "months/2026-03.md",
                  rollupOf(march4, dayFile(1, 30)).text(FileFormat::markdown, "2026-03"));
        writeFile(at / "practice/2026-03-04.md", lesson(60).text(FileFormat::markdown, march4));
        test::FaultyFileSystem files;
        files.fail(Operation::read, at / c.copy, c.code);
        const Store store(at, FileFormat::org, std::nullopt, test::services(files));
        const std::string untouched = readFile(at / c.copy);
        test::expectThrows<UnreadableCopy>([&] { convert(store); },
                                           [&](const UnreadableCopy& error) {
                                               EXPECT_EQ(error.kind(), UnreadableCopy::Kind::notReadNow);
                                               EXPECT_EQ(error.code(), c.code);
                                               EXPECT_EQ(error.path(), at / c.copy);
                                           });
        // Every other stem is done; that one is where it was, and still needs it.
        EXPECT_EQ(readFile(at / c.copy), untouched);
        EXPECT_TRUE(fs::exists(at / "days/2026-03-05.org"));
        EXPECT_TRUE(store.needsConversion());

        files.heal();
        EXPECT_EQ(convert(store), 1u);
        EXPECT_FALSE(store.needsConversion());
        EXPECT_EQ(store.read(march4), dayFile(1, 30));
        EXPECT_EQ(store.readRollup("2026-03"), rollupOf(march4, dayFile(1, 30)));
        EXPECT_EQ(readPractice(store, march4).seconds, 60);
    }
}

TEST_F(StoreConversionTest, PlaceholdersAreRequestedAndNotConvertedUntilDownloaded) {
    test::FakeCloud cloud;
    put("days/2026-03-04.md", dayText(dayFile(1, 5), march4, FileFormat::markdown));
    put("practice/2026-03-04.md", lesson(60).text(FileFormat::markdown, march4));
    cloud.evict(root() / "days/2026-03-04.md");
    cloud.evict(root() / "practice/2026-03-04.md");
    const Store store(root(), FileFormat::org, std::nullopt, test::withCloud(cloud));
    EXPECT_TRUE(store.needsConversion());
    EXPECT_EQ(cloud.requests().front(), root() / "days/2026-03-04.md");
    EXPECT_EQ(convert(store), 0u);
    EXPECT_FALSE(fs::exists(root() / "days/2026-03-04.org"));
    EXPECT_FALSE(fs::exists(root() / "practice/2026-03-04.org"));

    EXPECT_EQ(cloud.completeRequested(), 2u);
    EXPECT_EQ(convert(store), 2u);
    EXPECT_FALSE(store.needsConversion());
}

TEST_F(StoreConversionTest, APlaceholderBesideTheOwnCopyKeepsTheStemInOrder) {
    test::FakeCloud cloud;
    put("days/2026-03-04.org", dayText(dayFile(1, 5), march4, FileFormat::org));
    put("days/2026-03-04.md", dayText(dayFile(1, 9), march4, FileFormat::markdown));
    cloud.evict(root() / "days/2026-03-04.md");
    const Store store(root(), FileFormat::org, std::nullopt, test::withCloud(cloud));
    EXPECT_FALSE(store.needsConversion());
    cloud.completeRequested();
    EXPECT_TRUE(store.needsConversion());
    EXPECT_EQ(convert(store), 1u);
    EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2026-03-04.org"});
    EXPECT_EQ(store.read(march4), dayFile(1, 5));
}

TEST_F(StoreConversionTest, LegacyPracticeCopiesAreNoPracticeDays) {
    put("practice/2026-03-04.tsv", "a\t1\t0\t1\t100\n");
    put("practice/2026-03-05.org", lesson(30).text(FileFormat::org, march5));
    put("practice/2026-03-05.tsv", "a\t1\t0\t1\t100\n");
    const auto before = tree(root());
    const Store store(root(), FileFormat::org);
    EXPECT_FALSE(store.needsConversion());
    EXPECT_EQ(convert(store), 0u);
    EXPECT_EQ(tree(root()), before);
    // A legacy day file does count: it is read and converted.
    put("days/2026-03-04.tsv", "0\t9\t12\n");
    EXPECT_TRUE(store.needsConversion());
}

TEST_F(StoreConversionTest, AFailedWriteStopsAndRemovesNothingOfThatStem) {
    put("days/2026-03-04.md", dayText(dayFile(1, 5), march4, FileFormat::markdown));
    put("months/2026-03.md", rollupOf(march4, dayFile(1, 5)).text(FileFormat::markdown, "2026-03"));
    test::FaultyFileSystem files;
    files.fail(Operation::write, root() / "days/2026-03-04.org");
    const auto before = tree(root());
    const Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    EXPECT_THROW(convert(store), FileError);
    EXPECT_EQ(tree(root()), before);
    files.heal();
    EXPECT_EQ(convert(store), 2u);
}

// A conversion folder that cannot be listed for now is no folder without
// files: the conversion stops there, and running it again finishes the work.
TEST_F(StoreConversionTest, AFolderThatCannotBeListedStopsTheConversionThere) {
    for (std::string_view unlisted : {"days", "months", "practice"}) {
        SCOPED_TRACE(unlisted);
        const test::TempFolder data;
        writeFile(data / "days/2026-03-04.md", dayText(dayFile(1, 5), march4, FileFormat::markdown));
        writeFile(data / "months/2026-03.md",
                  rollupOf(march4, dayFile(1, 5)).text(FileFormat::markdown, "2026-03"));
        writeFile(data / "practice/2026-03-04.md", lesson(60).text(FileFormat::markdown, march4));
        test::FaultyFileSystem files;
        files.fail(Operation::list, data / unlisted, std::errc::too_many_files_open);
        const Store store(data.path(), FileFormat::org, std::nullopt, test::services(files));
        const auto before = tree(data / unlisted);
        test::expectThrows<FileError>([&] { convert(store); },
                                      [&](const FileError& error) {
                                          EXPECT_EQ(error.path1(), data / unlisted);
                                          EXPECT_EQ(error.code(), std::errc::too_many_files_open);
                                      });
        EXPECT_EQ(tree(data / unlisted), before);
        files.heal();
        convert(store);
        EXPECT_FALSE(store.needsConversion());
    }
}

TEST_F(StoreConversionTest, RunningAgainAfterACrashBetweenWriteAndRemoveFinishes) {
    // What a crash right after writing the new copy leaves: both copies.
    put("days/2026-03-04.org", dayText(dayFile(1, 5), march4, FileFormat::org));
    put("days/2026-03-04.md", dayText(dayFile(1, 5), march4, FileFormat::markdown));
    put("practice/2026-03-04.org", lesson(60).text(FileFormat::org, march4));
    put("practice/2026-03-04.md", lesson(60).text(FileFormat::markdown, march4));
    const Store store(root(), FileFormat::org);
    EXPECT_EQ(convert(store), 2u);
    EXPECT_EQ(readPractice(store, march4).text(FileFormat::org, march4),
              lesson(60).text(FileFormat::org, march4));
    EXPECT_EQ(store.read(march4), dayFile(1, 5));
    EXPECT_FALSE(store.needsConversion());
}

TEST_F(StoreConversionTest, ClearDayRemovesEveryLocalCopyInEveryPart) {
    test::FakeCloud cloud;
    markMac(root(), "Ann");
    markMac(root(), "Bob");
    for (std::string_view extension : {"org", "md", "tsv"})
        put("days/2026-03-05." + std::string(extension), "x");
    put("Ann/days/2026-03-05.md", "x");
    put("Bob/days/2026-03-05.org", "x");
    cloud.evict(root() / "Bob/days/2026-03-05.org");
    put("months/2026-03.org", "kept");
    const Store store(root(), FileFormat::org, "Ann", test::withCloud(cloud));
    store.clearDay(march5);
    EXPECT_TRUE(entryNames(root() / "days").empty());
    EXPECT_TRUE(entryNames(root() / "Ann/days").empty());
    EXPECT_EQ(entryNames(root() / "Bob/days"), std::set<std::string>{".2026-03-05.org.icloud"});
    EXPECT_EQ(cloud.requests(), std::vector<fs::path>{root() / "Bob/days/2026-03-05.org"});
    EXPECT_EQ(readFile(root() / "months/2026-03.org"), "kept");
}

TEST_F(StoreConversionTest, ClearDayTriesEveryCopyThenNamesThoseLeft) {
    markMac(root(), "Ann");
    put("days/2026-03-05.org", "x");
    put("days/2026-03-05.md", "x");
    put("Ann/days/2026-03-05.md", "x");
    test::FaultyFileSystem files;
    files.fail(Operation::removeTree, root() / "days/2026-03-05.org");
    const Store store(root(), FileFormat::org, "Ann", test::services(files));
    test::expectThrows<Store::RemovalError>(
        [&] { store.clearDay(march5); },
        [&](const Store::RemovalError& error) {
            EXPECT_EQ(
                error.failures(),
                (std::vector<Store::RemovalError::Failure>{
                    {root() / "days/2026-03-05.org", std::make_error_code(std::errc::permission_denied)}}));
            EXPECT_EQ(error.path1(), root() / "days/2026-03-05.org");
            EXPECT_NE(std::string(error.what()).find("2026-03-05.org"), std::string::npos);
        });
    EXPECT_EQ(entryNames(root() / "days"), std::set<std::string>{"2026-03-05.org"});
    EXPECT_TRUE(entryNames(root() / "Ann/days").empty());
}

TEST_F(StoreConversionTest, ResetHeatmapKeepsTotalsAndChords) {
    const DayFile keyed = dayFile(12, 10);
    DayFile unkeyed;
    unkeyed.tally.addUnkeyed(4, 3);
    put("days/2026-03-04.org", dayText(keyed, march4, FileFormat::org));
    const std::string untouched = dayText(unkeyed, march5, FileFormat::markdown);
    put("days/2026-03-05.md", untouched);
    put("months/2026-03.org", rollupOf(march4, keyed).text(FileFormat::org, "2026-03"));
    const Store store(root(), FileFormat::org);
    store.resetHeatmap();

    const DayFile after = store.read(march4);
    EXPECT_TRUE(after.tally.keys(9).empty());
    EXPECT_EQ(after.tally.unkeyed()[9], 10);
    EXPECT_EQ(after.tally.byChord(), keyed.tally.byChord());
    EXPECT_EQ(after.tally.total(), keyed.tally.total());
    EXPECT_EQ(after.tally.activeHours(), keyed.tally.activeHours());
    EXPECT_EQ(readFile(root() / "days/2026-03-05.md"), untouched);

    MonthRollup expected = rollupOf(march4, keyed);
    expected.keys.clear();
    EXPECT_EQ(store.readRollup("2026-03"), expected);
}

TEST_F(StoreConversionTest, ResetShortcutsKeepsKeystrokes) {
    const DayFile keyed = dayFile(12, 10);
    put("days/2026-03-04.md", dayText(keyed, march4, FileFormat::markdown));
    put("months/2026-03.md", rollupOf(march4, keyed).text(FileFormat::markdown, "2026-03"));
    const Store store(root(), FileFormat::markdown);
    store.resetShortcuts();
    const DayFile after = store.read(march4);
    EXPECT_EQ(after.tally.byKey(), keyed.tally.byKey());
    EXPECT_EQ(after.tally.total(), keyed.tally.total());
    EXPECT_TRUE(after.tally.byChord().empty());
    EXPECT_TRUE(store.readRollup("2026-03")->chords.empty());
    EXPECT_EQ(store.readRollup("2026-03")->keys, rollupOf(march4, keyed).keys);
}

TEST_F(StoreConversionTest, ResetsNeverRewriteAFileFromACopyOlderThanOneTheyCouldNotRead) {
    const DayFile newer = dayFile(12, 30);
    const DayFile older = dayFile(12, 10);
    put("days/2026-03-04.org", dayText(newer, march4, FileFormat::org));
    put("days/2026-03-04.md", dayText(older, march4, FileFormat::markdown));
    put("days/2026-03-05.md", dayText(older, march5, FileFormat::markdown));
    put("months/2026-03.org", rollupOf(march4, newer).text(FileFormat::org, "2026-03"));
    put("months/2026-03.md", rollupOf(march4, older).text(FileFormat::markdown, "2026-03"));
    test::FaultyFileSystem files;
    files.fail(Operation::read, root() / "days/2026-03-04.org", std::errc::io_error);
    files.fail(Operation::read, root() / "months/2026-03.org", std::errc::io_error);
    const Store store(root(), FileFormat::org, std::nullopt, test::services(files));
    auto before = tree(root());
    try {
        store.resetHeatmap();
        FAIL() << "no error";
    } catch (const Store::UnreadableCopy& error) {
        EXPECT_EQ(error.kind(), Store::UnreadableCopy::Kind::unreadable);
        EXPECT_EQ(error.path(), root() / "days/2026-03-04.org");
        EXPECT_EQ(error.code(), std::errc::io_error);
    }
    // The readable day was done; the other day and the month were left whole.
    before.erase("days/2026-03-05.md");
    auto after = tree(root());
    EXPECT_EQ(after.erase("days/2026-03-05.org"), 1u);
    EXPECT_EQ(after, before);

    files.heal();
    store.resetHeatmap();
    EXPECT_EQ(store.read(march4).tally.total(), newer.tally.total());
    EXPECT_TRUE(store.read(march4).tally.keys(9).empty());
    EXPECT_EQ(entryNames(root() / "months"), std::set<std::string>{"2026-03.org"});
    EXPECT_TRUE(store.readRollup("2026-03")->keys.empty());
}

TEST_F(StoreConversionTest, ClearsAndResetsNeverReachOutsideTheRootThroughALink) {
    test::TempFolder outside;
    const std::map<std::string, std::string> theirs = {
        {"days/2026-03-05.org", dayText(dayFile(1, 5), march5, FileFormat::org)},
        {"months/2026-03.org", rollupOf(march5, dayFile(1, 5)).text(FileFormat::org, "2026-03")},
        {"practice/2026-03-05.org", lesson(60).text(FileFormat::org, march5)},
        {"reports/2026-03-05-day.org", "#+title: Day\n"},
        {".quorl-mac", "{}"},
    };
    for (const auto& [path, text] : theirs) writeFile(outside / path, text);
    // A Mac sub-folder that is a link to a folder elsewhere, and a days folder that is one.
    fs::create_directory_symlink(outside.path(), root() / "Ann");
    markMac(root(), "Bob");
    fs::create_directory_symlink(outside / "days", root() / "Bob/days");
    const Store store(root(), FileFormat::markdown, "Desk");
    ASSERT_EQ(store.macs(), (std::vector<std::string>{"Ann", "Bob", "Desk"}));
    // Still read; the one file reached through both links, once.
    EXPECT_EQ(store.read(march5).tally.total(), dayFile(1, 5).tally.total());

    store.clearDay(march5);
    EXPECT_NO_THROW(store.resetHeatmap());
    store.resetShortcuts();
    store.resetPractice();
    store.clearCounts();
    EXPECT_EQ(tree(outside.path()), theirs);
    store.clearAll();  // the links go, never what they lead to
    EXPECT_FALSE(fs::exists(root() / "Ann"));
    EXPECT_EQ(tree(outside.path()), theirs);
}

TEST_F(StoreConversionTest, ClearAllRemovesTheRootOnlyWhenNothingElseIsLeft) {
    for (std::string_view name : Store::ownFolders) put(std::string(name) + "/x", "x");
    put(".DS_Store", "finder");
    Store(root(), FileFormat::org).clearAll();
    EXPECT_FALSE(fs::exists(root()));

    for (std::string_view name : Store::ownFolders) put(std::string(name) + "/x", "x");
    put("letter.txt", "mine");
    Store(root(), FileFormat::org).clearAll();
    EXPECT_EQ(entryNames(root()), std::set<std::string>{"letter.txt"});
}

// A Mac's folder reached under a second name is one part to the readers, but
// `clearAll` removes it under every name, whichever name this Mac has.
TEST_F(StoreConversionTest, ClearAllRemovesAMacsFolderUnderEveryName) {
    for (const char* mac : {"Studio", "Alias", "Desk"}) {
        SCOPED_TRACE(mac);
        markMac(root(), "Studio");
        put("Studio/days/2026-03-04.org", dayText(dayFile(1, 5), march4, FileFormat::org));
        fs::create_directory_symlink("Studio", root() / "Alias");
        put("days/2026-03-04.org", dayText(dayFile(1, 5), march4, FileFormat::org));
        Store(root(), FileFormat::org, mac).clearAll();
        EXPECT_FALSE(fs::exists(fs::symlink_status(root())));
    }
}

TEST_F(StoreConversionTest, ClearAllCarriesOnThenNamesWhatIsLeft) {
    markMac(root(), "Ann");
    markMac(root(), "Bob");
    put("Ann/days/x.org", "x");
    put("Bob/days/x.org", "x");
    put("days/x.org", "x");
    put("reports/x.org", "x");
    test::FaultyFileSystem files;
    // Ann's folder can neither leave its name nor be removed.
    files.fail(Operation::move, root() / "Ann");
    files.fail(Operation::removeTree, root() / "Ann");
    files.fail(Operation::removeTree, root() / "days", std::errc::io_error);
    const Store store(root(), FileFormat::org, "Desk", test::services(files));  // Desk has no folder yet
    test::expectThrows<Store::RemovalError>(
        [&] { store.clearAll(); },
        [&](const Store::RemovalError& error) {
            EXPECT_EQ(error.failures(),
                      (std::vector<Store::RemovalError::Failure>{
                          {root() / "Ann", std::make_error_code(std::errc::permission_denied)},
                          {root() / "days", std::make_error_code(std::errc::io_error)}}));
            EXPECT_EQ(error.code(), std::make_error_code(std::errc::permission_denied));
        });
    EXPECT_EQ(entryNames(root()), (std::set<std::string>{"Ann", "days"}));
}

// A Mac's folder leaves its name before its tree goes; one whose tree cannot
// be removed comes back under its name, marked, and is named there.
TEST_F(StoreConversionTest, ClearAllPutsBackAMacsFolderItCannotRemove) {
    markMac(root(), "Ann");
    put("Ann/days/x.org", "x");
    test::FaultyFileSystem files;
    files.failEverywhere(Operation::removeTree, std::errc::io_error);
    const Store store(root(), FileFormat::org, "Ann", test::services(files));
    test::expectThrows<Store::RemovalError>(
        [&] { store.clearAll(); },
        [&](const Store::RemovalError& error) {
            ASSERT_FALSE(error.failures().empty());
            EXPECT_EQ(
                error.failures().front(),
                (Store::RemovalError::Failure{root() / "Ann", std::make_error_code(std::errc::io_error)}));
        });
    EXPECT_EQ(entryNames(root()), (std::set<std::string>{"Ann"}));
    EXPECT_TRUE(fs::exists(root() / "Ann/.quorl-mac"));
    EXPECT_EQ(test::readFile(root() / "Ann/days/x.org"), "x");
}

TEST_F(StoreConversionTest, ResetPracticeAndClearCountsCarryOnAcrossParts) {
    markMac(root(), "Ann");
    for (std::string_view part : {"", "Ann/", "Desk/"}) {
        for (std::string_view name : {"days", "months", "reports", "practice"}) {
            put(std::string(part) + std::string(name) + "/x.org", "x");
        }
    }
    put("assistant/chat.org", "x");
    put(".quorl/config.json", "{}");
    test::FaultyFileSystem files;
    files.fail(Operation::removeTree, root() / "Ann/practice");
    files.fail(Operation::removeTree, root() / "months");
    const Store store(root(), FileFormat::org, "Desk", test::services(files));
    EXPECT_THROW(store.resetPractice(), Store::RemovalError);
    EXPECT_FALSE(fs::exists(root() / "practice"));
    EXPECT_TRUE(fs::exists(root() / "Ann/practice"));
    EXPECT_FALSE(fs::exists(root() / "Desk/practice"));

    EXPECT_THROW(store.clearCounts(), Store::RemovalError);
    EXPECT_EQ(entryNames(root()), (std::set<std::string>{".quorl", "Ann", "Desk", "assistant", "months"}));
    EXPECT_EQ(entryNames(root() / "Ann"), (std::set<std::string>{".quorl-mac", "practice"}));
    EXPECT_TRUE(entryNames(root() / "Desk").empty());
}

// A folder that exists but cannot be listed for now hides what it holds: a
// shared folder's root its Mac parts, a days folder its days. Each clear and
// reset does the rest, then reports the folder, and once it lists again the
// same call finishes the work.
TEST_F(StoreConversionTest, ClearsAndResetsReportAFolderTheyCouldNotList) {
    using Done = std::function<bool(const fs::path& part)>;
    const Done keysForgotten = [](const fs::path& part) {
        const Store single(part, FileFormat::org);
        return !single.read(march5).tally.hasKeys() && single.readRollup("2026-03")->keys.empty();
    };
    struct Case {
        const char* name;
        std::function<void(const Store&)> reset;
        std::string unlistable;  // relative to the root; empty: the root
        bool removal;            // reported among the items left (`RemovalError`), else as the listing failed
        Done done;
    };
    const Case cases[] = {
        {"clearDay", [](const Store& store) { store.clearDay(march5); }, "", true,
         [](const fs::path& part) { return !fs::exists(part / "days/2026-03-05.org"); }},
        {"clearCounts", [](const Store& store) { store.clearCounts(); }, "", true,
         [](const fs::path& part) { return !fs::exists(part / "days"); }},
        {"resetPractice", [](const Store& store) { store.resetPractice(); }, "", true,
         [](const fs::path& part) { return !fs::exists(part / "practice"); }},
        {"resetHeatmap", [](const Store& store) { store.resetHeatmap(); }, "", false, keysForgotten},
        {"resetHeatmap, a days folder", [](const Store& store) { store.resetHeatmap(); }, "Other/days", false,
         keysForgotten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder data;
        for (std::string_view mac : {"Desk", "Other"}) {
            markMac(data.path(), std::string(mac));
            const fs::path part = data / mac;
            writeFile(part / "days/2026-03-05.org", dayText(dayFile(1, 5), march5, FileFormat::org));
            writeFile(part / "months/2026-03.org",
                      rollupOf(march5, dayFile(1, 5)).text(FileFormat::org, "2026-03"));
            writeFile(part / "practice/2026-03-05.org", lesson(60).text(FileFormat::org, march5));
        }
        const fs::path unlistable = c.unlistable.empty() ? data.path() : data / c.unlistable;
        test::FaultyFileSystem files;
        files.fail(Operation::list, unlistable, std::errc::too_many_files_open);
        const Store store(data.path(), FileFormat::org, "Desk", test::services(files));
        test::expectThrows<FileError>(
            [&] { c.reset(store); },
            [&](const FileError& error) {
                EXPECT_EQ(error.path1(), unlistable);
                EXPECT_EQ(error.code(), std::errc::too_many_files_open);
                EXPECT_EQ(dynamic_cast<const Store::RemovalError*>(&error) != nullptr, c.removal)
                    << error.what();
            });
        EXPECT_TRUE(c.done(data / "Desk"));
        EXPECT_FALSE(c.done(data / "Other"));
        // The rest of a part whose days could not be listed is done.
        if (!c.unlistable.empty()) {
            EXPECT_TRUE(Store(data / "Other", FileFormat::org).readRollup("2026-03")->keys.empty());
        }
        files.heal();
        EXPECT_NO_THROW(c.reset(store));
        EXPECT_TRUE(c.done(data / "Other"));
    }
}

TEST_F(StoreConversionTest, ClearsReportAFolderOrMarkerTheyCouldNotExamine) {
    // A folder or Mac marker whose stat fails is no folder that is not there.
    struct Case {
        const char* name;
        std::function<void(const Store&)> clear;
        std::string unexamined;  // relative to the root
        std::string kept;        // what the clear removes once it can examine it
    };
    const Case cases[] = {
        {"clearCounts, a days folder", [](const Store& store) { store.clearCounts(); }, "Other/days",
         "Other/days/2026-03-05.org"},
        {"resetPractice", [](const Store& store) { store.resetPractice(); }, "Other/practice",
         "Other/practice/2026-03-05.org"},
        {"clearCounts, another Mac's marker", [](const Store& store) { store.clearCounts(); },
         "Other/.quorl-mac", "Other/days/2026-03-05.org"},
        {"clearDay, another Mac's marker", [](const Store& store) { store.clearDay(march5); },
         "Other/.quorl-mac", "Other/days/2026-03-05.org"},
        {"clearAll, the settings folder", [](const Store& store) { store.clearAll(); }, ".quorl",
         ".quorl/config.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder data;
        for (std::string_view mac : {"Desk", "Other"}) {
            markMac(data.path(), std::string(mac));
            writeFile(data / mac / "days/2026-03-05.org", dayText(dayFile(1, 5), march5, FileFormat::org));
            writeFile(data / mac / "practice/2026-03-05.org", lesson(60).text(FileFormat::org, march5));
        }
        writeFile(data / ".quorl/config.json", "{}");
        test::FaultyFileSystem files;
        files.fail(Operation::examine, data / c.unexamined, std::errc::io_error);
        const Store store(data.path(), FileFormat::org, "Desk", test::services(files));
        test::expectThrows<Store::RemovalError>([&] { c.clear(store); },
                                                [&](const Store::RemovalError& error) {
                                                    EXPECT_EQ(error.path1(), data / c.unexamined);
                                                    EXPECT_EQ(error.code(), std::errc::io_error);
                                                });
        EXPECT_TRUE(fs::exists(data / c.kept));
        files.heal();
        EXPECT_NO_THROW(c.clear(store));
        EXPECT_FALSE(fs::exists(data / c.kept));
    }
}

// A shared folder of three Macs with placeholders and legacy copies, and what
// each operation leaves of it.
class SharedFolderTest : public StoreConversionTest {
protected:
    const Day march1{2026, 3, 1};
    const Day march2{2026, 3, 2};
    const Day march3{2026, 3, 3};
    test::FakeCloud cloud;
    std::map<std::string, std::string> start;

    void SetUp() override {
        start = {
            {"notes.txt", "the user's own file"},
            {".quorl/config.json", "{}\n"},
            {"assistant/chat.org", "#+title: Chat\n"},
            {"reports/2026-03-01-day.org", "#+title: Day\n"},
            {"days/2026-03-05.md", dayText(dayFile(1, 10), march5, FileFormat::markdown)},
            {"Ann/.quorl-mac", "{}"},
            {"Ann/days/2026-03-02.md", dayText(dayFile(2, 20, false), march2, FileFormat::markdown)},
            {"Ann/practice/2026-03-02.md", lesson(40).text(FileFormat::markdown, march2)},
            {"Bob/.quorl-mac", "{}"},
            {"Bob/days/2026-03-05.org", dayText(dayFile(3, 30), march5, FileFormat::org)},
            {"Bob/months/2026-02.org",
             rollupOf(Day{2026, 2, 3}, dayFile(3, 30)).text(FileFormat::org, "2026-02")},
            {"Desk/.quorl-mac", "{}"},
            {"Desk/days/2026-03-04.md", dayText(dayFile(4, 40), march4, FileFormat::markdown)},
            {"Desk/days/2026-03-05.org", dayText(dayFile(5, 50), march5, FileFormat::org)},
            {"Desk/days/2026-03-05.tsv", "5\t9\t1\n"},
            {"Desk/months/2026-02.md",
             rollupOf(Day{2026, 2, 4}, dayFile(4, 40)).text(FileFormat::markdown, "2026-02")},
            {"Desk/practice/2026-03-04.md", lesson(90).text(FileFormat::markdown, march4)},
            {"Desk/practice/2026-03-01.tsv", "a\t1\t0\t1\t100\n"},
        };
        for (const auto& [path, text] : start) put(path, text);
        put("Bob/days/2026-03-03.org", dayText(dayFile(6, 60), march3, FileFormat::org));
        put("Desk/days/2026-03-06.md", dayText(dayFile(7, 70), march6, FileFormat::markdown));
        cloud.evict(root() / "Bob/days/2026-03-03.org");
        cloud.evict(root() / "Desk/days/2026-03-06.md");
        start = tree(root());
    }

    Store store() const { return Store(root(), FileFormat::org, "Desk", test::withCloud(cloud)); }

    /// The starting tree with `removed` paths gone and `changed` paths set.
    std::map<std::string, std::string> startWith(std::initializer_list<std::string> removed,
                                                 std::map<std::string, std::string> changed = {}) const {
        auto result = start;
        for (const auto& path : removed) EXPECT_EQ(result.erase(path), 1u) << path;
        for (auto& [path, text] : changed) result[path] = std::move(text);
        return result;
    }
};

TEST_F(SharedFolderTest, ConvertRewritesThisMacsPartOnly) {
    EXPECT_TRUE(store().needsConversion());
    EXPECT_EQ(convert(store()), 4u);
    const auto expected =
        startWith({"Desk/days/2026-03-04.md", "Desk/days/2026-03-05.tsv", "Desk/months/2026-02.md",
                   "Desk/practice/2026-03-04.md"},
                  {{"Desk/days/2026-03-04.org", dayText(dayFile(4, 40), march4, FileFormat::org)},
                   {"Desk/months/2026-02.org",
                    rollupOf(Day{2026, 2, 4}, dayFile(4, 40)).text(FileFormat::org, "2026-02")},
                   {"Desk/practice/2026-03-04.org", lesson(90).text(FileFormat::org, march4)}});
    EXPECT_EQ(tree(root()), expected);
    // Only the day still in the cloud is left; its download has been asked for.
    EXPECT_TRUE(store().needsConversion());
    EXPECT_EQ(convert(store()), 0u);
    EXPECT_EQ(tree(root()), expected);
    cloud.completeRequested();
    EXPECT_EQ(convert(store()), 1u);
    EXPECT_FALSE(store().needsConversion());
    // Another Mac's placeholder was neither looked at nor asked for.
    EXPECT_TRUE(fs::exists(root() / "Bob/days/.2026-03-03.org.icloud"));
    for (const fs::path& request : cloud.requests()) EXPECT_EQ(request, root() / "Desk/days/2026-03-06.md");
}

TEST_F(SharedFolderTest, ResetHeatmapRewritesEveryPartInTheStoresFormat) {
    // The two days still in the cloud are left for later (see below).
    EXPECT_THROW(store().resetHeatmap(), Store::UnreadableCopy);
    auto forgotten = [](DayFile file) {
        file.tally.forgetKeys();
        return file;
    };
    auto noKeys = [](MonthRollup rollup) {
        rollup.keys.clear();
        return rollup;
    };
    EXPECT_EQ(
        tree(root()),
        startWith(
            {"days/2026-03-05.md", "Ann/days/2026-03-02.md", "Desk/days/2026-03-04.md",
             "Desk/days/2026-03-05.tsv", "Desk/months/2026-02.md"},
            {{"days/2026-03-05.org", dayText(forgotten(dayFile(1, 10)), march5, FileFormat::org)},
             {"Ann/days/2026-03-02.org", dayText(forgotten(dayFile(2, 20, false)), march2, FileFormat::org)},
             {"Bob/days/2026-03-05.org", dayText(forgotten(dayFile(3, 30)), march5, FileFormat::org)},
             {"Bob/months/2026-02.org",
              noKeys(rollupOf(Day{2026, 2, 3}, dayFile(3, 30))).text(FileFormat::org, "2026-02")},
             {"Desk/days/2026-03-04.org", dayText(forgotten(dayFile(4, 40)), march4, FileFormat::org)},
             {"Desk/days/2026-03-05.org", dayText(forgotten(dayFile(5, 50)), march5, FileFormat::org)},
             {"Desk/months/2026-02.org",
              noKeys(rollupOf(Day{2026, 2, 4}, dayFile(4, 40))).text(FileFormat::org, "2026-02")}}));
    // Safe to run again: nothing is left to forget.
    const auto once = tree(root());
    EXPECT_THROW(store().resetHeatmap(), Store::UnreadableCopy);
    EXPECT_EQ(tree(root()), once);
}

TEST_F(SharedFolderTest, ResetsReportTheDaysStillInTheCloudAndFinishOnceTheyArrive) {
    try {
        store().resetShortcuts();
        FAIL() << "no error";
    } catch (const Store::UnreadableCopy& error) {
        EXPECT_EQ(error.kind(), Store::UnreadableCopy::Kind::notDownloaded);
        EXPECT_EQ(error.path(), root() / "Bob/days/2026-03-03.org");
    }
    EXPECT_TRUE(fs::exists(root() / "Bob/days/.2026-03-03.org.icloud"));
    EXPECT_EQ(cloud.completeRequested(), 2u);
    store().resetShortcuts();
    EXPECT_TRUE(store().read(march3).tally.byChord().empty());
    EXPECT_EQ(store().read(march3).tally.total(), 60 + 2);
    EXPECT_TRUE(store().read(march6).tally.byChord().empty());
}

TEST_F(SharedFolderTest, ResetShortcutsLeavesDaysWithoutChords) {
    EXPECT_THROW(store().resetShortcuts(), Store::UnreadableCopy);
    const auto after = tree(root());
    EXPECT_EQ(after.at("Ann/days/2026-03-02.md"), start.at("Ann/days/2026-03-02.md"));  // had no chords
    EXPECT_EQ(after.count("days/2026-03-05.md"), 0u);
    EXPECT_TRUE(store().read(march5).tally.byChord().empty());
    EXPECT_EQ(store().read(march5).tally.total(), 10 + 2 + 30 + 2 + 50 + 2);
}

// The removals of a shared folder, each with what it leaves of the starting
// tree; a second run finds nothing to do and fails on nothing.
struct RemovalCase {
    const char* name;
    void (*operation)(const Store&);
    /// Whether `files` lists the starting files removed or the only ones kept.
    enum class Files { removed, kept } listed;
    std::vector<std::string> files;
    /// Every folder left below the root.
    std::set<std::string> folders;
};

// A case prints as its name, so that the test's name stays short and the same in every build.
void PrintTo(const RemovalCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedFolderRemovalTest : public SharedFolderTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SharedFolderRemovalTest, LeavesOnlyWhatItDoesNotRemove) {
    const RemovalCase& c = GetParam();
    std::map<std::string, std::string> expected;
    for (const auto& [path, text] : start) {
        const bool listed = std::find(c.files.begin(), c.files.end(), path) != c.files.end();
        if (listed == (c.listed == RemovalCase::Files::kept)) expected.emplace(path, text);
    }
    EXPECT_EQ(expected.size(),
              c.listed == RemovalCase::Files::kept ? c.files.size() : start.size() - c.files.size());
    c.operation(store());
    EXPECT_EQ(tree(root()), expected);
    EXPECT_EQ(folders(root()), c.folders);
    EXPECT_NO_THROW(c.operation(store()));
    EXPECT_EQ(tree(root()), expected);
    EXPECT_EQ(folders(root()), c.folders);
}

const std::set<std::string> everyFolder = {
    ".quorl", "assistant", "reports",    "days", "Ann",       "Ann/days",    "Ann/practice",
    "Bob",    "Bob/days",  "Bob/months", "Desk", "Desk/days", "Desk/months", "Desk/practice"};

std::set<std::string> everyFolderBut(std::initializer_list<std::string> gone) {
    std::set<std::string> result = everyFolder;
    for (const std::string& folder : gone) result.erase(folder);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Removals, SharedFolderRemovalTest,
    ::testing::Values(RemovalCase{"clearDay",
                                  [](const Store& store) {
                                      store.clearDay(Day{2026, 3, 5});
                                  },
                                  RemovalCase::Files::removed,
                                  {"days/2026-03-05.md", "Bob/days/2026-03-05.org",
                                   "Desk/days/2026-03-05.org", "Desk/days/2026-03-05.tsv"},
                                  everyFolder},
                      RemovalCase{"resetPractice",
                                  [](const Store& store) { store.resetPractice(); },
                                  RemovalCase::Files::removed,
                                  {"Ann/practice/2026-03-02.md", "Desk/practice/2026-03-04.md",
                                   "Desk/practice/2026-03-01.tsv"},
                                  everyFolderBut({"Ann/practice", "Desk/practice"})},
                      RemovalCase{
                          "clearCounts",
                          [](const Store& store) { store.clearCounts(); },
                          RemovalCase::Files::kept,
                          {"notes.txt", ".quorl/config.json", "assistant/chat.org", "Ann/.quorl-mac",
                           "Ann/practice/2026-03-02.md", "Bob/.quorl-mac", "Desk/.quorl-mac",
                           "Desk/practice/2026-03-04.md", "Desk/practice/2026-03-01.tsv"},
                          {".quorl", "assistant", "Ann", "Ann/practice", "Bob", "Desk", "Desk/practice"}},
                      RemovalCase{"clearAll",
                                  [](const Store& store) { store.clearAll(); },
                                  RemovalCase::Files::kept,
                                  {"notes.txt"},
                                  {}}),
    [](const ::testing::TestParamInfo<RemovalCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quorl
