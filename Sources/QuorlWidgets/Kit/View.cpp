#include "QuorlWidgets/Kit/View.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <variant>

#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit {

// MARK: Drawing context

DrawContext::DrawContext(EnvironmentValues environment_, DisplayList& list)
    : environment(std::move(environment_)), accessibility(&list.accessibility), list_(&list) {}

DisplayItem DrawContext::item(const Style& style, Paint paint) const {
    DisplayItem item;
    item.color =
        resolve(style, environment.colorScheme, environment.renderingMode, environment.accentable, paint);
    item.style = std::string(style.name());
    item.opacity = opacity;
    item.accent = environment.accentable;
    item.clip = clip;
    return item;
}

void DrawContext::fill(const Path& path, const Style& style) {
    DisplayItem out = item(style);
    out.kind = DisplayItem::Kind::fill;
    push(std::move(out), path);
}

void DrawContext::stroke(const Path& path, double width, const Style& style) {
    DisplayItem out = item(style);
    out.kind = DisplayItem::Kind::stroke;
    out.lineWidth = width;
    push(std::move(out), path);
}

void DrawContext::push(DisplayItem out, const Path& path) {
    if (path.isEmpty()) return;
    if (transform.isTranslation()) {
        out.path = path.translated(transform.tx, transform.ty);
    } else {
        out.path = path;
        out.transform = transform;
    }
    list_->items.push_back(std::move(out));
}

void DrawContext::text(const TextLayout& layout, Point origin, const Style& style) {
    if (layout.text.empty()) return;
    DisplayItem out = item(style, Paint::text);
    out.kind = DisplayItem::Kind::text;
    out.text = layout;
    if (transform.isTranslation()) {
        out.origin = {origin.x + transform.tx, origin.y + transform.ty};
    } else {
        out.origin = origin;
        out.transform = transform;
    }
    list_->items.push_back(std::move(out));
}

void DrawContext::element(std::string label, std::string value, Rect frame) {
    if (label.empty() && value.empty()) return;
    accessibility->push_back({std::move(label), std::move(value), toWidget(frame), {}});
}

Path DrawContext::clipOutline(Rect frame) const {
    return Path::rect(frame).transformed(transform);
}

