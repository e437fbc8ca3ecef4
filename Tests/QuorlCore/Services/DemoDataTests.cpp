#include "QuorlCore/Services/DemoData.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "QuorlCore/Assistant/ChatStore.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Practice/LetterModel.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/Golden.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using test::TempFolder;

const Day today{2026, 9, 20};  // a Sunday

Store::Services utcServices(const FileSystem& files = FileSystem::real()) {
    Store::Services services = test::services(files);
    services.calendar = Calendar::utc();
    return services;
}

Store storeIn(const TempFolder& folder, FileFormat format, const FileSystem& files = FileSystem::real()) {
    return Store(folder.path(), format, std::nullopt, utcServices(files));
}

// Every file below `root` as "== relative/path ==" and its bytes, in path order.
std::string dump(const std::filesystem::path& root, const std::vector<std::string>& skipped = {}) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        const bool skip = std::any_of(skipped.begin(), skipped.end(), [&](const std::string& prefix) {
            return relative.rfind(prefix, 0) == 0;
        });
        if (!skip) files[relative] = test::readFile(entry.path());
    }
    std::string text;
    for (const auto& [path, bytes] : files) text += "== " + path + " ==\n" + bytes + "\n";
    return text;
}

// The keystrokes of every day file of the store.
std::int64_t writtenKeystrokes(const Store& store) {
    std::int64_t total = 0;
    for (const Day& day : store.days())
        for (const std::int64_t count : store.read(day).tally.byHour()) total += count;
    return total;
}

TEST(DemoDataTest, WrittenRunMatchesGoldenFolderInBothFormats) {
    for (const auto& [format, golden] :
         {std::pair{FileFormat{FileFormat::org}, "QuorlCore/Services/Golden/run-3-days.org.txt"},
          std::pair{FileFormat{FileFormat::markdown}, "QuorlCore/Services/Golden/run-3-days.md.txt"}}) {
        TempFolder folder;
        const Store store = storeIn(folder, format);
        // Saturday, Sunday and Monday through 9:00.
        const std::int64_t total = DemoData::write(store, 3, Day{2026, 9, 21}, 9, 1, "mac-laptop-ansi",
                                                   "qwerty", std::nullopt, true);
        test::expectGolden(dump(folder.path()), golden);
        EXPECT_EQ(total, writtenKeystrokes(store));
        EXPECT_FALSE(practiceDays(store).empty());
    }
}

TEST(DemoDataTest, ShowcaseMatchesGoldenPracticeSettingsAndChatInBothFormats) {
    for (const auto& [format, golden] :
         {std::pair{FileFormat{FileFormat::org}, "QuorlCore/Services/Golden/showcase-en.org.txt"},
          std::pair{FileFormat{FileFormat::markdown}, "QuorlCore/Services/Golden/showcase-en.md.txt"}}) {
        TempFolder folder;
        const Store store = storeIn(folder, format);
        const std::int64_t total = DemoData::showcase(store, "en", today, 15, 7);
        // The day files come from the same run writer as above; their sum is checked here.
        test::expectGolden(
            "total " + std::to_string(total) + "\n" + dump(folder.path(), {"days/", "months/"}), golden);
        EXPECT_EQ(total, writtenKeystrokes(store));
    }
}

TEST(DemoDataTest, SameArgumentsOnTwoEmptyFoldersGiveTheSameFiles) {
    TempFolder first, second;
    DemoData::showcase(storeIn(first, FileFormat::markdown), "uk", today, 11, 99);
    DemoData::showcase(storeIn(second, FileFormat::markdown), "uk", today, 11, 99);
    EXPECT_EQ(dump(first.path()), dump(second.path()));
}

TEST(DemoDataTest, ShowcaseDaysAreTheDaysTheShowcaseWritesAndWriteNothing) {
    struct Case {
        const char* language;
        std::int64_t hour;
        std::uint64_t seed;
    };
    const Case cases[] = {{"en", 17, 2026}, {"uk", 0, 2027}, {"fr", 23, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TempFolder folder;
        const Store store = storeIn(folder, FileFormat::org);
        const std::vector<Day> days = DemoData::showcaseDays(store, c.language, today, c.hour, c.seed);
        EXPECT_TRUE(test::entryNames(folder.path()).empty());
        DemoData::showcase(store, c.language, today, c.hour, c.seed);
        EXPECT_EQ(days, store.days());
    }
}

TEST(DemoDataTest, NoDaysWritesOnlyTheSettings) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    EXPECT_EQ(DemoData::write(store, 0, today, 12, 1, "ortho-4x12", "colemak", std::nullopt, true), 0);
    EXPECT_EQ(test::entryNames(folder.path()), (std::set<std::string>{".quorl"}));
    const FolderConfig config = FolderConfig::read(folder.path());
    EXPECT_EQ(config.board, "ortho-4x12");
    EXPECT_EQ(config.layout, "colemak");
    EXPECT_EQ(config.format, FileFormat{FileFormat::org});
}

