#include "QuorlCore/Widget/WidgetSnapshot.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

const Day sunday{2026, 9, 20};

Board::Key key(std::string id, std::uint16_t code, double x) {
    Board::Key key;
    key.id = std::move(id);
    key.keyCode = code;
    key.x = x;
    return key;
}

Board smallBoard() {
    Board board;
    board.id = "small";
    board.maker = "Quorl";
    board.name = "Tiny";
    board.keys = {key("a", 0, 0), key("s", 1, 1), key("d", 2, 2)};
    board.keys[2].r = 10;
    board.keys[2].rx = 2;
    board.keys[2].ry = 0;
    board.keys[2].second = Board::Rect{2, 1, 1, 1};
    return board;
}

// The week of the seven days ending on `last`, day i with 100 * (i + 1) keystrokes.
Summary weekEndingOn(const Day& last) {
    Summary summary;
    const Calendar calendar = Calendar::utc();
    for (int i = 0; i < 7; ++i) {
        DayFile file;
        file.tally.add(std::uint16_t{0}, 10, 100 * (i + 1));
        summary.add(last.adding(i - 6, calendar), file);
    }
    return summary;
}

WidgetSnapshot build(const Summary& week, const std::optional<Heatmap>& heatmap,
                     const std::optional<Board>& board, const Locale& locale = Locale{"en_US"},
                     const Calendar& calendar = Calendar::utc()) {
    return WidgetSnapshot::build(sunday, Tally{}, std::nullopt, week, heatmap, board, locale, "en", calendar);
}

std::vector<std::string> labels(const WidgetSnapshot& snapshot) {
    std::vector<std::string> result;
    for (const auto& bar : snapshot.week) result.push_back(bar.label);
    return result;
}

TEST(WidgetSnapshotBuilder, CopiesTheDayAndItsHours) {
    Tally tally;
    tally.add(std::uint16_t{4}, 9, 30);
    tally.addUnkeyed(12, 9);
    tally.add(Tally::Chord{Modifiers::command, 4}, 9, 5);
    tally.add(Tally::MouseHour{3, 0, 0, 0, 0}, 9);
    const auto snapshot = WidgetSnapshot::build(sunday, tally, -7, Summary{}, std::nullopt, std::nullopt,
                                                Locale{"en_US"}, "uk", Calendar::utc());
    std::vector<std::int64_t> hours(24, 0);
    hours[9] = 42;
    EXPECT_EQ(snapshot.day, "2026-09-20");
    EXPECT_EQ(snapshot.byHour, hours);
    EXPECT_EQ(snapshot.today, 42);
    EXPECT_EQ(snapshot.comparison, -7);
    EXPECT_EQ(snapshot.language, "uk");
    EXPECT_FALSE(snapshot.mapColor);
    EXPECT_TRUE(snapshot.week.empty());
    EXPECT_FALSE(snapshot.boardName);
    EXPECT_FALSE(snapshot.bounds);
    EXPECT_TRUE(snapshot.heat.empty());
}

TEST(WidgetSnapshotBuilder, WeekBarsInOrderWithOnlyTheDayMarked) {
    const auto snapshot = build(weekEndingOn(sunday), std::nullopt, std::nullopt);
    ASSERT_EQ(snapshot.week.size(), 7u);
    EXPECT_EQ(labels(snapshot), (std::vector<std::string>{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(snapshot.week[i].keystrokes, 100 * static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(snapshot.week[i].today, i == 6);
    }
    const auto earlier = build(weekEndingOn(Day{2026, 9, 19}), std::nullopt, std::nullopt);
    for (const auto& bar : earlier.week) EXPECT_FALSE(bar.today);
}

TEST(WidgetSnapshotBuilder, LabelsFollowTheLocaleNotTheLanguage) {
    const auto english = build(weekEndingOn(sunday), std::nullopt, std::nullopt);
    const auto german = build(weekEndingOn(sunday), std::nullopt, std::nullopt, Locale{"de_DE"});
    EXPECT_EQ(labels(german), (std::vector<std::string>{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(german.week[i].keystrokes, english.week[i].keystrokes);
        EXPECT_EQ(german.week[i].today, english.week[i].today);
    }
}

TEST(WidgetSnapshotBuilder, LabelsAreToldInTheCalendarsOwnZone) {
    // Zones 25 hours apart: a day's start in one is another weekday in the other.
    for (const char* zone :
         {"Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Tokyo", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        const auto snapshot =
            build(weekEndingOn(sunday), std::nullopt, std::nullopt, Locale{"en_US"}, *Calendar::inZone(zone));
        EXPECT_EQ(labels(snapshot),
                  (std::vector<std::string>{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
    }
}

TEST(WidgetSnapshotBuilder, BoardAndHeatmapAreEachOptional) {
    const Board board = smallBoard();
    const Heatmap heatmap(board, {}, {{0, 50}, {2, 5}});

    const auto boardOnly = build(Summary{}, std::nullopt, board);
    EXPECT_EQ(boardOnly.boardName, "Quorl Tiny");
    EXPECT_EQ(boardOnly.bounds, board.bounds());
    EXPECT_TRUE(boardOnly.heat.empty());

    const auto heatOnly = build(Summary{}, heatmap, std::nullopt);
    EXPECT_FALSE(heatOnly.bounds);
    EXPECT_FALSE(heatOnly.boardName);
    ASSERT_EQ(heatOnly.heat.size(), 3u);
    const auto& turned = heatOnly.heat[2];
    EXPECT_EQ(turned, (WidgetSnapshot::HeatKey{2, 0, 1, 1, 10, 2, 0, Board::Rect{2, 1, 1, 1},
                                               heatmap.cells[2].step}));
    EXPECT_EQ(heatOnly.heat[1].step, 0);

    Board empty;
    empty.name = "Nothing";
    const auto keyless = build(Summary{}, std::nullopt, empty);
    EXPECT_EQ(keyless.boardName, " Nothing");
    EXPECT_EQ(keyless.bounds, (Board::Rect{0, 0, 0, 0}));
}

TEST(WidgetSnapshotBuilder, LeftOutKeysStayWithStepZero) {
    Board board;
    std::map<std::uint16_t, std::int64_t> counts;
    for (std::uint16_t code = 0; code < 80; ++code) {
        board.keys.push_back(key("k" + std::to_string(code), code, code));
        counts[code] = 10 + code;
    }
    const Heatmap heatmap(board, {}, counts, {3, 40, 79});
    const auto snapshot = build(Summary{}, heatmap, board);
    ASSERT_EQ(snapshot.heat.size(), 80u);
    for (std::size_t i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshot.heat[i].x, static_cast<double>(i));
        if (i == 3 || i == 40 || i == 79) {
            EXPECT_EQ(snapshot.heat[i].step, 0);
        } else {
            EXPECT_GE(snapshot.heat[i].step, 1);
        }
    }
}

}  // namespace
}  // namespace quorl