Rect DrawContext::toWidget(Rect frame) const {
    const Point corners[4] = {
        transform.apply({frame.minX(), frame.minY()}), transform.apply({frame.maxX(), frame.minY()}),
        transform.apply({frame.maxX(), frame.maxY()}), transform.apply({frame.minX(), frame.maxY()})};
    double minX = corners[0].x, minY = corners[0].y, maxX = minX, maxY = minY;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {

// MARK: Leaves

class EmptyNode final : public ViewNode {
public:
    Size sizeThatFits(ProposedSize, const EnvironmentValues&, Axis) const override { return {}; }
    void draw(Rect, DrawContext&) const override {}
};

class SpacerNode final : public ViewNode {
public:
    explicit SpacerNode(double minLength) : minLength_(minLength) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues&, Axis axis) const override {
        auto along = [&](std::optional<double> offered) {
            return std::max(minLength_, offered.value_or(minLength_));
        };
        switch (axis) {
            case Axis::vertical:
                return {0, along(p.height)};
            case Axis::horizontal:
                return {along(p.width), 0};
            case Axis::none:
                return {p.width.value_or(0), p.height.value_or(0)};
        }
        return {};
    }
    void draw(Rect, DrawContext&) const override {}
    bool isSpacer() const override { return true; }

private:
    double minLength_;
};

std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

class TextNode final : public ViewNode {
public:
    explicit TextNode(std::variant<std::string, std::pair<std::int64_t, IntegerFormat>> content)
        : content_(std::move(content)) {}

    std::string string(const EnvironmentValues& environment) const {
        if (const auto* text = std::get_if<std::string>(&content_)) return *text;
        const auto& [value, format] = std::get<1>(content_);
        return format.locale.value_or(environment.locale).integer(value);
    }

    TextLayout layout(std::optional<double> width, const EnvironmentValues& environment) const {
        // Text that fits on one line in the width offered lays out as it does unbounded.
        if (width) {
            TextLayout natural = layout(std::nullopt, environment);
            if (natural.lines.size() == 1 && natural.size.width <= *width + 1e-9) return natural;
        }
        const std::string text = string(environment);
        const FontSpec font = environment.fontSpec();
        std::lock_guard guard(lock_);
        for (const auto& entry : cache_) {
            if (entry.width == width && entry.text == text && entry.font == font &&
                entry.lineLimit == environment.lineLimit &&
                entry.minimumScale == environment.minimumScaleFactor &&
                entry.alignment == environment.multilineTextAlignment)
                return entry.layout;
        }
        Entry entry{width,
                    text,
                    font,
                    environment.lineLimit,
                    environment.minimumScaleFactor,
                    environment.multilineTextAlignment,
                    text::layout(text, font, width, environment.lineLimit, environment.minimumScaleFactor,
                                 environment.multilineTextAlignment)};
        if (cache_.size() >= 6) cache_.erase(cache_.begin());
        cache_.push_back(entry);
        return entry.layout;
    }

    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis) const override {
        return layout(finite(p.width), environment).size;
    }

    void draw(Rect frame, DrawContext& context) const override {
        const TextLayout laid = layout(frame.width, context.environment);
        const Alignment alignment{context.environment.multilineTextAlignment == TextAlignment::center
                                      ? HorizontalAlignment::center
                                  : context.environment.multilineTextAlignment == TextAlignment::trailing
                                      ? HorizontalAlignment::trailing
                                      : HorizontalAlignment::leading,
                                  VerticalAlignment::center};
        const Point at = alignment.offset(laid.size, frame.size());
        context.text(laid, {frame.x + at.x, frame.y + at.y}, context.environment.foregroundStyle);
        context.element(laid.text, "", {frame.x + at.x, frame.y + at.y, laid.size.width, laid.size.height});
    }

private:
    struct Entry {
        std::optional<double> width;
        std::string text;
        FontSpec font;
        std::optional<int> lineLimit;
        double minimumScale;
        TextAlignment alignment;
        TextLayout layout;
    };
    std::variant<std::string, std::pair<std::int64_t, IntegerFormat>> content_;
    mutable std::mutex lock_;
    mutable std::vector<Entry> cache_;
};

class ImageNode final : public ViewNode {
public:
    explicit ImageNode(std::string name) : name_(std::move(name)) {}
    Size sizeThatFits(ProposedSize, const EnvironmentValues& environment, Axis) const override {
        const double height = environment.font.pointSize() * metrics::symbolHeightRatio;
        return {height * symbols::aspectRatio(name_), height};
    }
    void draw(Rect frame, DrawContext& context) const override {
        if (auto path = symbols::path(name_, frame)) context.fill(*path, context.environment.foregroundStyle);
        context.element(symbols::accessibilityName(name_), "", frame);
    }

private:
    std::string name_;
};

class ShapeNode final : public ViewNode {
public:
    ShapeNode(std::function<Path(Rect)> outline, std::optional<Style> fill)
        : outline_(std::move(outline)), fill_(fill) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues&, Axis) const override {
        return {finite(p.width).value_or(metrics::defaultShapeSize),
                finite(p.height).value_or(metrics::defaultShapeSize)};
    }
    void draw(Rect frame, DrawContext& context) const override {
        context.fill(outline_(frame), fill_.value_or(context.environment.foregroundStyle));
    }

private:
    std::function<Path(Rect)> outline_;
    std::optional<Style> fill_;
};

class GeometryReaderNode final : public ViewNode {
public:
    explicit GeometryReaderNode(std::function<View(Size)> content) : content_(std::move(content)) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues&, Axis) const override {
        return {finite(p.width).value_or(metrics::defaultShapeSize),
                finite(p.height).value_or(metrics::defaultShapeSize)};
    }
    void draw(Rect frame, DrawContext& context) const override {
        const View content = content_(frame.size());
        const Size size = content.sizeThatFits(ProposedSize::exactly(frame.size()), context.environment);
        content.draw({frame.x, frame.y, size.width, size.height}, context);
    }

private:
    std::function<View(Size)> content_;
};

class EnvironmentReaderNode final : public ViewNode {
public:
    explicit EnvironmentReaderNode(std::function<View(const EnvironmentValues&)> content)
        : content_(std::move(content)) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis axis) const override {
        return content_(environment).sizeThatFits(p, environment, axis);
    }
    void draw(Rect frame, DrawContext& context) const override {
        content_(context.environment).draw(frame, context);
    }

