#include "QuorlWidgets/Kit/Chart.hpp"

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/Drawing.hpp"
#include "QuorlWidgets/Kit/Metrics.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/Kit/ValueLabels.hpp"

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
        {0, 1000, true, {0, 200, 400, 600, 800, 1000}},
        {0, 2345, true, {0, 500, 1000, 1500, 2000}},
        {0, 1, true, {0, 1}},
        {0, 1, false, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {0, 23, false, {0, 5, 10, 15, 20}},
        // A busiest hour of 9 to 14 keystrokes: steps of 2 or 5, never 2.5 or 3.
        {0, 9, true, {0, 2, 4, 6, 8}},
        {0, 14, true, {0, 5, 10}},
        {0, 9.2e18, true, {0, 2e18, 4e18, 6e18, 8e18}},
        {0, 0.3, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        EXPECT_EQ(chart::niceTicks(c.lower, c.upper, 4, c.integral), c.ticks);
    }
}

TEST(ChartTicks, LabelsAreGroupedWholeNumbersAbbreviatedWhenTheyDoNotFit) {
    struct Case {
        std::vector<double> values;
        std::string locale;
        double room;  // in characters: the width below counts them
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{0, 5, 10, 15}, "en_US", 20, {"0", "5", "10", "15"}},
        {{0, 0.2, 0.6}, "en_US", 20, {"0", "0.2", "0.6"}},
        {{0, 5e18, 1e19}, "en_US", 40, {"0", "5,000,000,000,000,000,000", "10,000,000,000,000,000,000"}},
        {{0, 5e18, 1e19}, "en_US", 20, {"0", "5,000,000T", "10,000,000T"}},
        {{0, 2000, 4000}, "de_DE", 3, {"0", "2K", "4K"}},
        {{0, 2500, 5000}, "en_US", 3, {"0", "2,500", "5,000"}},  // no unit divides 2500
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.back());
        EXPECT_EQ(chart::numberLabels(
                      c.values, Locale{c.locale},
                      [](const std::string& text) { return static_cast<double>(text.size()); }, c.room),
                  c.labels);
    }
}

