#include "QuorlCore/Practice/PracticeDay.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {
namespace {

constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();
const Day september20{2026, 9, 20};

std::string golden(const std::string& name) {
    std::ifstream in(std::string(QUORL_TEST_DATA) + "/QuorlCore/Practice/Golden/" + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

PracticeDay exampleDay() {
    PracticeDay day;
    day.byLayout["qwerty"] = {
        {"a", {12, 1, 10, 3120, 1}}, {"\xC3\xA9", {3, 0, 3, 900, 1}}, {"A", {2, 0, 2, 700, 1}}};
    day.byLayout[""] = {{"s", {4, 2, 4, 1400, 1}}};
    day.letters = {{"a", {12, 1, 10, 3120, 1}},
                   {"\xC3\xA9", {3, 0, 3, 900, 1}},
                   {"A", {2, 0, 2, 700, 1}},
                   {"s", {4, 2, 4, 1400, 1}}};
    day.seconds = 610;
    day.lessons = 3;
    day.layout = "qwerty";
    day.best = 48;
    // Neither a zero best nor the empty name gets a row of its own.
    day.bests = {{"qwerty", 48}, {"", 31}, {"dvorak", 0}};
    return day;
}

/// A Markdown practice file with the given Letters rows and Day rows.
std::string document(const std::string& letterRows, const std::string& dayRows) {
    return "# Practice 2026-09-20\n\n## Letters\n\n| letter | layout | presses | misses | timed | ms |\n"
           "| --- | --- | ---: | ---: | ---: | ---: |\n" +
           letterRows + "\n## Day\n\n| key | value |\n| --- | --- |\n" + dayRows;
}

TEST(PracticeDayTest, WritesTheExampleExactly) {
    EXPECT_EQ(exampleDay().text(FileFormat::markdown, september20), golden("2026-09-20.md"));
    EXPECT_EQ(exampleDay().text(FileFormat::org, september20), golden("2026-09-20.org"));
}

TEST(PracticeDayTest, AnEmptyDayStillWritesBothTables) {
    EXPECT_EQ(
        PracticeDay{}.text(FileFormat::org, september20),
        "#+title: Practice 2026-09-20\n\n* Letters\n\n"
        "| letter | layout | presses | misses | timed |  ms |\n"
        "|--------+--------+---------+--------+-------+-----|\n\n"
        "* Day\n\n| key     | value |\n|---------+-------|\n| seconds | 0     |\n| lessons | 0     |\n");
    EXPECT_EQ(PracticeDay::fromText(PracticeDay{}.text(FileFormat::markdown, september20)), PracticeDay{});
}

TEST(PracticeDayTest, RoundTripsInBothFormats) {
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(format.rawValue());
        const std::string text = exampleDay().text(format, september20);
        PracticeDay read = PracticeDay::fromText(text);
        EXPECT_EQ(read.text(format, september20), text);
        EXPECT_EQ(read.letters, exampleDay().letters);
        EXPECT_EQ(read.byLayout, exampleDay().byLayout);
        // The empty name's best comes back only through "best", and there is a "best:" row.
        EXPECT_EQ(read.bests, (std::map<std::string, std::int64_t>{{"qwerty", 48}}));
    }
}

TEST(PracticeDayTest, LettersWithoutLayoutsAreFiledUnderTheDaysLayout) {
    PracticeDay lesson;
    lesson.letters = {{"e", {5, 1, 5, 1500, 1}}};
    lesson.layout = "colemak";
    PracticeDay read = PracticeDay::fromText(lesson.text(FileFormat::org, september20));
    EXPECT_EQ(read.byLayout, (std::map<std::string, LetterTable>{{"colemak", lesson.letters}}));
    EXPECT_EQ(read.letters, lesson.letters);

    lesson.layout.reset();
    const std::string text = lesson.text(FileFormat::markdown, september20);
    EXPECT_NE(text.find("| e      | -      |"), std::string::npos) << text;
    EXPECT_EQ(PracticeDay::fromText(text).byLayout,
              (std::map<std::string, LetterTable>{{"", lesson.letters}}));
}

TEST(PracticeDayTest, OlderFiveColumnRowsGoUnderTheLayoutRead) {
    const std::string text =
        "* Letters\n| letter | presses | misses | timed | ms |\n|---|---|---|---|---|\n"
        "| a | 4 | 0 | 4 | 800 |\n| b | 0 | 3 | 0 | 0 |\n* Day\n| layout | qwerty |\n| seconds | 60 |\n";
    PracticeDay day = PracticeDay::fromText(text);
    const LetterTable expected{{"a", {4, 0, 4, 800, 1}}, {"b", {0, 3, 0, 0, 0}}};
    EXPECT_EQ(day.letters, expected);
    EXPECT_EQ(day.byLayout, (std::map<std::string, LetterTable>{{"qwerty", expected}}));
    const std::string written = day.text(FileFormat::org, september20);
    EXPECT_NE(written.find("| a      | qwerty |       4 |"), std::string::npos) << written;
}

TEST(PracticeDayTest, ReaderSkipsRowsThatDoNotFit) {
    struct Case {
        const char* name;
        std::string row;
        bool used;
    };
    const Case cases[] = {
        {"a good row", "| a | x | 1 | 2 | 3 | 4 |\n", true},
        {"two characters", "| ab | x | 1 | 2 | 3 | 4 |\n", false},
        {"empty letter", "|  | x | 1 | 2 | 3 | 4 |\n", false},
        {"a word among the numbers", "| a | x | 1 | fast | 3 | 4 |\n", false},
        {"a negative count", "| a | x | 1 | 2 | -3 | 4 |\n", true},
        {"negative milliseconds", "| a | x | 1 | 2 | 3 | -4 |\n", true},
        {"seven cells", "| a | x | 1 | 2 | 3 | 4 | 5 |\n", false},
        {"past the int64 range", "| a | x | 9223372036854775808 | 2 | 3 | 4 |\n", false},
        {"a plus sign", "| a | x | +1 | 2 | 3 | 4 |\n", true},
        {"one combined character", "| e\xCC\x81 | x | 1 | 2 | 3 | 4 |\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeDay day = PracticeDay::fromText(document(c.row, ""));
        EXPECT_EQ(day.letters.size(), c.used ? 1u : 0u);
        EXPECT_EQ(day.byLayout.size(), c.used ? 1u : 0u);
    }
}

TEST(PracticeDayTest, CanonicallyEqualLettersAreOneLetter) {
    PracticeDay day = PracticeDay::fromText(
        document("| e\xCC\x81 | x | 1 | 0 | 1 | 100 |\n| \xC3\xA9 | x | 2 | 0 | 2 | 200 |\n", ""));
    EXPECT_EQ(day.letters, (LetterTable{{"\xC3\xA9", {3, 0, 3, 300, 1}}}));
}

TEST(PracticeDayTest, MergesTakeLettersInTheirCanonicalComposition) {
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    PracticeDay day;
    day.letters = {{composed, {2, 0, 2, 200, 1}}};
    day.layout = "qwerty";
    PracticeDay lesson;
    lesson.letters = {{decomposed, {3, 1, 3, 300, 1}}};
    lesson.layout = "qwerty";
    day.merge(lesson);
    EXPECT_EQ(day.letters, (LetterTable{{composed, {5, 1, 5, 500, 1}}}));
    EXPECT_EQ(day.byLayout.at("qwerty"), (LetterTable{{composed, {3, 1, 3, 300, 1}}}));
    LetterTable into{{decomposed, {1, 0, 1, 100, 1}}};
    PracticeDay::add(lesson.letters, into);
    EXPECT_EQ(into.at(composed).presses, 3);

    // A day built by hand with both forms writes one row for the letter.
    PracticeDay both;
    both.letters = {{composed, {2, 0, 2, 200, 1}}, {decomposed, {3, 0, 3, 300, 1}}};
    const PracticeDay read = PracticeDay::fromText(both.text(FileFormat::org, september20));
    EXPECT_EQ(read.letters, (LetterTable{{composed, {5, 0, 5, 500, 1}}}));
}

TEST(PracticeDayTest, LettersAndLayoutNamesTheTableCannotHoldAsIs) {
    struct Case {
        std::string letter;
        bool held;
    };
    const Case cases[] = {
        {"a", true},  {"-", true},   {":", true},         {"\xC3\xA9", true}, {"|", false},
        {" ", false}, {"\t", false}, {"\xC2\xA0", false}, {"\n", false},      {"\xE2\x80\xA8", false},
        {"", false},  {"ab", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(PracticeDay::canHold(c.letter), c.held);
    }
    EXPECT_EQ(PracticeDay::layoutKey("a|b"), "a b");
    EXPECT_EQ(PracticeDay::layoutKey(" x\ny "), "x y");
    EXPECT_EQ(PracticeDay::layoutKey("qwerty"), "qwerty");

    // A "|" is left out of the file, so that no row reads back as another letter.
    PracticeDay lesson;
    lesson.letters = {{"|", {4, 0, 4, 400, 1}}, {"a", {1, 0, 1, 100, 1}}};
    lesson.layout = "a|b";
    lesson.best = 40;
    PracticeDay day;
    day.merge(lesson);
    EXPECT_EQ(day.layout, "a b");
    EXPECT_EQ(day.lettersOn(std::string("a|b")), day.lettersOn(std::string("a b")));
    EXPECT_EQ(day.bestOn(std::string("a|b")), 40);
    const std::string written = day.text(FileFormat::markdown, september20);
    PracticeDay expected = day;
    expected.letters.erase("|");
    expected.byLayout.at("a b").erase("|");
    EXPECT_EQ(PracticeDay::fromText(written), expected);
    EXPECT_EQ(PracticeDay::fromText(written).text(FileFormat::markdown, september20), written);
}

TEST(PracticeDayTest, DayRows) {
    struct Case {
        const char* name;
        std::string rows;
        std::int64_t seconds;
        std::int64_t best;
        std::optional<std::string> layout;
        std::map<std::string, std::int64_t> bests;
    };
    const Case cases[] = {
        {"best and layout", "| best | 61 |\n| layout | dvorak |\n", 0, 61, "dvorak", {{"dvorak", 61}}},
        {"best alone", "| best | 61 |\n", 0, 61, std::nullopt, {{"", 61}}},
        {"later rows win",
         "| best:x | 50 |\n| best:x | 40 |\n| seconds | 5 |\n| seconds | 7 |\n",
         7,
         0,
         std::nullopt,
         {{"x", 40}}},
        {"words read as 0", "| best:x | fast |\n| seconds | long |\n", 0, 0, std::nullopt, {{"x", 0}}},
        {"negative values read as they stand",
         "| seconds | -60 |\n| best | -5 |\n| best:x | -1 |\n",
         -60,
         -5,
         std::nullopt,
         {{"x", -1}}},
        {"a dash stays a dash", "| layout | - |\n| best | 30 |\n", 0, 30, "-", {{"-", 30}}},
        {"an empty best: name", "| best: | 33 |\n", 0, 0, std::nullopt, {{"", 33}}},
        {"three cells are ignored", "| seconds | 1 | 2 |\n| other | 9 |\n", 0, 0, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeDay day = PracticeDay::fromText(document("", c.rows));
        EXPECT_EQ(day.seconds, c.seconds);
        EXPECT_EQ(day.best, c.best);
        EXPECT_EQ(day.layout, c.layout);
        EXPECT_EQ(day.bests, c.bests);
    }
}

// A row of the Day section that is none of the day's own stays through a
// read, a merge and a write; the header and the day's own keys are never one.
TEST(PracticeDayTest, OtherDayRowsAreKeptThroughReadsMergesAndWrites) {
    PracticeDay day =
        PracticeDay::fromText(document("", "| seconds | 5 |\n| adopting | 1f |\n| key | value |\n"));
    EXPECT_EQ(day.otherMeta, (std::map<std::string, std::string>{{"adopting", "1f"}}));
    PracticeDay lesson;
    lesson.seconds = 2;
    lesson.otherMeta = {{"adopting", "other"}, {"note", "kept"}};
    day.merge(lesson);
    EXPECT_EQ(day.otherMeta, (std::map<std::string, std::string>{{"adopting", "1f"}, {"note", "kept"}}));
    day.otherMeta.emplace("seconds", "9");
    day.otherMeta.emplace("a|b", "x");
    day.otherMeta.emplace("line", "a\nb");
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(format.rawValue());
        const PracticeDay read = PracticeDay::fromText(day.text(format, september20));
        EXPECT_EQ(read.seconds, 7);
        EXPECT_EQ(read.otherMeta, (std::map<std::string, std::string>{{"adopting", "1f"}, {"note", "kept"}}));
    }
}

TEST(PracticeDayTest, ForeignTextsReadAsTheEmptyDay) {
    for (std::string_view text :
         {"", "hello\nworld", "* Notes\n| a | x | 1 | 2 | 3 | 4 |\n", "| a | x | 1 | 2 | 3 | 4 |\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PracticeDay::fromText(text), PracticeDay{});
    }
}

TEST(PracticeDayTest, TwoSectionsOfOneNameAddUp) {
    const std::string text =
        document("| a | x | 1 | 0 | 1 | 10 |\n", "") + "## letters\n| a | x | 2 | 1 | 2 | 20 |\n";
    EXPECT_EQ(PracticeDay::fromText(text).letters, (LetterTable{{"a", {3, 1, 3, 30, 1}}}));
}

TEST(PracticeDayTest, MergingItselfDoublesCountsButNotDays) {
    PracticeDay day = exampleDay();
    day.merge(exampleDay());
    EXPECT_EQ(day.seconds, 1220);
    EXPECT_EQ(day.lessons, 6);
    EXPECT_EQ(day.best, 48);
    EXPECT_EQ(day.letters.at("a"), (LetterStats{24, 2, 20, 6240, 1}));
    EXPECT_EQ(day.byLayout.at("qwerty").at("A"), (LetterStats{4, 0, 4, 1400, 1}));
    EXPECT_EQ(day.bests, exampleDay().bests);

    PracticeDay unchanged = exampleDay();
    unchanged.merge(PracticeDay{});
    EXPECT_EQ(unchanged, exampleDay());
}

TEST(PracticeDayTest, MergeFilesALessonAndKeepsTheLargerBests) {
    PracticeDay day;
    day.byLayout["qwerty"] = {{"a", {1, 0, 1, 100, 1}}};
    day.letters = day.byLayout["qwerty"];
    day.layout = "qwerty";
    day.best = 40;
    day.bests = {{"qwerty", 40}};

    PracticeDay lesson;
    lesson.letters = {{"a", {2, 1, 2, 300, 1}}, {"b", {1, 0, 1, 90, 1}}};
    lesson.layout = "dvorak";
    lesson.seconds = 90;
    lesson.lessons = 1;
    lesson.best = 55;
    day.merge(lesson);

    EXPECT_EQ(day.layout, "dvorak");
    EXPECT_EQ(day.best, 55);
    EXPECT_EQ(day.bests, (std::map<std::string, std::int64_t>{{"dvorak", 55}, {"qwerty", 40}}));
    EXPECT_EQ(day.byLayout.at("dvorak"), lesson.letters);
    EXPECT_EQ(day.letters.at("a"), (LetterStats{3, 1, 3, 400, 1}));

    PracticeDay noLayout;
    noLayout.best = 20;
    noLayout.letters = {{"c", {1, 0, 0, 0, 1}}};
    day.merge(noLayout);
    EXPECT_EQ(day.layout, "dvorak");  // an absent layout leaves it
    EXPECT_EQ(day.bests.at(""), 20);
    EXPECT_EQ(day.byLayout.at("").at("c"), (LetterStats{1, 0, 0, 0, 1}));
}

TEST(PracticeDayTest, HugeCountsSaturateInsteadOfOverflowing) {
    const std::string big = std::to_string(maxCount);
    PracticeDay day = PracticeDay::fromText(
        document("| a | x | " + big + " | 1 | " + big + " | " + big + " |\n| a | x | 5 | 1 | 5 | 5 |\n",
                 "| seconds | " + big + " |\n"));
    EXPECT_EQ(day.letters.at("a"), (LetterStats{maxCount, 2, maxCount, maxCount, 1}));
    day.merge(day);
    EXPECT_EQ(day.seconds, maxCount);
    EXPECT_EQ(day.letters.at("a").presses, maxCount);
    const LetterStats& a = day.letters.at("a");
    EXPECT_EQ(a.averageMilliseconds(), 1);
    EXPECT_GE(a.accuracy(), 0.0);
    EXPECT_LE(a.accuracy(), 1.0);
}

TEST(PracticeDayTest, LettersAndBestsOnALayout) {
    const PracticeDay day = exampleDay();
    EXPECT_EQ(day.lettersOn(std::nullopt), day.letters);
    EXPECT_EQ(day.lettersOn(std::string("qwerty")).size(), 3u);
    EXPECT_TRUE(day.lettersOn(std::string("workman")).empty());
    EXPECT_EQ(day.bestOn(std::nullopt), 48);
    EXPECT_EQ(day.bestOn(std::string("")), 31);
    EXPECT_EQ(day.bestOn(std::string("workman")), 0);
}

TEST(PracticeDayTest, ATextPaddedPastTheReadBoundIsRefusedBeforeItIsMade) {
    // One wide row pads every other: a file of a few hundred kilobytes would
    // write far more than its readers read.
    std::string rows = "| " + std::string(200000, 'k') + " | v |\n";
    for (int i = 0; i < 200; ++i) rows += "| k" + std::to_string(i) + " | v |\n";
    const PracticeDay day = PracticeDay::fromText(document("", rows));
    ASSERT_EQ(day.otherMeta.size(), 201u);
    try {
        (void)day.text(FileFormat::markdown, september20);
        FAIL() << "a text past the read bound was made";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    // Within the bound, the rows are kept as they stand.
    PracticeDay fewer = day;
    std::erase_if(fewer.otherMeta, [](const auto& entry) { return entry.first.size() > 100; });
    EXPECT_EQ(PracticeDay::fromText(fewer.text(FileFormat::markdown, september20)), fewer);
}

}  // namespace
}  // namespace quorl