private:
    std::function<View(const EnvironmentValues&)> content_;
};

// MARK: Stacks

class StackNode final : public ViewNode {
public:
    StackNode(Axis axis, Alignment alignment, double spacing, std::vector<View> children)
        : axis_(axis), alignment_(alignment), spacing_(spacing), children_(std::move(children)) {}

    struct Placed {
        std::vector<Size> sizes;
        Size total;
    };

    double along(Size s) const { return axis_ == Axis::vertical ? s.height : s.width; }
    double across(Size s) const { return axis_ == Axis::vertical ? s.width : s.height; }
    ProposedSize propose(std::optional<double> alongValue, std::optional<double> acrossValue) const {
        return axis_ == Axis::vertical ? ProposedSize{acrossValue, alongValue}
                                       : ProposedSize{alongValue, acrossValue};
    }

    Placed place(ProposedSize p, const EnvironmentValues& environment) const {
        const std::size_t n = children_.size();
        Placed placed;
        placed.sizes.resize(n);
        if (n == 0) return placed;
        const std::optional<double> offeredAlong = axis_ == Axis::vertical ? p.height : p.width;
        const std::optional<double> offeredAcross = axis_ == Axis::vertical ? p.width : p.height;
        const double spacing = spacing_ * static_cast<double>(n - 1);
        if (!offeredAlong) {
            for (std::size_t i = 0; i < n; ++i)
                placed.sizes[i] =
                    children_[i].sizeThatFits(propose(std::nullopt, offeredAcross), environment, axis_);
        } else {
            // The least flexible child chooses first; each is offered an equal
            // share of what the children before it left.
            std::vector<double> flexibility(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double least =
                    along(children_[i].sizeThatFits(propose(0.0, offeredAcross), environment, axis_));
                const double most =
                    along(children_[i].sizeThatFits(propose(infinity, offeredAcross), environment, axis_));
                flexibility[i] = most - least;
            }
            std::vector<std::size_t> order(n);
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return flexibility[a] < flexibility[b]; });
            double remaining = *offeredAlong - spacing;
            std::size_t left = n;
            for (std::size_t i : order) {
                const double share = std::max(0.0, remaining / static_cast<double>(left));
                placed.sizes[i] =
                    children_[i].sizeThatFits(propose(share, offeredAcross), environment, axis_);
                remaining -= along(placed.sizes[i]);
                --left;
            }
        }
        double sum = spacing, cross = 0;
        for (const auto& s : placed.sizes) {
            sum += along(s);
            cross = std::max(cross, across(s));
        }
        placed.total = axis_ == Axis::vertical ? Size{cross, sum} : Size{sum, cross};
        return placed;
    }

    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis) const override {
        return place(p, environment).total;
    }

    void draw(Rect frame, DrawContext& context) const override {
        const Placed placed = place(ProposedSize::exactly(frame.size()), context.environment);
        double position = axis_ == Axis::vertical ? frame.y : frame.x;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const Size s = placed.sizes[i];
            Rect child;
            if (axis_ == Axis::vertical) {
                const double dx = Alignment{alignment_.horizontal, VerticalAlignment::top}
                                      .offset(s, {frame.width, s.height})
                                      .x;
                child = {frame.x + dx, position, s.width, s.height};
            } else {
                const double dy = Alignment{HorizontalAlignment::leading, alignment_.vertical}
                                      .offset(s, {s.width, frame.height})
                                      .y;
                child = {position, frame.y + dy, s.width, s.height};
            }
            children_[i].draw(child, context);
            position += along(s) + spacing_;
        }
    }

    std::optional<Style> containerBackground() const override {
        for (const auto& child : children_)
            if (auto style = child.containerBackground()) return style;
        return std::nullopt;
    }

private:
    Axis axis_;
    Alignment alignment_;
    double spacing_;
    std::vector<View> children_;
};