TEST(DemoDataTest, HoursFollowTheProfilesAndTodayStopsAtTheHour) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    DemoData::write(store, 60, today, 9, 5, "mac-laptop-ansi", "qwerty", std::nullopt, false);
    const Calendar utc = Calendar::utc();
    bool laterHourSeen = false;
    for (const Day& day : store.days()) {
        SCOPED_TRACE(day.description());
        const auto hours = store.read(day).tally.byHour();
        const std::int64_t weekday = utc.components(day.date(utc)).weekday;
        const std::int64_t quietUntil = weekday == 1 || weekday == 7 ? 8 : 6;
        for (std::int64_t h = 0; h <= quietUntil; ++h) EXPECT_EQ(hours[static_cast<std::size_t>(h)], 0);
        if (day == today) {
            for (std::size_t h = 10; h < 24; ++h) EXPECT_EQ(hours[h], 0);
        } else {
            laterHourSeen = laterHourSeen || hours[15] > 0;
        }
    }
    EXPECT_TRUE(laterHourSeen);
    EXPECT_GT(store.read(today).tally.byHour()[9], 0);
}

TEST(DemoDataTest, LetterKeysComeFromTheLayoutOrFromQwerty) {
    const auto qwerty = DemoData::letterKeys("qwerty");
    ASSERT_EQ(qwerty.size(), 26u);
    EXPECT_EQ(qwerty.front(), (std::pair<std::uint16_t, std::int64_t>{14, 127}));  // e
    EXPECT_EQ(qwerty.back(), (std::pair<std::uint16_t, std::int64_t>{6, 1}));      // z
    EXPECT_EQ(DemoData::letterKeys("no-such-layout"), qwerty);
    EXPECT_NE(DemoData::letterKeys("dvorak"), qwerty);
    EXPECT_TRUE(DemoData::letterKeys("russian").empty());
}

TEST(DemoDataTest, NonLatinLayoutCountsOnlyTheFixedKeysWithChordsAndMouse) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    DemoData::write(store, 3, Day{2026, 9, 16}, 23, 3, "mac-laptop-ansi", "russian", std::nullopt, false);
    const Summary summary = store.summary(3, Day{2026, 9, 16});
    ASSERT_GT(summary.keystrokes, 0);
    EXPECT_FALSE(summary.byKey.contains(14));  // no E key
    EXPECT_TRUE(summary.byKey.contains(49));   // Space
    EXPECT_FALSE(summary.byChord.empty());
    EXPECT_GT(summary.clicks(), 0);
}

TEST(DemoDataTest, PracticeGoesWithAboutOneWrittenDayInFour) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    DemoData::write(store, 120, today, 23, 11, "mac-laptop-ansi", "qwerty", std::nullopt, true);
    const auto days = store.days();
    const auto practice = practiceDays(store);
    EXPECT_GT(practice.size(), days.size() / 8);
    EXPECT_LT(practice.size(), days.size() / 2);
    for (const auto& [day, record] : practice) {
        SCOPED_TRACE(day.description());
        EXPECT_TRUE(std::binary_search(days.begin(), days.end(), day));
        EXPECT_EQ(record.letters.size(), 10u);
        EXPECT_TRUE(record.letters.contains("d"));
    }
}

