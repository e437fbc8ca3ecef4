#include "QuorlWidgets/Kit/Chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit {

PlotValue value(std::string name, double number) {
    return {std::move(name), number};
}
PlotValue value(std::string name, std::string category) {
    return {std::move(name), std::move(category)};
}

Mark Mark::interpolationMethod(InterpolationMethod method) const {
    Mark copy = *this;
    copy.interpolation = method;
    return copy;
}
Mark Mark::opacity(double value) const {
    Mark copy = *this;
    copy.opacityValue *= value;
    return copy;
}
Mark Mark::accessibilityLabel(std::string text) const {
    Mark copy = *this;
    copy.label = std::move(text);
    return copy;
}
Mark Mark::accessibilityValue(std::string text) const {
    Mark copy = *this;
    copy.valueText = std::move(text);
    return copy;
}

namespace {
Mark mark(Mark::Kind kind, PlotValue x, PlotValue y) {
    Mark out;
    out.kind = kind;
    out.x = std::move(x);
    out.y = std::move(y);
    return out;
}
}  // namespace

Mark AreaMark(PlotValue x, PlotValue y) {
    return mark(Mark::Kind::area, std::move(x), std::move(y));
}
Mark LineMark(PlotValue x, PlotValue y) {
    return mark(Mark::Kind::line, std::move(x), std::move(y));
}
Mark BarMark(PlotValue x, PlotValue y) {
    return mark(Mark::Kind::bar, std::move(x), std::move(y));
}

std::optional<double> AxisValue::number() const {
    if (const auto* n = std::get_if<double>(&value)) return *n;
    return std::nullopt;
}
std::optional<std::string> AxisValue::category() const {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::nullopt;
}

namespace chart {

std::vector<double> niceTicks(double lower, double upper, int count, bool integral) {
    if (!(upper > lower) || !std::isfinite(lower) || !std::isfinite(upper)) return {lower};
    const double rough = (upper - lower) / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // The round step nearest to the rough one, measured by ratio.
    double step = power;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (std::abs(std::log(factor * power / rough)) < std::abs(std::log(step / rough)))
            step = factor * power;
    }
    if (integral) step = std::max(1.0, std::round(step));
    std::vector<double> ticks;
    const double first = std::ceil(lower / step - 1e-9) * step;
    for (double t = first; t <= upper + step * 1e-9; t += step)
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

}  // namespace chart

namespace {

std::string numberLabel(double v, const EnvironmentValues& environment) {
    if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 9e15)
        return environment.locale.integer(static_cast<std::int64_t>(std::llround(v)));
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", v);
    return text;
}

AxisMarkContent defaultContent(const AxisValue& value, const EnvironmentValues& environment) {
    AxisMarkContent content;
    if (auto n = value.number()) content.valueLabel = numberLabel(*n, environment);
    if (auto c = value.category()) content.valueLabel = *c;
    content.gridLine = true;
    content.tick = true;
    return content;
}

// Monotone cubic through screen points sorted by x: the tangents of
// Fritsch and Carlson, as Bézier segments after the first point.
void monotone(Path& path, const std::vector<Point>& p) {
    const std::size_t n = p.size();
    std::vector<double> d(n - 1), m(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double h = p[i + 1].x - p[i].x;
        d[i] = h != 0 ? (p[i + 1].y - p[i].y) / h : 0;
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m[i] = 0;
            m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i], b = m[i + 1] / d[i];
        const double s = a * a + b * b;
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[i] = t * a * d[i];
            m[i + 1] = t * b * d[i];
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double h = (p[i + 1].x - p[i].x) / 3;
        path.cubicTo({p[i].x + h, p[i].y + m[i] * h}, {p[i + 1].x - h, p[i + 1].y - m[i + 1] * h}, p[i + 1]);
    }
}

void curve(Path& path, const std::vector<Point>& points, InterpolationMethod method) {
    if (method == InterpolationMethod::monotone && points.size() > 2) {
        monotone(path, points);
    } else {
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    }
}

class ChartNode final : public ViewNode {
public:
    explicit ChartNode(ChartView::Spec spec) : spec_(std::move(spec)) {}

    Size sizeThatFits(ProposedSize p, const EnvironmentValues&, Axis) const override {
        auto pick = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 100.0; };
        return {pick(p.width), pick(p.height)};
    }

    void draw(Rect frame, DrawContext& context) const override;

private:
    ChartView::Spec spec_;
};

struct Scale {
    double lower = 0, upper = 1;
    double from = 0, to = 1;
    double operator()(double v) const {
        return upper == lower ? from : from + (v - lower) / (upper - lower) * (to - from);
    }
};

