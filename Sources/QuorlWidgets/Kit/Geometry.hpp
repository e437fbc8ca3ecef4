#pragma once
// Points, sizes, rectangles, alignments and affine transforms of the widget
// kit, in points with y growing downwards.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quorl::kit {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    /// The rectangle shrunk by `dx` on the left and right and `dy` on the top
    /// and bottom; a negative amount grows it.
    Rect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    /// The smallest rectangle holding both.
    Rect united(const Rect& other) const {
        const double left = std::min(x, other.x), top = std::min(y, other.y);
        return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
    }
};

/// A size offered to a view: an absent dimension asks for the view's ideal
/// size, `infinity` for its largest.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
    bool operator==(const ProposedSize&) const = default;
    static ProposedSize exactly(Size size) { return {size.width, size.height}; }
};

/// A point in the unit square of a frame: (0, 0) top-left, (1, 1) bottom-right.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    bool operator==(const UnitPoint&) const = default;
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

/// Where a child sits in a larger frame, in both directions.
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    bool operator==(const Alignment&) const = default;

    static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading,
        bottomTrailing;

    /// The offset of a box of `inner` size aligned in a box of `outer` size.
    Point offset(Size inner, Size outer) const {
        const double dx = horizontal == HorizontalAlignment::leading    ? 0
                          : horizontal == HorizontalAlignment::trailing ? outer.width - inner.width
                                                                        : (outer.width - inner.width) / 2;
        const double dy = vertical == VerticalAlignment::top      ? 0
                          : vertical == VerticalAlignment::bottom ? outer.height - inner.height
                                                                  : (outer.height - inner.height) / 2;
        return {dx, dy};
    }
};

inline constexpr Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing,
                                                     VerticalAlignment::bottom};

/// An angle, kept in radians; positive turns clockwise on the screen.
struct Angle {
    double radians = 0;
    bool operator==(const Angle&) const = default;
    static Angle degrees(double value) { return {value * 0.017453292519943295}; }
};

/// An affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Transform&) const = default;

    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Transform rotation(Angle angle) {
        const double cs = std::cos(angle.radians), sn = std::sin(angle.radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// This map applied after `inner`: (this ∘ inner)(p) = this(inner(p)).
    Transform concatenating(const Transform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool isTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
};

}  // namespace quorl::kit
