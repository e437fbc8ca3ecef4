#include "QuorlWidgets/Kit/Chart.hpp"

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/Drawing.hpp"

namespace quorl::kit {
namespace {

using test::drawn;

std::vector<std::string> texts(const DisplayList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::text) out.push_back(item.text.text);
    return out;
}

TEST(ChartTicks, AutomaticTicksFallOnRoundNumbers) {
    struct Case {
        double lower, upper;
        bool integral;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 1000, true, {0, 250, 500, 750, 1000}},
        {0, 2345, true, {0, 500, 1000, 1500, 2000}},
        {0, 1, true, {0, 1}},
        {0, 1, false, {0, 0.25, 0.5, 0.75, 1}},
        {0, 23, false, {0, 5, 10, 15, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        EXPECT_EQ(chart::niceTicks(c.lower, c.upper, 4, c.integral), c.ticks);
    }
}

TEST(ChartMarks, MonotoneCurvesNeverOvershootTheirPoints) {
    std::vector<Mark> marks;
    const double values[] = {0, 0, 100, 100, 0, 5, 0};
    for (int i = 0; i < 7; ++i)
        marks.push_back(LineMark(value("x", i), value("y", values[i]))
                            .interpolationMethod(InterpolationMethod::monotone));
    const auto list =
        drawn(Chart(marks).chartXAxis(Visibility::hidden).chartYAxis(Visibility::hidden), {120, 100});
    const DisplayItem* line = nullptr;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::stroke && item.style == "chart") line = &item;
    ASSERT_NE(line, nullptr);
    // The plot runs from y 100 (value 0) to y 0 (value 100); no control
    // point of the curve leaves that band.
    const Rect bounds = line->path.bounds();
    EXPECT_GE(bounds.minY(), -1e-9);
    EXPECT_LE(bounds.maxY(), 100 + 1e-9);
}

TEST(ChartAxes, MarksAtGivenValuesOnAFixedDomainWithLabelsAndGridLines) {
    std::vector<Mark> marks;
    for (int h = 0; h < 5; ++h) {
        marks.push_back(AreaMark(value("Hour", h), value("Keystrokes", h * 100)).opacity(0.3));
        marks.push_back(LineMark(value("Hour", h), value("Keystrokes", h * 100)));
    }
    AxisMarks hours;
    hours.values = std::vector<PlotDatum>{0.0, 6.0, 12.0, 18.0};
    hours.content = [](const AxisValue& v) {
        return AxisMarkContent{std::to_string(static_cast<int>(*v.number())) + "h", true, false};
    };
    const auto list =
        drawn(Chart(marks).chartXScale(0, 23).chartXAxis(hours).accessibilityLabel("By hour"), {300, 120});
    const auto labels = texts(list);
    for (const char* expected : {"0h", "6h", "12h", "18h", "0", "200", "400"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    int area = 0, grid = 0;
    for (const auto& item : list.items) {
        if (item.kind == DisplayItem::Kind::fill && item.style == "chart") {
            ++area;
            EXPECT_DOUBLE_EQ(item.opacity, 0.3);
            // Four hours of 23 reach 4/23 of the plot's width.
            EXPECT_LT(item.path.bounds().maxX(), 300 * 5.0 / 23);
        }
        if (item.kind == DisplayItem::Kind::stroke && item.style == "primary") ++grid;
    }
    EXPECT_EQ(area, 1);
    EXPECT_EQ(grid, 4 + 5);  // four hour lines, five value lines (0 to 400)
    ASSERT_EQ(list.accessibility.size(), 1u);
    EXPECT_EQ(list.accessibility[0].label, "By hour");
}

TEST(ChartAxes, CategoricalBarsWithHiddenYAxisKeepTheirOrderOpacityAndAccessibility) {
    std::vector<Mark> marks;
    const long counts[] = {10, 0, 30};
    for (int i = 0; i < 3; ++i) {
        marks.push_back(
            BarMark(value("Day", std::to_string(i)), value("Keystrokes", static_cast<double>(counts[i])))
                .opacity(i == 2 ? 1.0 : 0.55)
                .accessibilityLabel("Mo")
                .accessibilityValue(std::to_string(counts[i])));
    }
    AxisMarks days;
    days.content = [](const AxisValue& v) { return AxisMarkContent{"d" + *v.category(), false, false}; };
    const auto list = drawn(Chart(marks).chartXAxis(days).chartYAxis(Visibility::hidden), {150, 100});
    EXPECT_EQ(texts(list), (std::vector<std::string>{"d0", "d1", "d2"}));
    std::vector<Rect> bars;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::fill) bars.push_back(item.path.bounds());
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_LT(bars[0].x, bars[1].x);
    EXPECT_EQ(bars[1].height, 0);
    EXPECT_NEAR(bars[2].height, bars[0].height * 3, 1e-9);
    EXPECT_DOUBLE_EQ(list.items[0].opacity, 0.55);
    ASSERT_EQ(list.accessibility.size(), 3u);
    EXPECT_EQ(list.accessibility[1].spoken(), "Mo, 0");
}

}  // namespace
}  // namespace quorl::kit
