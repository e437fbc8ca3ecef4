#include "QuorlCore/Keyboard/HeatColors.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

namespace {

struct Family {
    std::string_view word;
    double hue;
    double saturation;
};

constexpr std::array<Family, 8> families = {{
    {"amber", 0.08, 1},
    {"rust", 0.02, 1},
    {"gold", 0.12, 1},
    {"green", 0.36, 0.8},
    {"teal", 0.5, 0.85},
    {"blue", 0.62, 0.85},
    {"purple", 0.78, 0.7},
    {"graphite", 0.6, 0},
}};

const Family& family(MapColor color) {
    return families[static_cast<std::size_t>(color.value)];
}

double linearised(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double MapColor::hue() const {
    return family(*this).hue;
}

double MapColor::saturation() const {
    return family(*this).saturation;
}

std::string_view MapColor::rawValue() const {
    return family(*this).word;
}

std::optional<MapColor> MapColor::fromRawValue(std::string_view word) {
    return caseWithRawValue<MapColor>(allCases, word);
}

json::Value MapColor::toJSON() const {
    return std::string(rawValue());
}

MapColor MapColor::fromJSON(const json::Value& value, std::string_view path) {
    std::string word = json::asString(value, path);
    auto color = fromRawValue(word);
    if (!color) {
        throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, std::string(path),
                                  "Cannot initialize MapColor from invalid String value " + word);
    }
    return *color;
}

namespace HeatRamp {

std::optional<HSB> hsb(int step, Appearance appearance, Contrast contrast, MapColor color) {
    if (step < 1) return std::nullopt;
    const double t = step <= 5 ? static_cast<double>(step) / 5 : 1;
    const double k = contrast == Contrast::increased ? 1.15 : 1;
    HSB result;
    result.hue = color.hue();
    if (appearance == Appearance::dark) {
        result.saturation = (t * 0.4 + 0.5) * color.saturation();
        result.brightness = std::min(k * (t * 0.78) + 0.22, 1.0);
    } else {
        result.saturation = (t * 0.82 + 0.12) * color.saturation();
        result.brightness = std::max(k * (t * -0.58) + 1, 0.3);
    }
    return result;
}

RGB rgb(double h, double s, double v) {
    // Out-of-range hues come round to the same colour; a hue that is not a
    // number at all counts as 0. This keeps the sector index below in 0...5.
    if (!std::isfinite(h)) h = 0;
    if (h < 0 || h >= 1) {
        h -= std::floor(h);
        if (h >= 1) h = 0;  // a tiny negative hue rounds up to a whole turn
    }
    const double h6 = h * 6;
    const double i = std::trunc(h6);
    const double f = h6 - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double u = v * (1 - s * (1 - f));
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, u, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, u};
        case 3:
            return {p, q, v};
        case 4:
            return {u, p, v};
        default:
            return {v, p, q};
    }
}

std::optional<TextContrast> contrast(int step, Appearance appearance, MapColor color) {
    auto colour = hsb(step, appearance, Contrast::standard, color);
    if (!colour) return std::nullopt;
    const RGB channels = rgb(colour->hue, colour->saturation, colour->brightness);
    const double luminance = 0.2126 * linearised(channels.red) + 0.7152 * linearised(channels.green) +
                             0.0722 * linearised(channels.blue);
    return TextContrast{1.05 / (luminance + 0.05), (luminance + 0.05) / 0.05};
}

bool whiteText(int step, Appearance appearance, MapColor color) {
    auto ratios = contrast(step, appearance, color);
    return ratios && ratios->white > ratios->black;
}

bool darkText(int step, Appearance appearance, MapColor color) {
    auto ratios = contrast(step, appearance, color);
    return ratios && !(ratios->white > ratios->black);
}

}  // namespace HeatRamp

}  // namespace quorl