class ZStackNode final : public ViewNode {
public:
    ZStackNode(Alignment alignment, std::vector<View> children)
        : alignment_(alignment), children_(std::move(children)) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis) const override {
        Size total;
        for (const auto& child : children_) {
            const Size s = child.sizeThatFits(p, environment);
            total = {std::max(total.width, s.width), std::max(total.height, s.height)};
        }
        return total;
    }
    void draw(Rect frame, DrawContext& context) const override {
        for (const auto& child : children_) {
            const Size s = child.sizeThatFits(ProposedSize::exactly(frame.size()), context.environment);
            const Point at = alignment_.offset(s, frame.size());
            child.draw({frame.x + at.x, frame.y + at.y, s.width, s.height}, context);
        }
    }
    std::optional<Style> containerBackground() const override {
        for (const auto& child : children_)
            if (auto style = child.containerBackground()) return style;
        return std::nullopt;
    }

private:
    Alignment alignment_;
    std::vector<View> children_;
};

// MARK: Modifiers

class ModifierNode : public ViewNode {
public:
    explicit ModifierNode(View child) : child_(std::move(child)) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis axis) const override {
        return child_.sizeThatFits(p, environment, axis);
    }
    void draw(Rect frame, DrawContext& context) const override { child_.draw(frame, context); }
    bool isSpacer() const override { return child_.isSpacer(); }
    std::optional<Style> containerBackground() const override { return child_.containerBackground(); }

protected:
    View child_;
};

class EnvironmentNode final : public ModifierNode {
public:
    EnvironmentNode(View child, std::function<void(EnvironmentValues&)> change)
        : ModifierNode(std::move(child)), change_(std::move(change)) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis axis) const override {
        EnvironmentValues changed = environment;
        change_(changed);
        return child_.sizeThatFits(p, changed, axis);
    }
    void draw(Rect frame, DrawContext& context) const override {
        const EnvironmentValues saved = context.environment;
        change_(context.environment);
        child_.draw(frame, context);
        context.environment = saved;
    }

private:
    std::function<void(EnvironmentValues&)> change_;
};

class FrameNode final : public ModifierNode {
public:
    struct Limits {
        std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
        std::optional<double> width, height;  // a fixed frame
    };
    FrameNode(View child, Limits limits, Alignment alignment)
        : ModifierNode(std::move(child)), limits_(limits), alignment_(alignment) {}

    static double flexible(std::optional<double> offered, std::optional<double> least,
                           std::optional<double> ideal, std::optional<double> most, double child) {
        if (!least && !most) return child;
        double result;
        if (most) {
            result = std::min(offered.value_or(ideal.value_or(child)), *most);
            if (!least) return result;
        } else {
            result = std::max(child, offered ? std::min(*offered, child) : child);
        }
        return std::max(result, *least);
    }

    ProposedSize childProposal(ProposedSize p) const {
        auto clampTo = [](std::optional<double> offered, std::optional<double> fixed,
                          std::optional<double> least, std::optional<double> ideal,
                          std::optional<double> most) -> std::optional<double> {
            if (fixed) return fixed;
            if (!offered) return ideal;
            double value = *offered;
            if (least) value = std::max(value, *least);
            if (most) value = std::min(value, *most);
            return value;
        };
        return {clampTo(p.width, limits_.width, limits_.minWidth, limits_.idealWidth, limits_.maxWidth),
                clampTo(p.height, limits_.height, limits_.minHeight, limits_.idealHeight, limits_.maxHeight)};
    }

    Size own(ProposedSize p, Size child) const {
        const double w = limits_.width ? *limits_.width
                                       : flexible(p.width, limits_.minWidth, limits_.idealWidth,
                                                  limits_.maxWidth, child.width);
        const double h = limits_.height ? *limits_.height
                                        : flexible(p.height, limits_.minHeight, limits_.idealHeight,
                                                   limits_.maxHeight, child.height);
        return {w, h};
    }

    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis) const override {
        return own(p, child_.sizeThatFits(childProposal(p), environment));
    }
    void draw(Rect frame, DrawContext& context) const override {
        const Size child =
            child_.sizeThatFits(childProposal(ProposedSize::exactly(frame.size())), context.environment);
        const Point at = alignment_.offset(child, frame.size());
        child_.draw({frame.x + at.x, frame.y + at.y, child.width, child.height}, context);
    }
    bool isSpacer() const override { return false; }

private:
    Limits limits_;
    Alignment alignment_;
};

