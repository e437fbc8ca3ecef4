#pragma once
// Colours and styles of the kit. A `Style` names what to paint (a plain
// colour, a hierarchical level of the foreground, a system fill, the chart
// accent); `resolve` turns it into a colour for a scheme and rendering mode.

#include <string>
#include <string_view>

namespace quorl::kit {

enum class ColorScheme { light, dark };
enum class RenderingMode { fullColor, accented, vibrant };

std::string_view rawValue(ColorScheme scheme);
std::string_view rawValue(RenderingMode mode);

/// A colour in sRGB with straight alpha, each component 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
    bool operator==(const Color&) const = default;

    /// The colour of hue, saturation and brightness (hexcone model), each 0...1.
    static Color hsb(double hue, double saturation, double brightness, double opacity = 1);
    static Color white(double opacity = 1) { return {1, 1, 1, opacity}; }
    static Color black(double opacity = 1) { return {0, 0, 0, opacity}; }

    /// "#rrggbb" of the colour components, opacity left out.
    std::string hex() const;
    /// CIE lightness L* / 100 of the colour, 0...1.
    double lightness() const;
};

/// What a shape or text is painted with.
struct Style {
    enum class Kind { color, primary, secondary, tertiary, quaternary, tertiaryFill, chart };
    Kind kind = Kind::primary;
    Color color;         ///< for `Kind::color`
    double opacity = 1;  ///< applied on top of the style's own opacity
    bool operator==(const Style&) const = default;

    /// The same style at `value` times its opacity.
    constexpr Style withOpacity(double value) const {
        Style copy = *this;
        copy.opacity *= value;
        return copy;
    }

    static Style plain(Color color) { return {Kind::color, color}; }
    static const Style primary, secondary, tertiary, quaternary, tertiaryFill, chart;

    /// "color", "primary", ... "tertiaryFill", "chart".
    std::string_view name() const;
};

inline constexpr Style Style::primary{Style::Kind::primary, {}};
inline constexpr Style Style::secondary{Style::Kind::secondary, {}};
inline constexpr Style Style::tertiary{Style::Kind::tertiary, {}};
inline constexpr Style Style::quaternary{Style::Kind::quaternary, {}};
inline constexpr Style Style::tertiaryFill{Style::Kind::tertiaryFill, {}};
inline constexpr Style Style::chart{Style::Kind::chart, {}};

/// What is painted: a shape, or a text.
enum class Paint { shape, text };

/// The colour `style` paints with in `scheme` and `mode`, with `accentable`
/// telling whether the paint lies in an accent group. Full colour paints
/// styles as they are; accented paints accent groups in the accent tint (their
/// own opacity kept) and the rest in the primary colour, save texts below the
/// primary level, which keep the primary colour inside accent groups too (the
/// tint at their opacity would fade into the tinted base); vibrant paints
/// everything white with the colour's lightness (in the dark scheme) as a
/// share of its opacity.
Color resolve(const Style& style, ColorScheme scheme, RenderingMode mode, bool accentable,
              Paint paint = Paint::shape);

/// The colour of the widget's base under its container background.
Color widgetBase(ColorScheme scheme, RenderingMode mode);

}  // namespace quorl::kit
