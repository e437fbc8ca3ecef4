#include "QuorlCore/Folder/SummaryRemap.hpp"

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Chord = Tally::Chord;

Summary sampleSummary() {
    DayFile file;
    file.peakPerMinute = 90;
    file.tally.add(std::uint16_t{12}, 9, 5);
    file.tally.add(std::uint16_t{13}, 9, 2);
    file.tally.add(std::uint16_t{40}, 14, 3);
    file.tally.addUnkeyed(4, 14);
    file.tally.add(Chord{Modifiers::command, 12}, 9, 1);
    file.tally.add(Chord{Modifiers::command, 13}, 9, 2);
    file.tally.add(Tally::MouseHour{.clicks = 6, .moved = 100}, 9);
    Summary summary;
    summary.add(Day{2026, 3, 5}, file);
    summary.add(Day{2026, 3, 6}, file);
    return summary;
}

TEST(SummaryRemapped, ReKeysKeysAndChordsOnly) {
    const Summary summary = sampleSummary();
    const Summary moved = remapped(summary, KeyRemap::Remap{{12, 13}, {13, 13}});
    EXPECT_EQ(moved.byKey, (Tally::KeyCounts{{13, 14}, {40, 6}}));
    EXPECT_EQ(moved.byChord, (Tally::ChordCounts{{Chord{Modifiers::command, 13}, 6}}));

    Summary rest = moved;
    rest.byKey = summary.byKey;
    rest.byChord = summary.byChord;
    EXPECT_EQ(rest, summary);  // totals, hours, days, peak and mouse are untouched
    EXPECT_EQ(moved.keystrokes, 28);
    EXPECT_EQ(moved.keyboardShare(), summary.keyboardShare());
}

TEST(SummaryRemapped, AbsentMapAndEmptySummary) {
    const Summary summary = sampleSummary();
    EXPECT_EQ(remapped(summary, std::nullopt), summary);
    EXPECT_EQ(remapped(Summary(), KeyRemap::Remap{{1, 2}}), Summary());
}

}  // namespace
}  // namespace quorl
