#pragma once
// The widget bundle: the four widgets, in the order the gallery lists them.

#include <vector>

#include "QuorlWidgets/Widgets.hpp"

namespace quorl::widgets {

struct QuorlWidgets {
    /// Today, hours, heatmap and week.
    std::vector<kit::WidgetConfiguration> body() const;
};

}  // namespace quorl::widgets
