#pragma once
// Reading a chart's value axis from its display list: each value label
// beside the plot with the horizontal grid line it belongs to.

#include <algorithm>
#include <string>
#include <vector>

#include "QuorlWidgets/Kit/DisplayList.hpp"

namespace quorl::test {

struct ValueLabel {
    std::string text;
    double centre = 0;  ///< the vertical centre of the label's frame
    double line = 0;    ///< the y of its grid line
};

/// The value labels of the one chart in `list`, each with its grid line:
/// labels and lines are paired in drawing order, and the value labels are the
/// texts drawn after the first line that stand past the lines' trailing end. Returns none when the
/// labels and lines do not come in equal numbers.
inline std::vector<ValueLabel> valueLabels(const kit::DisplayList& list) {
    std::vector<double> lines;
    double plotEnd = -1;
    std::size_t chartStart = list.items.size();
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        if (item.kind != kit::DisplayItem::Kind::stroke || item.style != "primary") continue;
        const kit::Rect bounds = item.path.bounds();
        if (bounds.height != 0 || bounds.width == 0) continue;
        lines.push_back(bounds.y);
        plotEnd = std::max(plotEnd, bounds.maxX());
        chartStart = std::min(chartStart, i);
    }
    std::vector<ValueLabel> labels;
    for (std::size_t i = chartStart; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        if (item.kind == kit::DisplayItem::Kind::text && item.origin.x >= plotEnd)
            labels.push_back({item.text.text, item.origin.y + item.text.size.height / 2, 0});
    }
    if (labels.size() != lines.size()) return {};
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i].line = lines[i];
    return labels;
}

}  // namespace quorl::test