class PaddingNode final : public ModifierNode {
public:
    PaddingNode(View child, double amount) : ModifierNode(std::move(child)), amount_(amount) {}
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis axis) const override {
        auto less = [&](std::optional<double> v) -> std::optional<double> {
            if (!v) return v;
            return std::max(0.0, *v - 2 * amount_);
        };
        const Size s = child_.sizeThatFits({less(p.width), less(p.height)}, environment, axis);
        return {s.width + 2 * amount_, s.height + 2 * amount_};
    }
    void draw(Rect frame, DrawContext& context) const override {
        child_.draw(frame.insetBy(amount_, amount_), context);
    }

private:
    double amount_;
};

class AspectRatioNode final : public ModifierNode {
public:
    AspectRatioNode(View child, std::optional<double> ratio, ContentMode mode)
        : ModifierNode(std::move(child)), ratio_(ratio), mode_(mode) {}

    Size fitted(ProposedSize p, const EnvironmentValues& environment) const {
        double ratio = ratio_.value_or(0);
        if (!ratio_) {
            const Size ideal = child_.sizeThatFits({}, environment);
            ratio = ideal.height > 0 ? ideal.width / ideal.height : 1;
        }
        if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
        const auto w = finite(p.width), h = finite(p.height);
        if (w && h) {
            const double width =
                mode_ == ContentMode::fit ? std::min(*w, *h * ratio) : std::max(*w, *h * ratio);
            return {width, width / ratio};
        }
        if (w) return {*w, *w / ratio};
        if (h) return {*h * ratio, *h};
        const Size ideal = child_.sizeThatFits({}, environment);
        return {ideal.width, ideal.width / ratio};
    }
    Size sizeThatFits(ProposedSize p, const EnvironmentValues& environment, Axis) const override {
        return child_.sizeThatFits(ProposedSize::exactly(fitted(p, environment)), environment);
    }
    void draw(Rect frame, DrawContext& context) const override {
        const Size box = fitted(ProposedSize::exactly(frame.size()), context.environment);
        const Size child = child_.sizeThatFits(ProposedSize::exactly(box), context.environment);
        const Point at = Alignment::center.offset(child, frame.size());
        child_.draw({frame.x + at.x, frame.y + at.y, child.width, child.height}, context);
    }

private:
    std::optional<double> ratio_;
    ContentMode mode_;
};

class TransformNode final : public ModifierNode {
public:
    // A map built from the frame the child is drawn in.
    TransformNode(View child, std::function<Transform(Rect)> make)
        : ModifierNode(std::move(child)), make_(std::move(make)) {}
    void draw(Rect frame, DrawContext& context) const override {
        const Transform saved = context.transform;
        context.transform = context.transform.concatenating(make_(frame));
        child_.draw(frame, context);
        context.transform = saved;
    }

private:
    std::function<Transform(Rect)> make_;
};

class OpacityNode final : public ModifierNode {
public:
    OpacityNode(View child, double value) : ModifierNode(std::move(child)), value_(value) {}
    void draw(Rect frame, DrawContext& context) const override {
        const double saved = context.opacity;
        context.opacity *= std::clamp(value_, 0.0, 1.0);
        child_.draw(frame, context);
        context.opacity = saved;
    }

private:
    double value_;
};

class ClipNode final : public ModifierNode {
public:
    using ModifierNode::ModifierNode;
    void draw(Rect frame, DrawContext& context) const override {
        const std::shared_ptr<const Path> saved = context.clip;
        context.clip = std::make_shared<const Path>(context.clipOutline(frame));
        child_.draw(frame, context);
        context.clip = saved;
    }
};

// Gathers the child's accessibility elements and hands `finish` the frame and
// the gathered list to turn into what the parent sees.
class AccessibilityNode final : public ModifierNode {
public:
    using Finish = std::function<std::vector<AccessibilityElement>(Rect, std::vector<AccessibilityElement>)>;
    AccessibilityNode(View child, Finish finish)
        : ModifierNode(std::move(child)), finish_(std::move(finish)) {}
    void draw(Rect frame, DrawContext& context) const override {
        std::vector<AccessibilityElement> gathered;
        auto* saved = context.accessibility;
        context.accessibility = &gathered;
        child_.draw(frame, context);
        context.accessibility = saved;
        for (auto& element : finish_(context.toWidget(frame), std::move(gathered)))
            saved->push_back(std::move(element));
    }

private:
    Finish finish_;
};