void ChartNode::draw(Rect frame, DrawContext& context) const {
    const EnvironmentValues& env = context.environment;
    const auto& marks = spec_.marks;

    // The x scale: categorical when any x value is a category.
    std::vector<std::string> categories;
    bool categorical = false;
    double xLow = infinity, xHigh = -infinity;
    double yLow = 0, yHigh = 0;
    bool integral = true;
    for (const auto& mark : marks) {
        if (const auto* c = std::get_if<std::string>(&mark.x.value)) {
            categorical = true;
            if (std::find(categories.begin(), categories.end(), *c) == categories.end())
                categories.push_back(*c);
        } else {
            const double x = std::get<double>(mark.x.value);
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
        }
        if (const auto* y = std::get_if<double>(&mark.y.value); y && std::isfinite(*y)) {
            yLow = std::min(yLow, *y);
            yHigh = std::max(yHigh, *y);
            if (std::abs(*y - std::round(*y)) > 1e-9) integral = false;
        }
    }
    if (spec_.xDomain) {
        xLow = spec_.xDomain->first;
        xHigh = spec_.xDomain->second;
    }
    if (!std::isfinite(xLow)) {
        xLow = 0;
        xHigh = 1;
    }
    if (yHigh == yLow) yHigh = yLow + 1;
    std::vector<double> yTicks = chart::niceTicks(yLow, yHigh, metrics::automaticTickCount, integral);
    if (!yTicks.empty() && yTicks.back() < yHigh) {
        const double step = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : yHigh - yLow;
        yTicks.push_back(yTicks.back() + step);
    }
    if (!yTicks.empty()) {
        yLow = std::min(yLow, yTicks.front());
        yHigh = std::max(yHigh, yTicks.back());
    }

    EnvironmentValues labelEnv = env;
    labelEnv.font = Font::caption2;
    FontSpec labelFont = labelEnv.fontSpec();
    labelFont.size = metrics::axisLabelSize;
    auto measure = [&](const std::string& text) {
        return text::layout(text, labelFont, std::nullopt, 1, 1, TextAlignment::leading);
    };

    // Axis marks and their contents.
    struct Placed {
        PlotDatum value;
        AxisMarkContent content;
    };
    auto axisMarks = [&](const std::optional<AxisMarks>& axis, std::vector<PlotDatum> automatic) {
        std::vector<PlotDatum> values = axis && axis->values ? *axis->values : std::move(automatic);
        std::vector<Placed> placed;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const AxisValue value{values[i], i, values.size()};
            placed.push_back(
                {values[i], axis && axis->content ? axis->content(value) : defaultContent(value, env)});
        }
        return placed;
    };
    std::vector<PlotDatum> xAutomatic;
    if (categorical) {
        for (const auto& c : categories) xAutomatic.emplace_back(c);
    } else {
        for (double t : chart::niceTicks(xLow, xHigh, metrics::automaticTickCount, false))
            xAutomatic.emplace_back(t);
    }
    const std::vector<Placed> xMarks =
        spec_.xVisibility == Visibility::hidden ? std::vector<Placed>{} : axisMarks(spec_.xAxis, xAutomatic);
    std::vector<PlotDatum> yAutomatic(yTicks.begin(), yTicks.end());
    const std::vector<Placed> yMarks =
        spec_.yVisibility == Visibility::hidden ? std::vector<Placed>{} : axisMarks(spec_.yAxis, yAutomatic);

    double yLabelWidth = 0;
    for (const auto& m : yMarks)
        if (m.content.valueLabel)
            yLabelWidth = std::max(yLabelWidth, measure(*m.content.valueLabel).size.width);
    double xLabelHeight = 0;
    for (const auto& m : xMarks)
        if (m.content.valueLabel)
            xLabelHeight = std::max(xLabelHeight, measure(*m.content.valueLabel).size.height);

    Rect plot = frame;
    if (yLabelWidth > 0) plot.width -= yLabelWidth + metrics::axisLabelGap;
    if (xLabelHeight > 0) plot.height -= xLabelHeight + metrics::axisLabelGap;
    plot.width = std::max(plot.width, 0.0);
    plot.height = std::max(plot.height, 0.0);

    const Scale y{yLow, yHigh, plot.maxY(), plot.minY()};
    const double band =
        categorical && !categories.empty() ? plot.width / static_cast<double>(categories.size()) : 0;
    const Scale x{xLow, xHigh, plot.minX(), plot.maxX()};
    auto xPosition = [&](const PlotDatum& datum) -> std::optional<double> {
        if (const auto* c = std::get_if<std::string>(&datum)) {
            const auto found = std::find(categories.begin(), categories.end(), *c);
            if (found == categories.end()) return std::nullopt;
            return plot.minX() + band * (static_cast<double>(found - categories.begin()) + 0.5);
        }
        if (categorical) return std::nullopt;
        return x(std::get<double>(datum));
    };

    const Style gridStyle = Style::primary.withOpacity(metrics::gridLineOpacity);
    const Style labelStyle = Style::secondary;

    // Grid lines and ticks first, under the marks.
    for (const auto& m : yMarks) {
        const auto* v = std::get_if<double>(&m.value);
        if (!v) continue;
        const double py = y(*v);
        if (m.content.gridLine) {
            Path line;
            line.moveTo({plot.minX(), py});
            line.lineTo({plot.maxX(), py});
            context.stroke(line, metrics::gridLineWidth, gridStyle);
        }
    }
    for (const auto& m : xMarks) {
        const auto px = xPosition(m.value);
        if (!px) continue;
        if (m.content.gridLine) {
            Path line;
            line.moveTo({*px, plot.minY()});
            line.lineTo({*px, plot.maxY()});
            context.stroke(line, metrics::gridLineWidth, gridStyle);
        }
        if (m.content.tick) {
            Path tick;
            tick.moveTo({*px, plot.maxY()});
            tick.lineTo({*px, plot.maxY() + metrics::axisLabelGap / 2});
            context.stroke(tick, metrics::gridLineWidth, gridStyle);
        }
    }

    // Marks: areas and lines as one series each, in the order of their first mark.
    const Style markStyle = Style::chart;
    std::vector<AccessibilityElement> markElements;
    auto series = [&](Mark::Kind kind) {
        std::vector<Point> points;
        const Mark* first = nullptr;
        for (const auto& mark : marks) {
            if (mark.kind != kind) continue;
            const auto* v = std::get_if<double>(&mark.y.value);
            const auto px = xPosition(mark.x.value);
            if (!v || !px || !std::isfinite(*v)) continue;
            if (!first) first = &mark;
            points.push_back({*px, y(*v)});
        }
        if (!first || points.empty()) return;
        std::stable_sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; });
        const double saved = context.opacity;
        context.opacity *= first->opacityValue;
        Path path;
        const double base = y(std::clamp(0.0, yLow, yHigh));
        if (kind == Mark::Kind::area) {
            path.moveTo({points.front().x, base});
            path.lineTo(points.front());
            curve(path, points, first->interpolation);
            path.lineTo({points.back().x, base});
            path.close();
            context.fill(path, markStyle);
        } else {
            path.moveTo(points.front());
            curve(path, points, first->interpolation);
            context.stroke(path, metrics::lineWidth, markStyle);
        }
        context.opacity = saved;
    };
    bool areaDone = false, lineDone = false;
    for (const auto& mark : marks) {
        if (mark.kind == Mark::Kind::area && !areaDone) {
            series(Mark::Kind::area);
            areaDone = true;
        } else if (mark.kind == Mark::Kind::line && !lineDone) {
            series(Mark::Kind::line);
            lineDone = true;
        } else if (mark.kind == Mark::Kind::bar) {
            const auto* v = std::get_if<double>(&mark.y.value);
            const auto px = xPosition(mark.x.value);
            if (!v || !px || !std::isfinite(*v)) continue;
            const double width = (categorical ? band : plot.width / 24) * metrics::barBandFraction;
            const double top = std::min(y(*v), y(0)), bottom = std::max(y(*v), y(0));
            const Rect bar{*px - width / 2, top, width, bottom - top};
            const double saved = context.opacity;
            context.opacity *= mark.opacityValue;
            context.fill(Path::rect(bar), markStyle);
            context.opacity = saved;
            if (!mark.label.empty() || !mark.valueText.empty())
                markElements.push_back({mark.label, mark.valueText, context.toWidget(bar), {}});
        }
    }

    // Labels: x under the plot, y at the trailing side, kept inside the chart.
    for (const auto& m : xMarks) {
        const auto px = xPosition(m.value);
        if (!px || !m.content.valueLabel) continue;
        const TextLayout laid = measure(*m.content.valueLabel);
        const double left =
            std::clamp(*px - laid.size.width / 2, frame.minX(), frame.maxX() - laid.size.width);
        context.text(laid, {left, plot.maxY() + metrics::axisLabelGap}, labelStyle);
    }
    for (const auto& m : yMarks) {
        const auto* v = std::get_if<double>(&m.value);
        if (!v || !m.content.valueLabel) continue;
        const TextLayout laid = measure(*m.content.valueLabel);
        const double top =
            std::clamp(y(*v) - laid.size.height / 2, frame.minY(), frame.maxY() - laid.size.height);
        context.text(laid, {plot.maxX() + metrics::axisLabelGap, top}, labelStyle);
    }

    for (auto& element : markElements) context.accessibility->push_back(std::move(element));
}

}  // namespace

ChartView::ChartView(Spec spec) : View(std::make_shared<ChartNode>(spec)), spec_(std::move(spec)) {}

ChartView ChartView::chartXScale(double lower, double upper) const {
    return changed([&](Spec& spec) { spec.xDomain = {lower, upper}; });
}
ChartView ChartView::chartXAxis(AxisMarks marks) const {
    return changed([&](Spec& spec) { spec.xAxis = std::move(marks); });
}
ChartView ChartView::chartXAxis(Visibility visibility) const {
    return changed([&](Spec& spec) { spec.xVisibility = visibility; });
}
ChartView ChartView::chartYAxis(AxisMarks marks) const {
    return changed([&](Spec& spec) { spec.yAxis = std::move(marks); });
}
ChartView ChartView::chartYAxis(Visibility visibility) const {
    return changed([&](Spec& spec) { spec.yVisibility = visibility; });
}

ChartView Chart(std::vector<Mark> marks) {
    ChartView::Spec spec;
    spec.marks = std::move(marks);
    return ChartView(std::move(spec));
}

}  // namespace quorl::kit
