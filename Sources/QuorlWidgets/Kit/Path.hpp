#pragma once
// Vector outlines: move, line, cubic and close elements, with a record of the
// primitive shapes they were built from so a display list reads as shapes.
// Paths are filled with the non-zero rule, so a union of outlines that wind
// the same way is their joined area without a seam.

#include <string>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlWidgets/Kit/Geometry.hpp"

namespace quorl::kit {

enum class CornerStyle { circular, continuous };
enum class FillRule { nonZero, evenOdd };

class Path {
public:
    struct Element {
        enum class Kind { move, line, cubic, close };
        Kind kind = Kind::move;
        Point points[3] = {};  ///< move and line: [0]; cubic: two controls, then the end point
        bool operator==(const Element&) const = default;
    };

    /// One primitive the path holds, for reading a display list.
    struct Part {
        enum class Kind { rect, roundedRect, ellipse, custom };
        Kind kind = Kind::custom;
        Rect rect;
        double radius = 0;
        CornerStyle style = CornerStyle::circular;
        bool operator==(const Part&) const = default;
    };

    Path() = default;
    bool operator==(const Path&) const = default;

    static Path rect(Rect rect);
    /// A rounded rectangle; the continuous style blends each corner into its
    /// edges over about 1.53 radii (a superellipse-like curve), the radius
    /// held to what the rectangle can take.
    static Path roundedRect(Rect rect, double radius, CornerStyle style = CornerStyle::continuous);
    static Path ellipse(Rect rect);

    void moveTo(Point p);
    void lineTo(Point p);
    void cubicTo(Point control1, Point control2, Point end);
    void close();

    /// The union with `other`: its outlines added to this path's.
    Path united(const Path& other) const;
    /// This path moved by (dx, dy).
    Path translated(double dx, double dy) const;
    /// This path mapped by `transform` (its parts kept only when it is a translation).
    Path transformed(const Transform& transform) const;

    /// The same outlines filled with `rule`.
    Path filled(FillRule rule) const {
        Path copy = *this;
        copy.rule_ = rule;
        return copy;
    }
    FillRule fillRule() const { return rule_; }
    /// The same outlines, written in JSON as the glyph `name` over `frame`.
    Path named(std::string name, Rect frame) const {
        Path copy = *this;
        copy.name_ = std::move(name);
        copy.nameFrame_ = frame;
        return copy;
    }

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<Part>& parts() const { return parts_; }
    /// The box of all points, control points included.
    Rect bounds() const;

    /// SVG path data ("M1 2L3 4C...Z") with coordinates rounded to `decimals`.
    std::string svgData(int decimals = 3) const;
    /// The parts as JSON (custom paths as SVG data), coordinates rounded to `decimals`.
    json::Value toJSON(int decimals = 2) const;

private:
    std::vector<Element> elements_;
    std::vector<Part> parts_;
    FillRule rule_ = FillRule::nonZero;
    std::string name_;
    Rect nameFrame_;
    bool custom_ = false;  ///< built element by element, so the parts do not tell it all
};

/// `value` rounded to `decimals` places (negative zero written as zero).
double rounded(double value, int decimals);

}  // namespace quorl::kit
