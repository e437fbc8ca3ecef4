#include "QuorlWidgets/Kit/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QuorlCore/Keyboard/HeatColors.hpp"
#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit {

std::string_view rawValue(ColorScheme scheme) {
    return scheme == ColorScheme::light ? "light" : "dark";
}

std::string_view rawValue(RenderingMode mode) {
    switch (mode) {
        case RenderingMode::fullColor:
            return "fullColor";
        case RenderingMode::accented:
            return "accented";
        case RenderingMode::vibrant:
            return "vibrant";
    }
    return "fullColor";
}

Color Color::hsb(double hue, double saturation, double brightness, double opacity) {
    const auto rgb = HeatRamp::rgb(hue, std::clamp(saturation, 0.0, 1.0), std::clamp(brightness, 0.0, 1.0));
    return {rgb.red, rgb.green, rgb.blue, opacity};
}

std::string Color::hex() const {
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(red), byte(green), byte(blue));
    return text;
}

double Color::lightness() const {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double y = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return std::clamp((116 * f - 16) / 100, 0.0, 1.0);
}

std::string_view Style::name() const {
    switch (kind) {
        case Kind::color:
            return "color";
        case Kind::primary:
            return "primary";
        case Kind::secondary:
            return "secondary";
        case Kind::tertiary:
            return "tertiary";
        case Kind::quaternary:
            return "quaternary";
        case Kind::tertiaryFill:
            return "tertiaryFill";
        case Kind::chart:
            return "chart";
    }
    return "primary";
}

namespace {

Color fromArray(const std::array<double, 3>& rgb, double opacity = 1) {
    return {rgb[0], rgb[1], rgb[2], opacity};
}

// The style's own colour in a scheme, as full-colour rendering shows it,
// with the hierarchical levels at `levels`.
Color natural(const Style& style, ColorScheme scheme, const std::array<double, 4>& levels) {
    const bool dark = scheme == ColorScheme::dark;
    const Color label = dark ? Color::white() : Color::black();
    auto level = [&](std::size_t i) { return Color{label.red, label.green, label.blue, levels[i]}; };
    switch (style.kind) {
        case Style::Kind::color:
            return style.color;
        case Style::Kind::primary:
            return level(0);
        case Style::Kind::secondary:
            return level(1);
        case Style::Kind::tertiary:
            return level(2);
        case Style::Kind::quaternary:
            return level(3);
        case Style::Kind::tertiaryFill:
            return fromArray(metrics::fillRGB, dark ? metrics::tertiaryFillDark : metrics::tertiaryFillLight);
        case Style::Kind::chart:
            return fromArray(dark ? metrics::chartDark : metrics::chartLight);
    }
    return level(0);
}

// The hierarchical levels that a text is dimmed to beside the primary one.
bool belowPrimary(const Style& style) {
    return style.kind == Style::Kind::secondary || style.kind == Style::Kind::tertiary ||
           style.kind == Style::Kind::quaternary;
}

Color resolveOwn(const Style& style, ColorScheme scheme, RenderingMode mode, bool accentable, Paint paint) {
    switch (mode) {
        case RenderingMode::fullColor:
            return natural(style, scheme,
                           scheme == ColorScheme::dark ? metrics::darkLevels : metrics::lightLevels);
        case RenderingMode::accented: {
            const Color own = natural(style, ColorScheme::dark, metrics::darkLevels);
            if (style.kind == Style::Kind::tertiaryFill) return own;
            // A dimmed text keeps the white of the unaccented content: the
            // tint at its opacity would fade into the tinted base.
            if (accentable && !(paint == Paint::text && belowPrimary(style)))
                return fromArray(metrics::accentTint, own.opacity);
            return Color::white(own.opacity);
        }
        case RenderingMode::vibrant: {
            const Color own = natural(style, ColorScheme::dark, metrics::vibrantLevels);
            return Color::white(own.opacity * own.lightness());
        }
    }
    return natural(style, scheme, metrics::lightLevels);
}

}  // namespace

Color resolve(const Style& style, ColorScheme scheme, RenderingMode mode, bool accentable, Paint paint) {
    Color color = resolveOwn(style, scheme, mode, accentable, paint);
    color.opacity *= style.opacity;
    return color;
}

Color widgetBase(ColorScheme scheme, RenderingMode mode) {
    switch (mode) {
        case RenderingMode::fullColor:
            return fromArray(scheme == ColorScheme::dark ? metrics::widgetBaseDark
                                                         : metrics::widgetBaseLight);
        case RenderingMode::accented:
            return fromArray(metrics::accentedBase);
        case RenderingMode::vibrant:
            return fromArray(metrics::vibrantBase);
    }
    return fromArray(metrics::widgetBaseLight);
}

}  // namespace quorl::kit