class ContainerBackgroundNode final : public ModifierNode {
public:
    ContainerBackgroundNode(View child, Style style) : ModifierNode(std::move(child)), style_(style) {}
    std::optional<Style> containerBackground() const override { return style_; }

private:
    Style style_;
};

void flatten(const std::vector<AccessibilityElement>& elements, std::vector<std::string>& labels,
             std::vector<std::string>& values) {
    for (const auto& element : elements) {
        if (!element.label.empty()) labels.push_back(element.label);
        if (!element.value.empty()) values.push_back(element.value);
        flatten(element.children, labels, values);
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

View wrap(std::shared_ptr<const ViewNode> node) {
    return View(std::move(node));
}

View environmentChange(const View& view, std::function<void(EnvironmentValues&)> change) {
    return wrap(std::make_shared<EnvironmentNode>(view, std::move(change)));
}

}  // namespace

// MARK: View

View::View() : node_(std::make_shared<EmptyNode>()) {}

Size View::sizeThatFits(ProposedSize proposal, const EnvironmentValues& environment, Axis axis) const {
    return node_->sizeThatFits(proposal, environment, axis);
}

void View::draw(Rect frame, DrawContext& context) const {
    node_->draw(frame, context);
}

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    FrameNode::Limits limits;
    limits.width = width;
    limits.height = height;
    return wrap(std::make_shared<FrameNode>(*this, limits, alignment));
}

View View::frame(std::optional<double> minWidth, std::optional<double> idealWidth,
                 std::optional<double> maxWidth, std::optional<double> minHeight,
                 std::optional<double> idealHeight, std::optional<double> maxHeight,
                 Alignment alignment) const {
    FrameNode::Limits limits{minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight, {}, {}};
    return wrap(std::make_shared<FrameNode>(*this, limits, alignment));
}

View View::frame(double maxWidth, Alignment alignment) const {
    return frame(std::nullopt, std::nullopt, maxWidth, std::nullopt, std::nullopt, std::nullopt, alignment);
}

View View::padding(double amount) const {
    return wrap(std::make_shared<PaddingNode>(*this, amount));
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    return wrap(std::make_shared<AspectRatioNode>(*this, ratio, mode));
}

View View::offset(double x, double y) const {
    return wrap(
        std::make_shared<TransformNode>(*this, [x, y](Rect) { return Transform::translation(x, y); }));
}

View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    return wrap(std::make_shared<TransformNode>(*this, [angle, anchor](Rect frame) {
        const double px = frame.x + anchor.x * frame.width, py = frame.y + anchor.y * frame.height;
        return Transform::translation(px, py)
            .concatenating(Transform::rotation(angle))
            .concatenating(Transform::translation(-px, -py));
    }));
}

View View::opacity(double value) const {
    return wrap(std::make_shared<OpacityNode>(*this, value));
}

View View::clipped() const {
    return wrap(std::make_shared<ClipNode>(*this));
}

View View::foregroundStyle(Style style) const {
    return environmentChange(*this, [style](EnvironmentValues& e) { e.foregroundStyle = style; });
}

View View::font(Font font) const {
    return environmentChange(*this, [font](EnvironmentValues& e) { e.font = font; });
}

View View::monospacedDigit() const {
    return environmentChange(*this, [](EnvironmentValues& e) { e.monospacedDigit = true; });
}

View View::lineLimit(std::optional<int> lines) const {
    return environmentChange(*this, [lines](EnvironmentValues& e) { e.lineLimit = lines; });
}

