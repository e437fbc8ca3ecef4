#include "QuorlWidgets/Kit/Chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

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
    if (!std::isfinite(rough)) return {lower};
    // The step is factor × 10^exponent with the factor 1, 2 or 5 nearest to
    // the rough step by ratio.
    struct Step {
        double factor;
        int exponent;
    };
    const int around = static_cast<int>(std::floor(std::log10(rough)));
    Step chosen{1, around};
    double nearest = infinity;
    for (const Step candidate : {Step{1, around}, Step{2, around}, Step{5, around}, Step{1, around + 1}}) {
        const double distance =
            std::abs(std::log(candidate.factor * std::pow(10.0, candidate.exponent) / rough));
        if (distance < nearest) {
            nearest = distance;
            chosen = candidate;
        }
    }
    double factor = chosen.factor;
    int exponent = chosen.exponent;
    if (integral && exponent < 0) {
        factor = 1;
        exponent = 0;
    }
    // Multiples n × factor × 10^exponent, with a negative power applied as a
    // division so that 3 × 0.2 is written 0.6.
    const double power = std::pow(10.0, std::abs(exponent));
    auto tick = [&](double n) { return exponent >= 0 ? n * factor * power : n * factor / power; };
    const double step = tick(1);
    std::vector<double> ticks;
    // A step lost in the size of its bounds ends the ticks rather than repeat one.
    for (double n = std::ceil(lower / step - 1e-9); tick(n) <= upper + step * 1e-9; ++n) {
        const double t = n == 0 ? 0.0 : tick(n);
        if (!ticks.empty() && !(t > ticks.back())) break;
        ticks.push_back(t);
    }
    return ticks;
}

std::vector<std::string> numberLabels(const std::vector<double>& values, const Locale& locale,
                                      const std::function<double(const std::string&)>& width, double room) {
    auto whole = [](double v) { return std::isfinite(v) && v == std::round(v); };
    auto plain = [&](double v) -> std::string {
        if (whole(v)) return locale.wholeNumber(v);
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", v);
        return text;
    };
    std::vector<std::string> labels;
    labels.reserve(values.size());
    double widest = 0;
    for (double v : values) {
        labels.push_back(plain(v));
        widest = std::max(widest, width(labels.back()));
    }
    if (widest <= room) return labels;
    static constexpr const char* suffixes[] = {"", "K", "M", "B", "T"};
    int unit = 4;
    for (double v : values) {
        while (unit > 0 && !(whole(v) && std::fmod(v, std::pow(1000.0, unit)) == 0)) --unit;
    }
    if (unit == 0) return labels;
    const double divisor = std::pow(1000.0, unit);
    for (std::size_t i = 0; i < values.size(); ++i)
        labels[i] =
            values[i] == 0 ? locale.wholeNumber(0) : locale.wholeNumber(values[i] / divisor) + suffixes[unit];
    return labels;
}

}  // namespace chart