TEST(ChartAxes, LabelsOfALargeAutomaticAxisNeverFallBackToExponents) {
    std::vector<Mark> marks;
    for (double v : {0.0, 9.223372036854775807e18}) marks.push_back(LineMark(value("x", v), value("y", v)));
    for (const auto& label : texts(drawn(Chart(marks), {300, 120}))) {
        EXPECT_EQ(label.find("e+"), std::string::npos) << label;
        EXPECT_EQ(label.find("E"), std::string::npos) << label;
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

namespace quorl::kit {
namespace {

std::vector<const DisplayItem*> labelItems(const DisplayList& list) {
    std::vector<const DisplayItem*> out;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::text) out.push_back(&item);
    return out;
}

TEST(ChartAxes, CategoryLabelsThatWouldCollideAreLeftOutEvenlyFromTheFirst) {
    const std::vector<std::string> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    auto labelled = [&](std::size_t count, std::size_t longOne = SIZE_MAX) {
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < count; ++i)
            labels.push_back(i == longOne ? "Wednesday the twenty-third"
                                          : days[i % 7] + std::to_string(i / 7));
        return labels;
    };
    struct Case {
        const char* name;
        std::vector<std::string> labels;
        double width;
        bool all;  // every label fits
    };
    const Case cases[] = {
        {"a week, small", labelled(7), 138, false},      {"a week, medium", labelled(7), 332, true},
        {"two weeks, medium", labelled(14), 332, false}, {"one long label, cut to its slot", labelled(7, 2), 332, true},
        {"many bars", labelled(10'000), 332, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Mark> marks;
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            marks.push_back(BarMark(value("Day", std::to_string(i)), value("Keystrokes", 10.0)));
        AxisMarks axis;
        axis.content = [&](const AxisValue& v) {
            return AxisMarkContent{c.labels[std::stoul(*v.category())], false, false};
        };
        const DisplayList list =
            drawn(Chart(marks).chartXAxis(axis).chartYAxis(Visibility::hidden), {c.width, 100});
        const auto shown = labelItems(list);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0]->text.text, c.labels[0]);
        EXPECT_EQ(shown.size() == c.labels.size(), c.all);
        std::vector<std::size_t> indices;
        for (const auto* item : shown)
            indices.push_back(static_cast<std::size_t>(
                std::find(c.labels.begin(), c.labels.end(), item->text.text) - c.labels.begin()));
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_EQ(indices[i] - indices[i - 1], indices[1] - indices[0]);
            const double gap = shown[i]->origin.x - (shown[i - 1]->origin.x + shown[i - 1]->text.size.width);
            EXPECT_GE(gap, metrics::axisLabelMinimumGap - 1e-9) << shown[i]->text.text;
        }
    }
}

TEST(ChartAxes, ValueLabelsStandCentredOnTheirLinesAtBothEndsOfThePlot) {
    std::vector<Mark> marks;
    for (int h = 0; h < 24; ++h) marks.push_back(LineMark(value("Hour", h), value("Keystrokes", h * 10)));
    struct Case {
        const char* name;
        ChartView chart;
    };
    const Case cases[] = {
        {"with hour labels", Chart(marks).chartXScale(0, 23)},
        {"without hour labels", Chart(marks).chartXScale(0, 23).chartXAxis(Visibility::hidden)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = drawn(c.chart, {300, 120});
        const auto labels = test::valueLabels(list);
        ASSERT_GE(labels.size(), 2u);
        for (const auto& label : labels) EXPECT_NEAR(label.centre, label.line, 0.5) << label.text;
        // The labels of the lowest and the highest line stay inside the chart.
        for (const auto* item : labelItems(list)) {
            EXPECT_GE(item->origin.y, -1e-9) << item->text.text;
            EXPECT_LE(item->origin.y + item->text.size.height, 120 + 1e-9) << item->text.text;
        }
    }
}

TEST(ChartMarks, MarksPastTheXDomainAreClippedToThePlot) {
    // Thirty hours on a domain of 0...23: the marks stop at the plot's edge,
    // short of the value labels beside it and of the chart's edge.
    std::vector<Mark> marks;
    for (int h = 0; h < 30; ++h) {
        marks.push_back(AreaMark(value("Hour", h), value("Keystrokes", 100)).opacity(0.3));
        marks.push_back(LineMark(value("Hour", h), value("Keystrokes", 100)));
    }
    const auto list = drawn(Chart(marks).chartXScale(0, 23).chartXAxis(Visibility::hidden), {300, 120});
    double labels = 300;  // where the value labels begin
    for (const auto* item : labelItems(list)) labels = std::min(labels, item->origin.x);
    int clipped = 0;
    for (const auto& item : list.items) {
        if (item.style != "chart") continue;
        ASSERT_NE(item.clip, nullptr);
        EXPECT_LT(item.clip->bounds().maxX(), labels);
        ++clipped;
        // Only the points next to the plot are kept, not every hour past it
        // (hour 29 would stand at about 350).
        EXPECT_LT(item.path.bounds().maxX(), 320);
    }
    EXPECT_EQ(clipped, 2);

    // The renderer honours the clip: right of it the line's blue is gone.
    const DisplayItem* line = nullptr;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::stroke && item.style == "chart") line = &item;
    ASSERT_NE(line, nullptr);
    const auto raster = render::raster(list, 1);
    const int y = static_cast<int>(line->path.bounds().minY() + 1);
    const Color beyond = raster.pixel(static_cast<int>(line->clip->bounds().maxX()) + 2, y);
    EXPECT_LT(beyond.blue, 0.5);
}

TEST(ChartMarks, AHugeSeriesKeepsOnlyThePointsOverThePlot) {
    std::vector<Mark> marks;
    for (int h = 0; h < 100'000; ++h) marks.push_back(LineMark(value("Hour", h), value("Keystrokes", h % 7)));
    const auto list = drawn(Chart(marks).chartXScale(0, 23), {300, 120});
    for (const auto& item : list.items)
        if (item.style == "chart") {
            EXPECT_LT(item.path.elements().size(), 40u);
        }
}

}  // namespace
}  // namespace quorl::kit
