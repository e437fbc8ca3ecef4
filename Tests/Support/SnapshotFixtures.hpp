#pragma once
// A widget snapshot with every field set, for the snapshot, provider and
// fuzz-seed tests.

#include <string>

#include "QuorlCore/Widget/WidgetSnapshot.hpp"

namespace quorl::test {

/// A full snapshot of 2026-09-20: every optional present, a rotated key with
/// a second rectangle, a board name holding "/" and a non-ASCII label.
inline WidgetSnapshot fullSnapshot(std::string day = "2026-09-20") {
    WidgetSnapshot snapshot;
    snapshot.day = std::move(day);
    snapshot.byHour = std::vector<std::int64_t>(24, 0);
    snapshot.byHour[9] = 1200;
    snapshot.byHour[14] = 34;
    snapshot.today = 1234;
    snapshot.comparison = -12;
    snapshot.week = {{"Sa", 800, false}, {"Sun", 1234, true}};
    snapshot.boardName = "Apple Magic Keyboard / ANSI";
    snapshot.bounds = Board::Rect{0, 0, 15.5, 6.25};
    snapshot.heat = {
        {0, 0, 1, 1, 0, std::nullopt, std::nullopt, std::nullopt, 0},
        {13.75, 1, 1.5, 2, 15, 14.5, 2, Board::Rect{13.5, 1, 1.75, 1}, 5},
        {1.25, 2.5, 0.1, 1e-7, -7.5, std::nullopt, std::nullopt, std::nullopt, 3},
    };
    snapshot.language = "uk";
    snapshot.mapColor = MapColor::teal;
    snapshot.week[0].label = "сб";
    return snapshot;
}

}  // namespace quorl::test
