// The content views of the four widgets, each built from one entry.

#include <cmath>

#include "QuorlCore/Counting/HourFormat.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlWidgets/HeatBoard.hpp"
#include "QuorlWidgets/Kit/Chart.hpp"
#include "QuorlWidgets/Widgets.hpp"

namespace quorl::widgets {

using namespace kit;

View todayContent(const Entry& entry) {
    if (!entry.snapshot) return Waiting();
    const WidgetSnapshot& snapshot = *entry.snapshot;
    const Words words = Words::load(snapshot.language);
    std::vector<View> rows{
        Label(words["widget.today"], "keyboard").font(Font::caption).foregroundStyle(Style::secondary),
        Spacer(),
        Text(snapshot.today, IntegerFormat::number())
            .font(Font::system(TextStyle::largeTitle, FontDesign::rounded).weighted(FontWeight::semibold))
            .monospacedDigit()
            .minimumScaleFactor(0.5)
            .lineLimit(1)
            .widgetAccentable(true),
    };
    if (snapshot.comparison) {
        const std::int64_t c = *snapshot.comparison;
        const std::string line =
            words("panel.vs_avg", {{"sign", c >= 0 ? "+" : ""}, {"n", std::to_string(c)}});
        rows.push_back(Text(line).font(Font::caption).foregroundStyle(Style::secondary));
    }
    return VStack(Alignment::leading, 4, std::move(rows))
        .frame(infinity, Alignment::leading)
        .accessibilityElement(AccessibilityChildren::combine);
}

View hoursContent(const Entry& entry, const Locale& current) {
    if (!entry.snapshot) return Waiting();
    const WidgetSnapshot& snapshot = *entry.snapshot;
    const Words words = Words::load(snapshot.language);
    const std::string xName = words["chart.hour"], yName = words["chart.keystrokes"];
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < snapshot.byHour.size(); ++i) {
        const double x = static_cast<double>(i), y = static_cast<double>(snapshot.byHour[i]);
        marks.push_back(AreaMark(value(xName, x), value(yName, y))
                            .interpolationMethod(InterpolationMethod::monotone)
                            .opacity(0.3));
        marks.push_back(
            LineMark(value(xName, x), value(yName, y)).interpolationMethod(InterpolationMethod::monotone));
    }
    const bool twelveHour = HourFormat::twelveHour(current);
    AxisMarks hours;
    hours.values = std::vector<PlotDatum>{0.0, 6.0, 12.0, 18.0};
    hours.content = [twelveHour](const AxisValue& mark) {
        AxisMarkContent content;
        const auto number = mark.number();
        if (number && std::floor(*number) == *number && std::abs(*number) < 1e15)
            content.valueLabel =
                HourFormat::label(static_cast<std::int64_t>(*number), 0, twelveHour, Locale{"en"});
        content.gridLine = true;
        return content;
    };
    return VStack(
        Alignment::leading, 6,
        {HStack(Alignment::center, std::nullopt,
                {Text(words["widget.hours"]).font(Font::caption).foregroundStyle(Style::secondary), Spacer(),
                 // The total, like the today count, shrinks and then cuts
                 // rather than break inside the number.
                 Text(snapshot.today, IntegerFormat::number())
                     .font(Font::caption.weighted(FontWeight::semibold))
                     .monospacedDigit()
                     .minimumScaleFactor(0.5)
                     .lineLimit(1)}),
         Chart(std::move(marks))
             .chartXScale(0, 23)
             .chartXAxis(std::move(hours))
             .widgetAccentable(true)
             .accessibilityLabel(words["chart.keystrokes_by_hour"])});
}

View heatmapContent(const Entry& entry) {
    if (!entry.snapshot) return Waiting();
    const WidgetSnapshot& snapshot = *entry.snapshot;
    // A width or height that is not a number fails both tests.
    if (!snapshot.bounds || !(snapshot.bounds->w > 0) || !(snapshot.bounds->h > 0)) return Waiting();
    const Words words = Words::load(snapshot.language);
    std::vector<View> rows;
    // The name keeps to one line, cut with an ellipsis, so that a long name
    // neither runs past the widget's edges nor takes the board's room.
    if (snapshot.boardName)
        rows.push_back(
            Text(*snapshot.boardName).font(Font::caption).foregroundStyle(Style::secondary).lineLimit(1));
    rows.push_back(HeatBoard{snapshot.heat, *snapshot.bounds, words["heatmap.title"],
                             snapshot.mapColor.value_or(MapColor::rust)}
                       .body());
    return VStack(Alignment::leading, 6, std::move(rows));
}

View weekContent(const Entry& entry) {
    if (!entry.snapshot || entry.snapshot->week.empty()) return Waiting();
    const WidgetSnapshot& snapshot = *entry.snapshot;
    const Words words = Words::load(snapshot.language);
    const std::string xName = words["chart.day"], yName = words["chart.keystrokes"];
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < snapshot.week.size(); ++i) {
        const auto& bar = snapshot.week[i];
        marks.push_back(
            BarMark(value(xName, std::to_string(i)), value(yName, static_cast<double>(bar.keystrokes)))
                .opacity(bar.today ? 1.0 : 0.55)
                .accessibilityLabel(bar.label)
                .accessibilityValue(std::to_string(bar.keystrokes)));
    }
    AxisMarks days;
    days.content = [week = snapshot.week](const AxisValue& mark) {
        AxisMarkContent content;
        if (auto text = mark.category()) {
            if (auto i = parseInteger(*text); i && *i >= 0 && static_cast<std::size_t>(*i) < week.size())
                content.valueLabel = week[static_cast<std::size_t>(*i)].label;
        }
        return content;
    };
    return VStack(Alignment::leading, 6,
                  {Text(words["widget.week"]).font(Font::caption).foregroundStyle(Style::secondary),
                   Chart(std::move(marks))
                       .chartXAxis(std::move(days))
                       .chartYAxis(Visibility::hidden)
                       .widgetAccentable(true)});
}

}  // namespace quorl::widgets