TEST(DemoDataTest, ShowcaseLettersFollowTheTeachingOrder) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    DemoData::showcase(store, "de", today, 23, 3);
    const auto model = LetterModel::load("de");
    ASSERT_TRUE(model);
    const std::string third = model->order()[3], ninth = model->order()[8];
    const auto practice = practiceDays(store);
    EXPECT_EQ(practice.size(), 30u);
    const Calendar utc = Calendar::utc();
    for (std::int64_t offset = 0; offset < 60; ++offset) {
        const auto found = practice.find(today.adding(-offset, utc));
        EXPECT_EQ(found != practice.end(), offset < 16 || offset % 3 == 0) << offset;
        if (found == practice.end()) continue;
        const PracticeDay& day = found->second;
        EXPECT_EQ(day.layout, "qwertz");
        EXPECT_EQ(day.letters.contains(ninth), offset < 5) << offset;
        if (offset <= 13) {
            const LetterStats& stats = day.letters.at(third);
            EXPECT_GE(stats.presses, 7);
            EXPECT_LE(stats.presses, 10);
            EXPECT_EQ(stats.misses, 1);
        }
    }
    const ChatFile chat = readChat(store);
    ASSERT_EQ(chat.turns.size(), 2u);
    EXPECT_EQ(chat.turns[0].text, "Wie war meine Woche?");
    EXPECT_TRUE(chat.turns[1].text.ends_with("Practise: " + third + ", " + ninth)) << chat.turns[1].text;
    EXPECT_EQ(FolderConfig::read(folder.path()).board, "kinesis-advantage360-pro");
}

TEST(DemoDataTest, ShowcaseWithoutLetterModelWritesOnlyTheDays) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::org);
    EXPECT_GT(DemoData::showcase(store, "fr", today, 12, 3), 0);
    EXPECT_EQ(FolderConfig::read(folder.path()).layout, "qwerty");
    EXPECT_TRUE(practiceDays(store).empty());
    EXPECT_TRUE(readChat(store).turns.empty());
}

TEST(DemoDataTest, ChatOfAnEmptyWeekNamesTheFirstDayAndHourZero) {
    TempFolder folder;
    const ChatFile chat = DemoData::showcaseChat(storeIn(folder, FileFormat::org), "en", today, {"q", "z"});
    ASSERT_EQ(chat.turns.size(), 2u);
    EXPECT_EQ(chat.turns[0].role, ChatFile::Turn::Role::user);
    EXPECT_TRUE(chat.turns[0].read.empty());
    EXPECT_EQ(
        chat.turns[1].text,
        "You typed 0 keystrokes this week, most of them on Monday (0). Your busiest hour is "
        "0:00\u20131:00, and your fastest minute reached 0 keys. The weekend was light, which is a good "
        "balance.\n\nTwo letters slowed you down in Practice lately: work on them for five minutes.\n\n"
        "Practise: q, z");
    const std::vector<std::string> read{"days/2026-09-14.org", "days/2026-09-15.org", "days/2026-09-16.org",
                                        "days/2026-09-17.org", "days/2026-09-18.org", "days/2026-09-19.org",
                                        "days/2026-09-20.org"};
    EXPECT_EQ(chat.turns[1].read, read);
}

TEST(DemoDataTest, ChatGroupsNumbersInItsLanguageAndReadsTheLastHour) {
    TempFolder folder;
    const Store store = storeIn(folder, FileFormat::markdown);
    Tally late;
    late.add(std::uint16_t{0}, 23, 12345);
    store.add(late, 250, 0, std::nullopt, std::nullopt, Day{2026, 9, 17});
    const ChatFile chat = DemoData::showcaseChat(store, "de", today, {"ä"});
    const std::string& answer = chat.turns[1].text;
    EXPECT_NE(answer.find("Du hast diese Woche 12.345 Tasten gedrückt, die meisten am Donnerstag (12.345)."),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("23:00\u201324:00"), std::string::npos) << answer;
    EXPECT_NE(answer.find("250 Anschläge"), std::string::npos) << answer;
    EXPECT_EQ(chat.turns[1].read.front(), "days/2026-09-14.md");
}

TEST(DemoDataTest, StoreErrorsEndTheRunAndKeepWhatWasWritten) {
    TempFolder folder;
    test::FaultyFileSystem files;
    files.fail(test::FaultyFileSystem::Operation::createDirectories, folder.path() / "practice");
    const Store store = storeIn(folder, FileFormat::org, files);
    EXPECT_THROW(DemoData::write(store, 30, today, 23, 11, "mac-laptop-ansi", "qwerty", std::nullopt, true),
                 FileError);
    EXPECT_FALSE(store.days().empty());
    EXPECT_FALSE(std::filesystem::exists(FolderConfig::url(folder.path())));
}

}  // namespace
}  // namespace quorl
