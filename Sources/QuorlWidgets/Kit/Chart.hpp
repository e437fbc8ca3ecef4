#pragma once
// Charts: area, line and bar marks over a linear or categorical x scale and a
// linear y scale, with axis marks at given values or at round numbers, value
// labels, grid lines and hidden axes. A chart is a view that takes the space
// offered; the plot is what is left beside its axis labels.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlWidgets/Kit/View.hpp"

namespace quorl::kit {

/// A value on one dimension: a number or a category.
using PlotDatum = std::variant<double, std::string>;

/// A named value of a mark (`.value(name, value)`).
struct PlotValue {
    std::string name;
    PlotDatum value;
};
PlotValue value(std::string name, double number);
PlotValue value(std::string name, std::string category);

/// How a line or area runs between its points. `monotone` is a cubic that
/// never overshoots the points (Fritsch-Carlson).
enum class InterpolationMethod { linear, monotone };

struct Mark {
    enum class Kind { area, line, bar };
    Kind kind = Kind::bar;
    PlotValue x;
    PlotValue y;
    InterpolationMethod interpolation = InterpolationMethod::linear;
    double opacityValue = 1;
    std::string label;      ///< accessibility label
    std::string valueText;  ///< accessibility value

    Mark interpolationMethod(InterpolationMethod method) const;
    Mark opacity(double value) const;
    Mark accessibilityLabel(std::string text) const;
    Mark accessibilityValue(std::string text) const;
};

Mark AreaMark(PlotValue x, PlotValue y);
Mark LineMark(PlotValue x, PlotValue y);
Mark BarMark(PlotValue x, PlotValue y);

/// One axis mark as its content builder sees it.
struct AxisValue {
    PlotDatum value;
    std::size_t index = 0;  ///< among the axis's marks
    std::size_t count = 0;
    /// The number, or none for a category.
    std::optional<double> number() const;
    /// The category, or none for a number.
    std::optional<std::string> category() const;
};

/// What one axis mark draws.
struct AxisMarkContent {
    std::optional<std::string> valueLabel;  ///< `AxisValueLabel`; none draws no label
    bool gridLine = false;                  ///< `AxisGridLine`
    bool tick = false;                      ///< `AxisTick`
};

/// `AxisMarks(values:content:)`: marks at `values` (automatic when none: the
/// categories, or round numbers across the domain), each drawing what
/// `content` gives (when absent, a formatted label, a grid line and a tick).
/// A label of the x axis wider than its slot (its category's band, or the
/// whole chart on a numeric axis) is cut with "…" to the slot less the least
/// gap between labels. Labels that would come closer than that gap to the one
/// drawn before them are left out, evenly: every n-th label from the first,
/// with n counted up until they keep apart.
struct AxisMarks {
    std::optional<std::vector<PlotDatum>> values;
    std::function<AxisMarkContent(const AxisValue&)> content;
};

enum class Visibility { automatic, visible, hidden };

/// A chart: a view with the chart modifiers on top of the view modifiers.
class ChartView : public View {
public:
    struct Spec {
        /// Shared, so that the chart modifiers copy a pointer, not every mark.
        std::shared_ptr<const std::vector<Mark>> marks = std::make_shared<const std::vector<Mark>>();
        std::optional<std::pair<double, double>> xDomain;
        std::optional<AxisMarks> xAxis;
        std::optional<AxisMarks> yAxis;
        Visibility xVisibility = Visibility::automatic;
        Visibility yVisibility = Visibility::automatic;
    };
    explicit ChartView(Spec spec);

    /// `chartXScale(domain:)`: the x scale runs over [lower, upper].
    ChartView chartXScale(double lower, double upper) const;
    ChartView chartXAxis(AxisMarks marks) const;
    ChartView chartXAxis(Visibility visibility) const;
    ChartView chartYAxis(AxisMarks marks) const;
    ChartView chartYAxis(Visibility visibility) const;

    const Spec& spec() const { return spec_; }

private:
    /// A chart of this one's spec as `change` leaves it.
    template <class Change>
    ChartView changed(Change&& change) const {
        Spec copy = spec_;
        change(copy);
        return ChartView(std::move(copy));
    }

    Spec spec_;
};

ChartView Chart(std::vector<Mark> marks);

namespace chart {
/// Round-number ticks over [lower, upper] aiming at `count` of them: the step
/// of 1, 2 or 5 times a power of ten nearest by ratio to (upper - lower) /
/// count, at least 1 when `integral`. Each tick is a whole multiple of the step.
std::vector<double> niceTicks(double lower, double upper, int count, bool integral);

/// The labels of numeric axis values: whole numbers as the locale groups them
/// (past the 64-bit range too), others in plain decimal. When the widest is
/// wider than `room`, whole values that all divide by a thousand, a million,
/// a billion or a trillion are written in those units with the suffix K, M,
/// B or T, as compact axes write them.
std::vector<std::string> numberLabels(const std::vector<double>& values, const Locale& locale,
                                      const std::function<double(const std::string&)>& width, double room);
}  // namespace chart

}  // namespace quorl::kit
