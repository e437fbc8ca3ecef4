#pragma once
// Views as values. A view answers the size it wants for a proposed size
// (layout) and, given the frame its parent chose, emits display items
// (drawing); neither pass touches a drawing backend. Modifiers return a new
// view that wraps the old one, so an arrangement reads as it is written:
//
//     VStack(Alignment::leading, 4, {Label(title, "keyboard").font(Font::caption), Spacer(), ...})

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorlWidgets/Kit/DisplayList.hpp"
#include "QuorlWidgets/Kit/EnvironmentValues.hpp"
#include "QuorlWidgets/Kit/Geometry.hpp"
#include "QuorlWidgets/Kit/Path.hpp"

namespace quorl::kit {

/// What drawing passes down: the environment, the map to widget coordinates,
/// the opacity so far, and where items and accessibility elements go.
class DrawContext {
public:
    DrawContext(EnvironmentValues environment, DisplayList& list);

    EnvironmentValues environment;
    Transform transform;
    double opacity = 1;
    std::vector<AccessibilityElement>* accessibility;
    /// Items drawn while it is set show only inside this outline (widget coordinates).
    std::shared_ptr<const Path> clip;

    /// Fills `path` (local coordinates) with `style`.
    void fill(const Path& path, const Style& style);
    /// Strokes `path` with a line of `width` points.
    void stroke(const Path& path, double width, const Style& style);
    /// Draws a laid-out paragraph with its top-left at `origin`.
    void text(const TextLayout& layout, Point origin, const Style& style);
    /// Adds an accessibility element over the local rectangle `frame`.
    void element(std::string label, std::string value, Rect frame);
    /// The box in widget coordinates that holds the local rectangle `frame`.
    Rect toWidget(Rect frame) const;
    /// The local rectangle `frame` as an outline in widget coordinates, for `clip`.
    Path clipOutline(Rect frame) const;

private:
    DisplayList* list_;
    DisplayItem item(const Style& style, Paint paint = Paint::shape) const;
    // Adds `out` with `path` mapped to widget coordinates (or kept with the transform).
    void push(DisplayItem out, const Path& path);
};

/// The stack axis a child is measured along (spacers grow along it).
enum class Axis { none, horizontal, vertical };

class ViewNode {
public:
    virtual ~ViewNode() = default;
    virtual Size sizeThatFits(ProposedSize proposal, const EnvironmentValues& environment,
                              Axis axis) const = 0;
    virtual void draw(Rect frame, DrawContext& context) const = 0;
    virtual bool isSpacer() const { return false; }
    /// The container background this view asks its widget for, if any.
    virtual std::optional<Style> containerBackground() const { return std::nullopt; }
};

enum class ContentMode { fit, fill };
enum class AccessibilityChildren { combine, ignore, contain };
enum class ContainerBackgroundPlacement { widget };

/// How integers are written: in `locale`, or the environment's locale when none.
struct IntegerFormat {
    std::optional<Locale> locale;
    static IntegerFormat number() { return {}; }
};

/// A view: a shared, immutable node tree.
class View {
public:
    View();  ///< the empty view
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}

    /// The size the view takes for `proposal`.
    Size sizeThatFits(ProposedSize proposal, const EnvironmentValues& environment,
                      Axis axis = Axis::none) const;
    /// Emits the view's items for the frame `frame`.
    void draw(Rect frame, DrawContext& context) const;
    bool isSpacer() const { return node_->isSpacer(); }
    std::optional<Style> containerBackground() const { return node_->containerBackground(); }
    const std::shared_ptr<const ViewNode>& node() const { return node_; }

    // Layout modifiers.
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center) const;
    View frame(std::optional<double> minWidth, std::optional<double> idealWidth,
               std::optional<double> maxWidth, std::optional<double> minHeight,
               std::optional<double> idealHeight, std::optional<double> maxHeight,
               Alignment alignment = Alignment::center) const;
    /// `frame(maxWidth:alignment:)`.
    View frame(double maxWidth, Alignment alignment) const;
    View padding(double amount) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;

    // Drawing modifiers: they move or fade what the view draws, not its layout.
    View offset(double x, double y) const;
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    View opacity(double value) const;
    /// `clipped()`: nothing the view draws shows outside its frame. A clip
    /// within this one takes its place for what it holds.
    View clipped() const;

    // EnvironmentValues modifiers, handed down to every descendant.
    View foregroundStyle(Style style) const;
    View font(Font font) const;
    View monospacedDigit() const;
    View lineLimit(std::optional<int> lines) const;
    View minimumScaleFactor(double factor) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View widgetAccentable(bool accentable = true) const;

    // Accessibility.
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityElement(AccessibilityChildren children) const;
    View accessibilityHidden() const;

    /// Asks the widget to draw `style` behind everything, edge to edge.
    View containerBackground(Style style, ContainerBackgroundPlacement placement) const;

private:
    std::shared_ptr<const ViewNode> node_;
};

/// Children laid out top to bottom; absent spacing is the default spacing.
View VStack(Alignment alignment, std::optional<double> spacing, std::vector<View> children);
/// Children laid out leading to trailing.
View HStack(Alignment alignment, std::optional<double> spacing, std::vector<View> children);
/// Children on top of each other, later ones above.
View ZStack(Alignment alignment, std::vector<View> children);
/// Space that grows along its stack, at least `minLength` (the default spacing when absent).
View Spacer(std::optional<double> minLength = std::nullopt);
/// A view that only groups: it lays out and draws its one child as it is.
View Group(View child);
View Text(std::string text);
/// An integer written with `format`'s locale grouping.
View Text(std::int64_t value, IntegerFormat format);
/// A symbol and a title side by side; read aloud as the title.
View Label(std::string title, std::string systemImage);
/// A symbol of the kit's own vector glyphs, sized by the font.
View Image(std::string systemName);
/// A shape that fills its frame: `outline` makes the path for the frame.
View Shape(std::function<Path(Rect)> outline, std::optional<Style> fill = std::nullopt);
View Rectangle(std::optional<Style> fill = std::nullopt);
View RoundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::continuous,
                      std::optional<Style> fill = std::nullopt);
/// Takes all the space offered and builds its content for that size, placed at the top-left.
View GeometryReader(std::function<View(Size)> content);

/// A view built from the environment it is laid out and drawn in (what a view
/// reads as `@Environment(\.colorScheme)` or the widget rendering mode).
View EnvironmentReader(std::function<View(const EnvironmentValues&)> content);

/// The vector glyphs of `Image(systemName:)`.
namespace symbols {
/// The glyph `name` drawn in `frame`, or none for a name the kit does not draw.
std::optional<Path> path(std::string_view name, Rect frame);
/// Width over height of the glyph (1 for an unknown name).
double aspectRatio(std::string_view name);
/// What assistive technologies read for the glyph.
std::string accessibilityName(std::string_view name);
}  // namespace symbols

}  // namespace quorl::kit
