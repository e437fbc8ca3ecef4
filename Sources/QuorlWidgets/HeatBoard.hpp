#pragma once
// The heat board: the keys of a board, given in key units, scaled into the
// space offered with the board's proportions, each key one rounded outline
// (two merged rectangles for an L-shaped key), turned about its rotation
// centre and filled by its heat step.

#include <string>
#include <vector>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/HeatColors.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "QuorlWidgets/Kit/View.hpp"

namespace quorl::widgets {

struct HeatBoard {
    std::vector<WidgetSnapshot::HeatKey> keys;  ///< drawn in order, later keys on top
    Board::Rect bounds;                         ///< the area of the board that is drawn
    std::string label;                          ///< the board's accessibility label
    MapColor color = MapColor::rust;            ///< the full-colour heat family

    /// The board, reading the colour scheme and rendering mode from the environment.
    kit::View body() const;

    /// One key at `unit` points per key unit, placed and turned within the
    /// board, for `scheme` and `mode`. A key that is not `drawable` draws
    /// nothing; steps outside 0...5 are held to it.
    kit::View key(const WidgetSnapshot::HeatKey& key, double unit, kit::ColorScheme scheme,
                  kit::RenderingMode mode) const;

    /// The full-colour fill of heat step `step`: the heat ramp's colour, or the
    /// quaternary style below step 1.
    kit::Style fill(std::int64_t step, kit::ColorScheme scheme) const;

    /// The fill opacity of `step` when the system tints the widget: 0.08 for
    /// step 0, else 0.16 × step + 0.2, held in single precision.
    static double tintedOpacity(std::int64_t step);

    /// True when the key can be drawn: its position, size, angle and centre
    /// are finite, its frame (over both rectangles) has a width and height
    /// above 0 as computed, and that frame and its centre lie within the
    /// bounds widened on every side by their longer side. The board decides
    /// this once for every key before layout, so every output of the display
    /// list draws the same keys.
    bool drawable(const WidgetSnapshot::HeatKey& key) const;
};

}  // namespace quorl::widgets
