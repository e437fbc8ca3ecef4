#pragma once
// The values a view tree reads from its surroundings: what the host sets
// (scheme, rendering mode, scale, locale) and what modifiers hand down to
// their descendants (font, foreground style, text limits, accent marking).

#include <optional>

#include "QuorlCore/Platform/Locale.hpp"
#include "QuorlWidgets/Kit/Color.hpp"
#include "QuorlWidgets/Kit/Font.hpp"
#include "QuorlWidgets/Kit/TextEngine.hpp"

namespace quorl::kit {

struct EnvironmentValues {
    ColorScheme colorScheme = ColorScheme::light;
    RenderingMode renderingMode = RenderingMode::fullColor;
    double displayScale = 1;
    Locale locale{"en_US"};

    Font font = Font::body;
    Style foregroundStyle = Style::primary;
    bool monospacedDigit = false;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    bool accentable = false;  ///< inside a `widgetAccentable(true)` group

    /// The face that draws text here: the font with tabular figures when either
    /// the font or the environment asks for them.
    FontSpec fontSpec() const;
};

}  // namespace quorl::kit
