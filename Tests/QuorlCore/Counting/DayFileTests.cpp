#include "QuorlCore/Counting/DayFile.hpp"

#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Text.hpp"
#include "Support/Golden.hpp"

namespace quorl {
namespace {

DayFile exampleDay() {
    DayFile file;
    file.tally.add(std::uint16_t{0}, 9, 12);
    file.tally.add(std::uint16_t{49}, 9, 40);
    file.tally.add(Tally::Chord{Modifiers::command, 8}, 9, 2);
    file.tally.addUnkeyed(5, 10);
    file.tally.add(Tally::MouseHour{4, 1, 0, 7, 1200}, 9);
    file.pausedMinutes = 75;
    file.peakPerMinute = 88;
    return file;
}

const Day march5{2026, 3, 5};

TEST(DayFileTest, WritesTheExampleExactly) {
    test::expectGolden(exampleDay().text(FileFormat::markdown, march5),
                       "QuorlCore/Counting/Golden/2026-03-05.md");
    test::expectGolden(exampleDay().text(FileFormat::org, march5),
                       "QuorlCore/Counting/Golden/2026-03-05.org");
}

TEST(DayFileTest, RoundTripsInBothFormats) {
    DayFile file = exampleDay();
    file.board = "macbook-ansi";
    file.layout = "";
    file.otherMeta = {{"note", "hello"}, {"Board", "x"}, {"zeta", "ünï"}};
    file.tally.add(Tally::Chord{Modifiers::control | Modifiers::shift, 300}, 23, 7);
    file.tally.add(Tally::MouseHour{0, 0, 0, -2, 0}, 0);
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(format.rawValue());
        auto text = file.text(format, march5);
        auto read = DayFile::fromText(text);
        EXPECT_EQ(read, file);
        EXPECT_EQ(read.text(format, march5), text);
    }
}

TEST(DayFileTest, EmptyDayWritesOnlyTheFixedSections) {
    EXPECT_EQ(
        DayFile().text(FileFormat::markdown, march5),
        "# 2026-03-05\n\n"
        "## Keys\n\n| hour | keycode | count |\n| ---: | ------: | ----: |\n\n"
        "## Chords\n\n| hour | modifiers | keycode | count |\n| ---: | --------- | ------: | ----: |\n\n"
        "## Day\n\n| key | value |\n| --- | ----- |\n");
    EXPECT_EQ(DayFile::fromText(DayFile().text(FileFormat::org, march5)), DayFile());
    DayFile negative;
    negative.peakPerMinute = -4;
    negative.pausedMinutes = 0;
    EXPECT_EQ(DayFile::fromText(negative.text(FileFormat::org, march5)), DayFile());
}

TEST(DayFileTest, SkipsBadRowsOneByOne) {
    auto keyCount = [](const DayFile& f, std::int64_t hour, std::uint16_t code) -> std::int64_t {
        return f.tally.keys(hour)[code];
    };
    const std::pair<const char*, DayFile> cases[] = {
        {"* Keys\n| 24 | 0 | 5 |\n| 9 | 0 | 0 |\n| 9 | 70000 | 5 |\n| 9 | x | 5 |\n| 9 | -1 | 5 |\n| 9 | 0 | "
         "5 | 1 |\n",
         DayFile()},
        {"* Chords\n| 9 | shift | 8 | 2 |\n| 9 | cmd+Shift | 8 | 2 |\n| 9 |  | 8 | 2 |\n", DayFile()},
        {"* Hours\n| 9 | 0 |\n| 24 | 3 |\n| x | 3 |\n", DayFile()},
        {"* Mouse\n| 9 | 0 | 0 | 0 | 0 | 0 |\n| 24 | 1 | 1 | 1 | 1 | 1 |\n| 9 | 1 | 1 | 1 | 1 | x |\n",
         DayFile()},
        {"* Day\n| peak | fast |\n| paused | 90 |\n| paused | 1:30:00 |\n| key | value |\n", DayFile()},
        {"* Notes\n| 9 | 0 | 5 |\n* Totals\n| 9 | 0 | 5 |\n", DayFile()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DayFile::fromText(text), expected);
    }
    auto file =
        DayFile::fromText("* Keys\n| 9 | 300 | 5 |\n| +9 | 0 | 2 |\n| 9 | 0 | 3 |\n* keys\n| 9 | 0 | 1 |\n");
    EXPECT_EQ(keyCount(file, 9, 300), 5);
    EXPECT_EQ(keyCount(file, 9, 0), 6);
}

// Plain rows (clean numeric lines with room after them) take a short way,
// whatever line break ends them; every other line the full rules. A tab
// before each line feed leaves no line plain (and is trimmed off), so the
// readings of each text with every kind of break and by the full rules must
// agree.
TEST(DayFileTest, PlainRowsReadLikeTheFullRules) {
    const std::string blankLines(64, '\n');
    auto breaksMadeOf = [](const std::string& text, std::string_view ending) {
        std::string out;
        for (char c : text) {
            if (c == '\n') {
                out += ending;
            } else {
                out += c;
            }
        }
        return out;
    };
    const char* const cases[] = {
        "* Keys\n| 9 | 0 | 5 |\n|9|1|6|\n| 9 | 2 | 7 |   \n  | 9 | 3 | 8 |\n| 09 | 0004 | 00012 |\n",
        "* Keys\n| 9 | 0 | 123456789012345678 |\n| 9 | 1 | 1234567890123456789 |\n| 9 | 2 | 99999999 |\n",
        "* Keys\n| 9 | 65535 | 1 |\n| 9 | 65536 | 1 |\n| 23 | 1 | 1 |\n| 24 | 1 | 1 |\n| 9 | 1 | 0 |\n",
        "* Keys\n| +9 | 0 | 2 |\n| 9 | -1 | 2 |\n| 9 | 0 | -2 |\n| 9 | 0 | 2 2 |\n| 9 | | 2 |\n",
        "* Keys\n| 9 | 0 | 5 | 1 |\n| 9 | 0 |\n| 9 | 0 | 5\n9 | 0 | 5 |\n| 9 | 0 | x5 |\n| 9 | 0 | 5x |\n",
        "* Keys\n| 9 || 0 | 5 |\n|| 9 | 0 | 5 |\n| 9 | 0 | 5 ||\n| 9\t| 0 | 5 |\n| 9 | 0 | 5 | \t\n",
        "* Keys\n| 9 | 0 | 5 |\n|-----+---------+-------|\n| hour | keycode | count |\n| 9 | 0 | 1 |\n",
        "* Keys\n| 9 | 0 | 5 |\n| 9 | 1 | 6 |\n* Chords\n| 9 | 0 | 5 |\n",
        "* Chords\n| 9 | cmd | 8 | 2 |\n| 9 | shift+cmd | 8 | 2 |\n| 9 | cmd++shift | 8 | 3 |\n| 9 | +opt+ | "
        "8 | 4 |\n",
        "* Chords\n| 9 | shift | 8 | 2 |\n| 9 | CMD | 8 | 2 |\n| 9 | cmd+x | 8 | 2 |\n| 9 | cmd | 8 | 2 | 1 "
        "|\n",
        "* Chords\n| 9 | ctrl+opt+shift+cmd+fn | 70000 | 2 |\n| 9 | fn+ctrl | 400 | 2 |\n| 9 | 1 | 8 | 2 |\n",
        "* Chords\n| 9 | cmd | 8 | 2 |\n| 9 | cmd shift | 8 | 2 |\n| 9 | | 8 | 2 |\n| 9 | c|md | 8 | 2 |\n",
        "* Hours\n| 9 | 5 |\n| 9 | 0 |\n| 24 | 3 |\n| 9 | 5 | 1 |\n",
        "* Mouse\n| 9 | 1 | 2 | 3 | 4 | 5 |\n| 9 | 0 | 0 | 0 | 0 | 0 |\n| 24 | 1 | 1 | 1 | 1 | 1 |\n"
        "| 10 | 0 | 0 | 0 | 0 | 123456789012 |\n",
        "| 9 | 0 | 5 |\n* Keys\n| 9 | 0 | 5 |\n* Day\n| peak | 12 |\n| 1 | 2 |\n",
        // Rows padded alike, then each way of leaving the layout.
        "* Keys\n|    0 |       0 |  2060 |\n|    0 |       1 |   964 |\n|    0 |       2 |  31 9 |\n"
        "|    0 |      99 | 10000 |\n|    0 |     100 |    10 |\n"
        "|    0 |       3 |  420x |\n|    0 |      4  |   604 |\n|    0 |       5 |  -604 |\n"
        "|    0 |       6 |  0007 |\n|    0 |       7 ||  604 |\n|    0 |       8 |   604 \n"
        "|    0 |       9 |   604 | |\n|    0 |      10 |   604  \n|   23 |      11 |  9999 |\n",
        "* Keys\n| 1 |        12345678 | 7 |\n| 2 |        87654321 | 8 |\n| 3 |       123456789 | 9 |\n"
        "| 4 |       987654321 | 1 |\n| 5 |       987654321 | 2 |\n|6|1|2|\n|7|1|3|\n|8|1|4|\n",
        "* Chords\n|    0 | cmd       |       0 |    43 |\n|    0 | cmd       |      15 |    50 |\n"
        "|    0 | shift+cmd |      15 |    50 |\n|    0 | cmd+shift |      16 |     5 |\n"
        "|    0 | cmd shift |      17 |     5 |\n|    0 | shift+cmd |    1800 |     5 |\n"
        "|    0 | ctrl\x7F     |      18 |     5 |\n|    0 |  cmd      |      19 |     5 |\n"
        "|    0 | |md       |      20 |     5 |\n|    0 | cmd      ||      21 |     5 |\n"
        "|    1 | opt+cmd   |      22 |     7 |\n|    1 | fn+ctrl   |   12345 | 10000 |\n",
        "* Mouse\n|    0 |   2786 |    28 |      6 |   1649 |  6430 |\n"
        "|    1 |    273 |    11 |      3 |   2101 | 24500 |\n|    2 |      0 |     0 |      0 |      0 |    "
        " 0 |\n"
        "|    3 |      1 |     0 |      0 |      0 |     0 |\n",
        // Leaving the layout by a digit before a cell's last four bytes, a
        // byte beyond ASCII among them or in the padding, or a space amid them.
        "* Keys\n|    0 |       0 |  2060 |\n|    0 |       1 |   964 |\n|    0 |   1   2 |   964 |\n"
        "|    0 |       3 | \xC2\xB9"
        "964 |\n|    0 |   12345 |     1 |\n|    0 |       4 |   9\x80 |\n"
        "|    0 |       5 |   964 |\xA0\n|    1 |       6 |    42 |\n|    1 |       7 |   4 2 |\n",
        "* Hours\n|    0 |    12 |\n|    1 |     7 |\n|    2 |   1 2 |\n|    3 | 99999 |\n|    4 |     0 |\n"
        "|   24 |     3 |\n|    5 |     8 |\n| 6 |     8 |\n|    7 |     9 |\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string padded = text + blankLines;
        const DayFile expected = DayFile::fromText(breaksMadeOf(padded, "\t\n"));
        for (std::string_view ending : {"\n", "\r\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
            SCOPED_TRACE(testing::PrintToString(std::string(ending)));
            EXPECT_EQ(DayFile::fromText(breaksMadeOf(padded, ending)), expected);
        }
    }
    auto file = DayFile::fromText(std::string(cases[0]) + cases[1] + blankLines);
    EXPECT_EQ(file.tally.keys(9)[0], 5 + 123456789012345678);
    EXPECT_EQ(file.tally.keys(9)[1], 6 + 1234567890123456789);
    EXPECT_EQ(file.tally.keys(9)[2], 7 + 99999999);
    EXPECT_EQ(file.tally.keys(9)[3], 8);
    EXPECT_EQ(file.tally.keys(9)[4], 12);
    auto laidOut = DayFile::fromText(std::string(cases[15]) + cases[16] + blankLines);
    EXPECT_EQ(laidOut.tally.keys(0)[0], 2060);
    EXPECT_EQ(laidOut.tally.keys(0)[1], 964);
    EXPECT_EQ(laidOut.tally.keys(0)[6], 7);
    EXPECT_EQ(laidOut.tally.keys(0)[99], 10000);
    EXPECT_EQ(laidOut.tally.keys(0)[100], 10);
    EXPECT_EQ(laidOut.tally.keys(23)[11], 9999);
    EXPECT_EQ(laidOut.tally.keys(8)[1], 4);
    auto laidOutChords = DayFile::fromText(std::string(cases[17]) + blankLines).tally.byChord();
    EXPECT_EQ(laidOutChords[(Tally::Chord{Modifiers::command, 15})], 50);
    EXPECT_EQ(laidOutChords[(Tally::Chord{Modifiers::command | Modifiers::shift, 15})], 50);
    EXPECT_EQ(laidOutChords[(Tally::Chord{Modifiers::command, 19})], 5);
    EXPECT_EQ(laidOutChords[(Tally::Chord{Modifiers::option | Modifiers::command, 22})], 7);
    EXPECT_EQ(laidOutChords[(Tally::Chord{Modifiers::function | Modifiers::control, 12345})], 10000);
    auto chords = DayFile::fromText(std::string(cases[8]) + blankLines);
    const Tally::ChordCounts expected{{{Modifiers::command, 8}, 2},
                                      {{Modifiers::command | Modifiers::shift, 8}, 2 + 3},
                                      {{Modifiers::option, 8}, 4}};
    EXPECT_EQ(chords.tally.byChord(), expected);
}

TEST(DayFileTest, UndecodedBytesReadAsTheirDecoding) {
    const std::string blankLines(64, '\n');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"meta value", "* Day\n| layout | qw\xFFrty |\n| peak | 12 |\n"},
        {"meta key", "* Day\n| \xC0\xAF | x |\n| board | a\xE2\x80 |\n"},
        {"count", "* Keys\n| 9 | 0 | 5\x80 |\n| 9 | 1 | 6 |\n"},
        {"heading", "* Ke\xFFys\n| 9 | 0 | 5 |\n* Keys\n| 9 | 1 | 6 |\n"},
        {"before a break", "* Keys\n| 9 | 0 | 5 |\xE2\x80\n| 9 | 1 | 6 |\xC2\r\n| 9 | 2 | 7 |\n"},
        {"truncated before NEL", "* Keys\n| 9 | 0 | 5 |\xE2\xC2\x85| 9 | 1 | 6 |\xF0\x9F\x98\n"},
        {"legacy row", "* Keys\n9\t0\t5\xFE\n9\t1\t6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = c.text + blankLines;
        const std::string decoded = text::encode(text::codePoints(raw));
        ASSERT_NE(raw, decoded);
        EXPECT_EQ(DayFile::fromText(raw), DayFile::fromText(decoded));
    }
    const DayFile file = DayFile::fromText(cases[0].text);
    EXPECT_EQ(file.layout, "qw\uFFFDrty");
    EXPECT_EQ(file.peakPerMinute, 12);
}

TEST(DayFileTest, ReadsTheDaySection) {
    auto file = DayFile::fromText(
        "* Meta\n| board | |\n| paused | 1:30 |\n| note | one |\n| note | two |\n| Board | x |\n* DAY\n| "
        "peak | 12 |\n");
    EXPECT_EQ(file.board, "");
    EXPECT_EQ(file.layout, std::nullopt);
    EXPECT_EQ(file.pausedMinutes, 90);
    EXPECT_EQ(file.peakPerMinute, 12);
    EXPECT_EQ(file.otherMeta, (std::map<std::string, std::string>{{"note", "two"}, {"Board", "x"}}));
    EXPECT_EQ(DayFile::fromText("* Day\n| paused | 0:75 |\n").pausedMinutes, 75);
    EXPECT_EQ(DayFile::fromText("* Day\n| paused | -1:+5 |\n").pausedMinutes, -55);
    EXPECT_EQ(DayFile::fromText("* Day\n| peak | 5 |\n| peak | fast |\n").peakPerMinute, 0);
}

TEST(DayFileTest, SectionOrderAndLegacyRows) {
    auto written = exampleDay().text(FileFormat::org, march5);
    auto dayFirst = "* Day\n| paused | 01:15 |\n| peak | 88 |\n" + written;
    EXPECT_EQ(
        DayFile::fromText(
            "#+title: x\n* Day\n| paused | 01:15 |\n| peak | 88 |\n* Mouse\n| 9 | 4 | 1 | 0 | 7 | 1200 |\n"
            "* Hours\n| 10 | 5 |\n* Chords\n| 9 | cmd | 8 | 2 |\n* Keys\n| 9 | 0 | 12 |\n| 9 | 49 | 40 |\n"),
        exampleDay());
    auto legacy = DayFile::fromText("# keys\n9\t0\t12\n9\t 0\t1\n");
    EXPECT_EQ(legacy.tally.keys(9)[0], 12);
    EXPECT_EQ(legacy.tally.total(), 12);
}

TEST(DayFileTest, MetadataStaysInsideItsCell) {
    DayFile file;
    file.board = "a|b";
    file.layout = "one\ntwo";
    file.otherMeta = {{"x|y", "| 9 | 0 | 5 |\n* Keys\n| 9 | 0 | 5 |"}};
    auto text = file.text(FileFormat::markdown, march5);
    auto read = DayFile::fromText(text);
    EXPECT_EQ(read.board, "a b");
    EXPECT_EQ(read.layout, "one two");
    EXPECT_TRUE(read.tally.isEmpty());  // no injected rows
    EXPECT_EQ(DayFile::fromText(read.text(FileFormat::markdown, march5)), read);
}

TEST(DayFileTest, MergeAddsAStretch) {
    DayFile file;
    file.peakPerMinute = 10;
    Tally hour;
    hour.add(std::uint16_t{1}, 9, 3);
    file.merge(hour, 7, 5);
    file.merge(hour, 12, -2);
    EXPECT_EQ(file.tally.keys(9)[1], 6);
    EXPECT_EQ(file.peakPerMinute, 12);
    EXPECT_EQ(file.pausedMinutes, 5);
    file.pausedMinutes = std::numeric_limits<std::int64_t>::max();
    file.merge(Tally(), 0, 10);
    EXPECT_EQ(file.pausedMinutes, std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace quorl
