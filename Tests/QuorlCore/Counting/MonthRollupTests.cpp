#include "QuorlCore/Counting/MonthRollup.hpp"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Support/Golden.hpp"

namespace quorl {
namespace {

using Line = MonthRollup::DayLine;

MonthRollup exampleMonth() {
    MonthRollup rollup;
    rollup.days = {Line{{2024, 5, 1}, 1200, 3, 88, 14}, Line{{2024, 5, 2}, 40, 1, 12, 0}};
    rollup.keys = {{0, 500}, {49, 740}};
    rollup.chords = {{Tally::Chord{Modifiers::command, 8}, 2},
                     {Tally::Chord{Modifiers::control | Modifiers::shift, 300}, 7}};
    return rollup;
}

TEST(MonthRollupTest, WritesTheExampleExactly) {
    test::expectGolden(exampleMonth().text(FileFormat::markdown, "2024-05"),
                       "QuorlCore/Counting/Golden/2024-05.md");
    test::expectGolden(exampleMonth().text(FileFormat::org, "2024-05"),
                       "QuorlCore/Counting/Golden/2024-05.org");
}

TEST(MonthRollupTest, EmptyRollupKeepsTitleHeadingsAndHeaderRows) {
    EXPECT_EQ(MonthRollup().text(FileFormat::markdown, "2024-05"),
              "# 2024-05\n\n"
              "## Days\n\n| date | keystrokes | active_hours | peak | clicks |\n"
              "| ---- | ---------: | -----------: | ---: | -----: |\n\n"
              "## Keys\n\n| keycode | count |\n| ------: | ----: |\n\n"
              "## Chords\n\n| modifiers | keycode | count |\n| --------- | ------: | ----: |\n");
    EXPECT_EQ(MonthRollup().text(FileFormat::org, "2024-05"),
              "#+title: 2024-05\n\n"
              "* Days\n\n| date | keystrokes | active_hours | peak | clicks |\n"
              "|------+------------+--------------+------+--------|\n\n"
              "* Keys\n\n| keycode | count |\n|---------+-------|\n\n"
              "* Chords\n\n| modifiers | keycode | count |\n|-----------+---------+-------|\n");
    EXPECT_EQ(MonthRollup::fromText(MonthRollup().text(FileFormat::org, "2024-05")), MonthRollup());
}

TEST(MonthRollupTest, RoundTripsInBothFormatsKeepingLineOrder) {
    MonthRollup rollup = exampleMonth();
    // Stored order is kept on writing and on reading, even when not sorted.
    rollup.days.push_back(Line{{2024, 4, 30}, 7, 1, 2, 3});
    rollup.days.push_back(Line{{2024, 5, 1}, 1, 1, 1, 0});
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(format.rawValue());
        auto text = rollup.text(format, "2024-05");
        EXPECT_EQ(MonthRollup::fromText(text), rollup);
        EXPECT_EQ(MonthRollup::fromText(text).text(format, "2024-05"), text);
    }
}

TEST(MonthRollupTest, ReadsRowsByTheirRules) {
    struct Case {
        const char* name;
        const char* text;
        MonthRollup expected;
    };
    MonthRollup fourCells;
    fourCells.days = {Line{{2024, 5, 1}, 10, 2, 5, 0}};
    MonthRollup fiveCellsBadClicks;
    fiveCellsBadClicks.days = {Line{{2024, 5, 1}, 10, 2, 5, 0}};
    MonthRollup summedKeys;
    summedKeys.keys = {{12, 7}};
    MonthRollup ctrlCmd;
    ctrlCmd.chords = {{Tally::Chord{Modifiers::control | Modifiers::command, 8}, 3}};
    MonthRollup shiftAlone;
    shiftAlone.chords = {{Tally::Chord{Modifiers::shift, 8}, 3}};
    MonthRollup repeatedDays;
    repeatedDays.days = {Line{{2024, 5, 2}, 1, 1, 1, 0}, Line{{2024, 5, 1}, 2, 1, 1, 0},
                         Line{{2024, 5, 2}, 3, 1, 1, 0}};
    const Case cases[] = {
        {"4 cells read with clicks 0", "* Days\n| 2024-05-01 | 10 | 2 | 5 |\n", fourCells},
        {"a 5th cell that is no number gives 0", "* Days\n| 2024-05-01 | 10 | 2 | 5 | many |\n",
         fiveCellsBadClicks},
        {"3 or 6 cells are skipped", "* Days\n| 2024-05-01 | 10 | 2 |\n| 2024-05-01 | 10 | 2 | 5 | 1 | 1 |\n",
         MonthRollup()},
        {"bad day or number skips the row",
         "* Days\n| 2024-13-01 | 1 | 1 | 1 |\n| 2024-05-01 | x | 1 | 1 |\n"
         "| 2024-05-01 | 1 | 1 | 99999999999999999999 |\n",
         MonthRollup()},
        {"repeated days are kept in file order",
         "## days\n| 2024-05-02 | 1 | 1 | 1 |\n| 2024-05-01 | 2 | 1 | 1 |\n"
         "| 2024-05-02 | 3 | 1 | 1 |\n",
         repeatedDays},
        {"key code beyond 16 bits is skipped; repeats add",
         "* Keys\n| 70000 | 5 |\n| -1 | 5 |\n| 12 | 3 |\n| 12 | 4 |\n| 12 | 4 | 1 |\n", summedKeys},
        {"upper-case Cmd is skipped; ctrl++cmd reads",
         "* Chords\n| Cmd | 8 | 3 |\n| ctrl++cmd | 8 | 3 |\n| | 8 | 1 |\n", ctrlCmd},
        {"shift alone reads", "* Chords\n| shift | 8 | 3 |\n", shiftAlone},
        {"other sections are ignored", "* Notes\n| 2024-05-01 | 10 | 2 | 5 |\n* Totals\n| 12 | 3 |\n",
         MonthRollup()},
        {"header rows drop out",
         "* Days\n| date | keystrokes | active_hours | peak | clicks |\n* Keys\n"
         "| keycode | count |\n* Chords\n| modifiers | keycode | count |\n",
         MonthRollup()},
        {"not a roll-up at all", "\xff\xfe garbage | | |\n", MonthRollup()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonthRollup::fromText(c.text), c.expected);
    }
}

TEST(MonthRollupTest, SeveralSectionsOfOneNameAreAllRead) {
    auto rollup =
        MonthRollup::fromText("* Keys\n| 1 | 2 |\n* Days\n| 2024-05-01 | 1 | 1 | 1 |\n* Keys\n| 1 | 3 |\n");
    EXPECT_EQ(rollup.keys, (Tally::KeyCounts{{1, 5}}));
    EXPECT_EQ(rollup.days.size(), 1u);
}

TEST(MonthRollupTest, MergedAddsSameDaysAndSortsStably) {
    MonthRollup receiver;
    receiver.days = {Line{{2024, 5, 2}, 100, 3, 50, 10}};
    receiver.keys = {{1, 5}};
    receiver.chords = {{Tally::Chord{Modifiers::command, 8}, 1}};
    MonthRollup argument;
    argument.days = {Line{{2024, 5, 2}, 40, 5, 20, 1}, Line{{2024, 5, 1}, 9, 1, 9, 0}};
    argument.keys = {{1, 2}, {3, 4}};
    argument.chords = {{Tally::Chord{Modifiers::command, 8}, 2}};
    const MonthRollup before = receiver;
    auto result = receiver.merged(argument);
    EXPECT_EQ(receiver, before);
    EXPECT_EQ(result.days,
              (std::vector<Line>{Line{{2024, 5, 1}, 9, 1, 9, 0}, Line{{2024, 5, 2}, 140, 5, 50, 11}}));
    EXPECT_EQ(result.keys, (Tally::KeyCounts{{1, 7}, {3, 4}}));
    EXPECT_EQ(result.chords, (Tally::ChordCounts{{Tally::Chord{Modifiers::command, 8}, 3}}));
}

TEST(MonthRollupTest, MergedFoldsARepeatedNewDayIntoTheLineItAppended) {
    MonthRollup argument;
    argument.days = {Line{{2024, 5, 3}, 1, 2, 3, 4}, Line{{2024, 5, 3}, 10, 1, 30, 40}};
    auto result = MonthRollup().merged(argument);
    EXPECT_EQ(result.days, (std::vector<Line>{Line{{2024, 5, 3}, 11, 2, 30, 44}}));
}

TEST(MonthRollupTest, BuildsFromDayFilesAscending) {
    std::map<Day, DayFile> files;
    DayFile second;
    second.tally.add(std::uint16_t{0}, 9, 12);
    second.tally.add(std::uint16_t{0}, 10, 3);
    second.tally.addUnkeyed(5, 11);
    second.tally.add(Tally::Chord{Modifiers::command, 8}, 9, 2);
    second.tally.add(Tally::MouseHour{4, 1, 2, 7, 1200}, 9);
    second.peakPerMinute = 30;
    second.pausedMinutes = 90;
    second.board = "ansi";
    DayFile first;
    first.tally.add(std::uint16_t{0}, 1, 1);
    files[Day{2024, 5, 9}] = second;
    files[Day{2024, 5, 1}] = first;
    files[Day{2024, 5, 5}] = DayFile();
    MonthRollup rollup(files);
    EXPECT_EQ(rollup.days, (std::vector<Line>{Line{{2024, 5, 1}, 1, 1, 0, 0}, Line{{2024, 5, 5}, 0, 0, 0, 0},
                                              Line{{2024, 5, 9}, 20, 3, 30, 7}}));
    EXPECT_EQ(rollup.keys, (Tally::KeyCounts{{0, 16}}));
    EXPECT_EQ(rollup.chords, (Tally::ChordCounts{{Tally::Chord{Modifiers::command, 8}, 2}}));
}

}  // namespace
}  // namespace quorl
