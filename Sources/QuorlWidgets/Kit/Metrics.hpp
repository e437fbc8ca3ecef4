#pragma once
// The kit's fixed numbers in one place: widget sizes, text-style sizes,
// default spacings, hierarchical opacities, system colours and chart metrics.
// Each stands for what the platform's widget host and views would choose.

#include <array>

namespace quorl::kit::metrics {

// Widget families, in points.
inline constexpr double smallWidth = 170;  ///< systemSmall is square
inline constexpr double smallHeight = 170;
inline constexpr double mediumWidth = 364;  ///< systemMedium: two small widgets wide
inline constexpr double mediumHeight = 170;
inline constexpr double largeWidth = 364;  ///< systemLarge: two small widgets high
inline constexpr double largeHeight = 382;
inline constexpr double contentMargin = 16;       ///< the host's margin around a widget's content
inline constexpr double widgetCornerRadius = 22;  ///< the widget's continuous outer corners

// Text styles (point sizes).
inline constexpr double largeTitleSize = 26;
inline constexpr double titleSize = 22;
inline constexpr double title2Size = 17;
inline constexpr double title3Size = 15;
inline constexpr double headlineSize = 13;
inline constexpr double bodySize = 13;
inline constexpr double calloutSize = 12;
inline constexpr double subheadlineSize = 11;
inline constexpr double footnoteSize = 10;
inline constexpr double captionSize = 10;
inline constexpr double caption2Size = 10;

// Font files: the system face (with tabular figures) and the rounded face.
inline constexpr const char* systemFamily = "Inter";
inline constexpr const char* roundedFamily = "Comfortaa";
inline constexpr std::array<const char*, 8> fontFiles = {
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
    "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
    "/usr/share/fonts/opentype/inter/Inter-Bold.otf",
    "/usr/share/fonts/opentype/inter/Inter-Light.otf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf",
};
/// The system's font folders, whose fonts draw what the two faces lack
/// (Arabic, Hebrew, many combining marks, ...). Their own copies of the two
/// families are left out, so the two faces always come from the files above.
inline constexpr std::array<const char*, 2> fallbackFontFolders = {"/usr/share/fonts",
                                                                   "/usr/local/share/fonts"};

// Layout.
inline constexpr double stackSpacing = 8;         ///< default spacing between the children of a stack
inline constexpr double spacerMinLength = 8;      ///< a spacer's least length along its stack
inline constexpr double labelSpacing = 5;         ///< between a label's symbol and its title
inline constexpr double defaultShapeSize = 10;    ///< a shape's or geometry reader's ideal size
inline constexpr double symbolHeightRatio = 0.8;  ///< a symbol's height as a share of its font size

// Hierarchical styles: the opacity of the label colour for each level, per
// scheme in full colour (the dark levels also serve the accented mode). A
// secondary text keeps at least 4.5:1 contrast against the widget's
// background in every scheme and mode.
inline constexpr std::array<double, 4> lightLevels = {0.85, 0.55, 0.25, 0.1};
inline constexpr std::array<double, 4> darkLevels = {0.85, 0.55, 0.25, 0.1};
/// The vibrant mode's levels: its white stands on the lighter backdrop of the
/// desktop, so the secondary level is stronger.
inline constexpr std::array<double, 4> vibrantLevels = {0.85, 0.8, 0.25, 0.1};
// The system fill colour (118, 118, 128) and its tertiary opacity per scheme.
inline constexpr std::array<double, 3> fillRGB = {118.0 / 255, 118.0 / 255, 128.0 / 255};
inline constexpr double tertiaryFillLight = 0.12;
inline constexpr double tertiaryFillDark = 0.24;
// The widget's own base under its container background.
inline constexpr std::array<double, 3> widgetBaseLight = {1, 1, 1};
inline constexpr std::array<double, 3> widgetBaseDark = {0.118, 0.118, 0.125};
// The accented mode: the tint of accent groups and the tinted base.
inline constexpr std::array<double, 3> accentTint = {0.35, 0.67, 1.0};
inline constexpr std::array<double, 3> accentedBase = {0.10, 0.16, 0.26};
// The vibrant mode's backdrop (the desktop seen through the widget).
inline constexpr std::array<double, 3> vibrantBase = {0.28, 0.30, 0.34};
// The default colour of chart marks (the system accent, blue).
inline constexpr std::array<double, 3> chartLight = {0, 122.0 / 255, 1};
inline constexpr std::array<double, 3> chartDark = {10.0 / 255, 132.0 / 255, 1};

// Charts.
inline constexpr double lineWidth = 2;           ///< a line mark's stroke
inline constexpr double gridLineWidth = 0.5;     ///< grid lines and ticks
inline constexpr double gridLineOpacity = 0.25;  ///< grid lines in the primary colour
inline constexpr double axisLabelSize = 9;       ///< axis value labels
inline constexpr double axisLabelGap = 4;        ///< between the plot and its labels
inline constexpr double barBandFraction = 0.6;   ///< a bar's width as a share of its category's band
inline constexpr int automaticTickCount = 4;     ///< the ticks an automatic numeric axis aims at
/// The least space between two x-axis labels that are drawn.
inline constexpr double axisLabelMinimumGap = 5;
/// The widest an automatic value label may be, as a share of the chart's
/// width, before large values are written in thousands, millions, ...
inline constexpr double axisLabelMaximumShare = 0.25;

}  // namespace quorl::kit::metrics
