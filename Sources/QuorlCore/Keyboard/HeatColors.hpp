#pragma once
// Heat colours: the eight colour families a heat step 1...5 is drawn in, the
// step's hue, saturation and brightness for a light or dark appearance, and
// whether white or dark text reads better on it. Step 0 has no heat colour.

#include <array>
#include <optional>
#include <string_view>

#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl {

/// A heat colour family, stored and written as its word ("rust", ...).
struct MapColor {
    enum Value { amber, rust, gold, green, teal, blue, purple, graphite };

    static constexpr std::array<Value, 8> allCases = {amber, rust, gold, green, teal, blue, purple, graphite};
    /// The default family.
    static constexpr Value usual = rust;

    Value value = usual;

    constexpr MapColor() = default;
    constexpr MapColor(Value v)
        : value(v) {}  // NOLINT(google-explicit-constructor): a case reads as its family
    auto operator<=>(const MapColor&) const = default;

    /// The family's hue, a fraction of a full turn.
    double hue() const;
    /// The family's saturation at full heat, 0...1.
    double saturation() const;

    /// The family's word.
    std::string_view rawValue() const;
    /// The family of an exact, case-sensitive word, or none.
    static std::optional<MapColor> fromRawValue(std::string_view word);

    /// The word as a JSON string.
    json::Value toJSON() const;
    /// Reads a word. Throws `json::DecodingError` for a non-string or a word that is no family.
    static MapColor fromJSON(const json::Value& value, std::string_view path = {});
};

/// Turns heat steps into colours.
namespace HeatRamp {

/// Amber's hue; kept for callers that want a fixed heat hue.
inline constexpr double hue = 0.08;

enum class Appearance { light, dark };
/// The platform's increased-contrast setting, which stretches the brightness change.
enum class Contrast { standard, increased };

struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    bool operator==(const HSB&) const = default;
};

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGB&) const = default;
};

/// Contrast ratios of white and of black text on a colour.
struct TextContrast {
    double white = 0;
    double black = 0;
    bool operator==(const TextContrast&) const = default;
};

/// The colour of heat step `step` in family `color`: none below step 1;
/// steps above 5 are drawn as 5.
std::optional<HSB> hsb(int step, Appearance appearance, Contrast contrast, MapColor color);

/// Hexcone conversion of hue, saturation and value to red, green and blue.
/// A non-finite hue counts as 0 and any hue is taken modulo one turn.
RGB rgb(double h, double s, double v);

/// The WCAG 2.0 contrast ratios of white and black text on step `step`'s
/// colour (standard contrast); none below step 1.
std::optional<TextContrast> contrast(int step, Appearance appearance, MapColor color);

/// True when white text contrasts more than black on that step.
bool whiteText(int step, Appearance appearance, MapColor color);

/// True when the step is at least 1 and white text does not contrast more than black.
bool darkText(int step, Appearance appearance, MapColor color);

}  // namespace HeatRamp

}  // namespace quorl
