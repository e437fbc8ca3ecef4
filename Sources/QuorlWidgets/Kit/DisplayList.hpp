#pragma once
// The display list: what a laid-out widget draws, as a flat list of fills,
// strokes and text runs in widget coordinates, each with its resolved colour,
// opacity and transform, plus the widget's accessibility elements. The
// renderer draws it; tests compare its JSON form.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlWidgets/Kit/Color.hpp"
#include "QuorlWidgets/Kit/Path.hpp"
#include "QuorlWidgets/Kit/TextEngine.hpp"

namespace quorl::kit {

struct DisplayItem {
    enum class Kind { fill, stroke, text };
    Kind kind = Kind::fill;
    Path path;             ///< fill and stroke
    double lineWidth = 0;  ///< stroke
    TextLayout text;       ///< text
    Point origin;          ///< text: the paragraph's top-left
    Color color;           ///< the resolved paint, its own alpha included
    std::string style;     ///< the style it was resolved from ("secondary", "color", ...)
    double opacity = 1;    ///< the product of the opacities around it
    bool accent = false;   ///< painted as part of an accent group
    Transform transform;   ///< applied to the geometry; identity unless rotated or scaled
    /// The outline, in widget coordinates, that the item shows only inside of
    /// (shared by the items drawn under one clip).
    std::shared_ptr<const Path> clip;
};

/// One element that assistive technologies read.
struct AccessibilityElement {
    std::string label;
    std::string value;
    Rect frame;
    std::vector<AccessibilityElement> children;
    bool operator==(const AccessibilityElement&) const = default;

    /// The label, ", " and the value (when there is one), then the children's texts.
    std::string spoken() const;
};

struct DisplayList {
    Size size;
    Path clip;   ///< the widget's outline; nothing is drawn outside it
    Color base;  ///< the widget's own colour under everything
    std::vector<DisplayItem> items;
    std::vector<AccessibilityElement> accessibility;

    /// The list as JSON with every coordinate rounded to `decimals` places.
    json::Value toJSON(int decimals = 2) const;
    /// Every element's spoken text, one a line.
    std::string accessibilityText() const;
};

}  // namespace quorl::kit