namespace {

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

// Where each mark's category stands: categories in the order of their first
// mark, found by text in constant time.
class Categories {
public:
    void add(const std::string& category) {
        if (index_.try_emplace(category, order_.size()).second) order_.push_back(&category);
    }
    std::optional<std::size_t> find(const std::string& category) const {
        const auto found = index_.find(category);
        if (found == index_.end()) return std::nullopt;
        return found->second;
    }
    std::size_t size() const { return order_.size(); }
    const std::vector<const std::string*>& order() const { return order_; }

private:
    std::unordered_map<std::string_view, std::size_t> index_;  // views of the marks' own texts
    std::vector<const std::string*> order_;
};

// The n of drawing every n-th of `count` labels from the first, counting n
// up until neighbours keep at least `gap` apart. Only the labels looked at
// are measured, and a pair too close moves n on at once as far as that pair
// needs, so many labels cost about as much as those that are drawn.
std::size_t labelStride(std::size_t count, double gap, const std::function<double(std::size_t)>& centre,
                        const std::function<std::pair<double, double>(std::size_t)>& extent) {
    std::size_t stride = 1;
    while (stride < count) {
        std::size_t next = stride;
        for (std::size_t i = 0; i + stride < count; i += stride) {
            const double room = extent(i + stride).first - extent(i).second;
            if (room >= gap) continue;
            const double apart = centre(i + stride) - centre(i);
            next = apart > 0 ? static_cast<std::size_t>(
                                   std::ceil(static_cast<double>(stride) * (apart + gap - room) / apart))
                             : stride + 1;
            next = std::max(next, stride + 1);
            break;
        }
        if (next == stride) return stride;
        stride = next;
    }
    return std::max<std::size_t>(count, 1);
}

void ChartNode::draw(Rect frame, DrawContext& context) const {
    const EnvironmentValues& env = context.environment;
    const auto& marks = *spec_.marks;

    // The x scale: categorical when any x value is a category.
    Categories categories;
    bool categorical = false;
    double xLow = infinity, xHigh = -infinity;
    double yLow = 0, yHigh = 0;
    bool integral = true;
    for (const auto& mark : marks) {
        if (const auto* c = std::get_if<std::string>(&mark.x.value)) {
            categorical = true;
            categories.add(*c);
        } else {
            const double x = std::get<double>(mark.x.value);
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
        }
        if (const auto* y = std::get_if<double>(&mark.y.value); y && std::isfinite(*y)) {
            yLow = std::min(yLow, *y);
            yHigh = std::max(yHigh, *y);
            if (*y != std::round(*y)) integral = false;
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
    if (yTicks.size() > 1 && yTicks.back() < yHigh) yTicks.push_back(yTicks.back() + (yTicks[1] - yTicks[0]));
    if (!yTicks.empty()) {
        yLow = std::min(yLow, yTicks.front());
        yHigh = std::max(yHigh, yTicks.back());
    }

    EnvironmentValues labelEnv = env;
    labelEnv.font = Font::caption2;
    FontSpec labelFont = labelEnv.fontSpec();
    labelFont.size = metrics::axisLabelSize;
    // Labels repeat (the days of many weeks): each text is measured once.
    std::unordered_map<std::string, TextLayout> measured;
    auto measure = [&](const std::string& text) -> const TextLayout& {
        auto found = measured.find(text);
        if (found == measured.end())
            found =
                measured
                    .emplace(text, text::layout(text, labelFont, std::nullopt, 1, 1, TextAlignment::leading))
                    .first;
        return found->second;
    };
    const std::function<double(const std::string&)> labelWidth = [&](const std::string& text) {
        return measure(text).size.width;
    };
    const double labelRoom = frame.width * metrics::axisLabelMaximumShare;

    // Axis marks and their contents.
    struct Placed {
        PlotDatum value;
        AxisMarkContent content;
    };
    auto axisMarks = [&](const std::optional<AxisMarks>& axis, std::vector<PlotDatum> automatic) {
        std::vector<PlotDatum> values = axis && axis->values ? *axis->values : std::move(automatic);
        std::vector<Placed> placed;
        placed.reserve(values.size());
        if (axis && axis->content) {
            for (std::size_t i = 0; i < values.size(); ++i)
                placed.push_back({values[i], axis->content(AxisValue{values[i], i, values.size()})});
            return placed;
        }
        // The default content: the value as its label, a grid line and a tick.
        std::vector<double> numbers;
        for (const auto& v : values)
            if (const auto* n = std::get_if<double>(&v)) numbers.push_back(*n);
        const std::vector<std::string> numberTexts =
            chart::numberLabels(numbers, env.locale, labelWidth, labelRoom);
        std::size_t nextNumber = 0;
        for (auto& v : values) {
            AxisMarkContent content{std::nullopt, true, true};
            if (std::holds_alternative<double>(v))
                content.valueLabel = numberTexts[nextNumber++];
            else
                content.valueLabel = std::get<std::string>(v);
            placed.push_back({std::move(v), std::move(content)});
        }
        return placed;
    };
    std::vector<PlotDatum> xAutomatic;
    if (categorical) {
        xAutomatic.reserve(categories.size());
        for (const auto* c : categories.order()) xAutomatic.emplace_back(*c);
    } else {
        for (double t : chart::niceTicks(xLow, xHigh, metrics::automaticTickCount, false))
            xAutomatic.emplace_back(t);
    }
    const std::vector<Placed> xMarks =
        spec_.xVisibility == Visibility::hidden ? std::vector<Placed>{} : axisMarks(spec_.xAxis, xAutomatic);
    std::vector<PlotDatum> yAutomatic(yTicks.begin(), yTicks.end());
    const std::vector<Placed> yMarks =
        spec_.yVisibility == Visibility::hidden ? std::vector<Placed>{} : axisMarks(spec_.yAxis, yAutomatic);

    double yLabelWidth = 0, yLabelHeight = 0;
    for (const auto& m : yMarks) {
        if (!m.content.valueLabel) continue;
        const TextLayout& laid = measure(*m.content.valueLabel);
        yLabelWidth = std::max(yLabelWidth, laid.size.width);
        yLabelHeight = std::max(yLabelHeight, laid.size.height);
    }

    Rect plot = frame;
    if (yLabelWidth > 0) plot.width -= yLabelWidth + metrics::axisLabelGap;
    plot.width = std::max(plot.width, 0.0);
    // Value labels stand centred on their lines, so the plot leaves half a
    // label's height above it for the label of its top line.
    plot.y += yLabelHeight / 2;
    plot.height -= yLabelHeight / 2;

    const double band =
        categorical && categories.size() > 0 ? plot.width / static_cast<double>(categories.size()) : 0;
    const Scale x{xLow, xHigh, plot.minX(), plot.maxX()};
    auto xPosition = [&](const PlotDatum& datum) -> std::optional<double> {
        if (const auto* c = std::get_if<std::string>(&datum)) {
            const auto index = categories.find(*c);
            if (!index) return std::nullopt;
            return plot.minX() + band * (static_cast<double>(*index) + 0.5);
        }
        if (categorical) return std::nullopt;
        return x(std::get<double>(datum));
    };

    // The x labels drawn: every n-th, so that neighbours keep the least gap.
    // A label wider than its slot (a category's band, or the chart for a
    // number) is cut with "…" to the slot less that gap, so that it stays
    // over its own mark and crowds out no neighbour that fits its slot.
    const double slot = categorical ? band : frame.width;
    std::unordered_map<std::string, TextLayout> cutLabels;
    auto shown = [&](const std::string& text) -> const TextLayout& {
        const TextLayout& whole = measure(text);
        if (whole.size.width <= slot) return whole;
        auto found = cutLabels.find(text);
        if (found == cutLabels.end()) {
            // Less a thousandth of a point, by which the text engine's
            // units may round the cut width up.
            const double room = std::max(slot - metrics::axisLabelMinimumGap - 0.001, 0.0);
            found = cutLabels.emplace(text, text::layout(text, labelFont, room, 1, 1, TextAlignment::leading))
                        .first;
        }
        return found->second;
    };
    struct XLabel {
        double centre;
        const TextLayout* text;
    };
    std::vector<XLabel> xLabels;
    for (const auto& m : xMarks) {
        const auto px = xPosition(m.value);
        if (px && m.content.valueLabel) xLabels.push_back({*px, &shown(*m.content.valueLabel)});
    }
    // Centred on its mark, moved inside the chart (to its leading edge when wider than it).
    auto labelLeft = [&](const XLabel& label) {
        const double width = label.text->size.width;
        return std::max(frame.minX(), std::min(label.centre - width / 2, frame.maxX() - width));
    };
    const std::size_t stride = labelStride(
        xLabels.size(), metrics::axisLabelMinimumGap, [&](std::size_t i) { return xLabels[i].centre; },
        [&](std::size_t i) {
            const double left = labelLeft(xLabels[i]);
            return std::pair{left, left + xLabels[i].text->size.width};
        });
    double xLabelHeight = 0;
    for (std::size_t i = 0; i < xLabels.size(); i += stride)
        xLabelHeight = std::max(xLabelHeight, xLabels[i].text->size.height);
    // Under the plot, the x labels or else half a value label's height, for
    // the label of its bottom line.
    plot.height -= xLabelHeight > 0 ? std::max(xLabelHeight + metrics::axisLabelGap, yLabelHeight / 2)
                                    : yLabelHeight / 2;
    plot.height = std::max(plot.height, 0.0);
    const Scale y{yLow, yHigh, plot.maxY(), plot.minY()};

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

    // Marks show only over the plot, and over half a line's width around it
    // so that a line along its edge keeps its whole stroke.
    const std::shared_ptr<const Path> outerClip = context.clip;
    context.clip = std::make_shared<const Path>(
        context.clipOutline(plot.insetBy(-metrics::lineWidth / 2, -metrics::lineWidth / 2)));
    // Areas and lines as one series each, in the order of their first mark.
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
        auto byX = [](Point a, Point b) { return a.x < b.x; };
        if (!std::is_sorted(points.begin(), points.end(), byX))
            std::stable_sort(points.begin(), points.end(), byX);
        // Points past the plot are hidden: two on either side keep the curve
        // over the plot as it runs with all of them.
        const auto from = std::lower_bound(points.begin(), points.end(), Point{plot.minX(), 0}, byX);
        const auto to = std::upper_bound(points.begin(), points.end(), Point{plot.maxX(), 0}, byX);
        const auto keepFrom = from - std::min<std::ptrdiff_t>(2, from - points.begin());
        const auto keepTo = to + std::min<std::ptrdiff_t>(2, points.end() - to);
        if (keepFrom != points.begin() || keepTo != points.end())
            points = std::vector<Point>(keepFrom, keepTo);
        if (points.empty()) return;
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
    context.clip = outerClip;

    // Labels: x under the plot, y at the trailing side, kept inside the chart.
    for (std::size_t i = 0; i < xLabels.size(); i += stride)
        context.text(*xLabels[i].text, {labelLeft(xLabels[i]), plot.maxY() + metrics::axisLabelGap},
                     labelStyle);
    for (const auto& m : yMarks) {
        const auto* v = std::get_if<double>(&m.value);
        if (!v || !m.content.valueLabel) continue;
        const TextLayout& laid = measure(*m.content.valueLabel);
        const double top =
            std::max(frame.minY(), std::min(y(*v) - laid.size.height / 2, frame.maxY() - laid.size.height));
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
    spec.marks = std::make_shared<const std::vector<Mark>>(std::move(marks));
    return ChartView(std::move(spec));
}

}  // namespace quorl::kit