View View::minimumScaleFactor(double factor) const {
    return environmentChange(
        *this, [factor](EnvironmentValues& e) { e.minimumScaleFactor = std::clamp(factor, 0.01, 1.0); });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    return environmentChange(*this,
                             [alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}

View View::widgetAccentable(bool accentable) const {
    return environmentChange(*this, [accentable](EnvironmentValues& e) { e.accentable = accentable; });
}

View View::accessibilityLabel(std::string label) const {
    return wrap(std::make_shared<AccessibilityNode>(
        *this, [label](Rect frame, std::vector<AccessibilityElement> inner) {
            if (inner.size() == 1 && inner[0].children.empty()) {
                inner[0].label = label;
                return inner;
            }
            return std::vector<AccessibilityElement>{{label, "", frame, std::move(inner)}};
        }));
}

View View::accessibilityValue(std::string value) const {
    return wrap(std::make_shared<AccessibilityNode>(
        *this, [value](Rect frame, std::vector<AccessibilityElement> inner) {
            if (inner.size() == 1) {
                inner[0].value = value;
                return inner;
            }
            return std::vector<AccessibilityElement>{{"", value, frame, std::move(inner)}};
        }));
}

View View::accessibilityElement(AccessibilityChildren children) const {
    return wrap(std::make_shared<AccessibilityNode>(
        *this,
        [children](Rect frame, std::vector<AccessibilityElement> inner) -> std::vector<AccessibilityElement> {
            switch (children) {
                case AccessibilityChildren::contain:
                    return {{"", "", frame, std::move(inner)}};
                case AccessibilityChildren::ignore:
                    return {{"", "", frame, {}}};
                case AccessibilityChildren::combine: {
                    std::vector<std::string> labels, values;
                    flatten(inner, labels, values);
                    if (labels.empty() && values.empty()) return {};
                    return {{joined(labels), joined(values), frame, {}}};
                }
            }
            return inner;
        }));
}

View View::accessibilityHidden() const {
    return wrap(std::make_shared<AccessibilityNode>(
        *this, [](Rect, std::vector<AccessibilityElement>) { return std::vector<AccessibilityElement>{}; }));
}

View View::containerBackground(Style style, ContainerBackgroundPlacement) const {
    return wrap(std::make_shared<ContainerBackgroundNode>(*this, style));
}

// MARK: Views

View VStack(Alignment alignment, std::optional<double> spacing, std::vector<View> children) {
    return wrap(std::make_shared<StackNode>(Axis::vertical, alignment,
                                            spacing.value_or(metrics::stackSpacing), std::move(children)));
}

View HStack(Alignment alignment, std::optional<double> spacing, std::vector<View> children) {
    return wrap(std::make_shared<StackNode>(Axis::horizontal, alignment,
                                            spacing.value_or(metrics::stackSpacing), std::move(children)));
}

View ZStack(Alignment alignment, std::vector<View> children) {
    return wrap(std::make_shared<ZStackNode>(alignment, std::move(children)));
}

View Spacer(std::optional<double> minLength) {
    return wrap(std::make_shared<SpacerNode>(minLength.value_or(metrics::spacerMinLength)));
}

View Group(View child) {
    return wrap(std::make_shared<ModifierNode>(std::move(child)));
}

View Text(std::string text) {
    return wrap(std::make_shared<TextNode>(std::move(text)));
}

View Text(std::int64_t value, IntegerFormat format) {
    return wrap(std::make_shared<TextNode>(std::pair<std::int64_t, IntegerFormat>{value, std::move(format)}));
}

View Label(std::string title, std::string systemImage) {
    return HStack(Alignment::center, metrics::labelSpacing,
                  {Image(std::move(systemImage)).accessibilityHidden(), Text(std::move(title))});
}

View Image(std::string systemName) {
    return wrap(std::make_shared<ImageNode>(std::move(systemName)));
}

View Shape(std::function<Path(Rect)> outline, std::optional<Style> fill) {
    return wrap(std::make_shared<ShapeNode>(std::move(outline), fill));
}

View Rectangle(std::optional<Style> fill) {
    return Shape([](Rect frame) { return Path::rect(frame); }, fill);
}

View RoundedRectangle(double cornerRadius, CornerStyle style, std::optional<Style> fill) {
    return Shape([cornerRadius, style](Rect frame) { return Path::roundedRect(frame, cornerRadius, style); },
                 fill);
}

View EnvironmentReader(std::function<View(const EnvironmentValues&)> content) {
    return wrap(std::make_shared<EnvironmentReaderNode>(std::move(content)));
}

View GeometryReader(std::function<View(Size)> content) {
    return wrap(std::make_shared<GeometryReaderNode>(std::move(content)));
}

}  // namespace quorl::kit
