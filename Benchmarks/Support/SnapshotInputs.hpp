#pragma once
// The host's inputs for one widget snapshot: a dense day, a summary of seven
// dense days ending on it, and that day's heatmap on the full-size board.

#include <cstdint>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "Support/DenseDay.hpp"
#include "Support/LargestBoard.hpp"

namespace quorl::bench {

inline const Day snapshotDay{2026, 9, 20};

/// The inputs and the snapshot a host builds from them on `snapshotDay`.
struct SnapshotInputs {
    DayFile day = denseDay();
    Summary week;
    Board board;
    Heatmap heatmap;

    SnapshotInputs() {
        const Catalog catalog = Catalog::bundled();
        board = largestBoard(catalog);
        for (std::uint64_t i = 0; i < 7; ++i) {
            week.add(snapshotDay.adding(static_cast<std::int64_t>(i) - 6, Calendar::utc()), denseDay(i + 1));
        }
        heatmap = Heatmap(board, catalog.legends("qwerty"), day.tally.byKey());
    }

    WidgetSnapshot build() const {
        return WidgetSnapshot::build(snapshotDay, day.tally, 12, week, heatmap, board, Locale{"en_US"}, "en",
                                     Calendar::utc());
    }
};

}  // namespace quorl::bench
