#pragma once
// Fonts: the platform's text styles at their point sizes, the default and
// rounded designs, weights, and tabular figures.

#include <string>
#include <string_view>

namespace quorl::kit {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2
};
enum class FontDesign { standard, rounded };
enum class FontWeight { light, regular, medium, semibold, bold };

struct Font {
    TextStyle style = TextStyle::body;
    FontDesign design = FontDesign::standard;
    FontWeight weight = FontWeight::regular;
    bool monospacedDigit = false;  ///< tabular figures
    bool operator==(const Font&) const = default;

    /// `.system(style, design:)`.
    static Font system(TextStyle style, FontDesign design = FontDesign::standard);
    static const Font largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote,
        caption, caption2;

    Font weighted(FontWeight value) const;
    Font withMonospacedDigit() const;

    /// The point size of the style.
    double pointSize() const;
    /// The font family that draws it.
    std::string_view family() const;
    /// The CSS-like numeric weight (300 ... 700).
    int numericWeight() const;
    /// "caption", "largeTitle", ...
    std::string_view styleName() const;
};

inline constexpr Font Font::largeTitle{TextStyle::largeTitle};
inline constexpr Font Font::title{TextStyle::title};
inline constexpr Font Font::title2{TextStyle::title2};
inline constexpr Font Font::title3{TextStyle::title3};
inline constexpr Font Font::headline{TextStyle::headline, FontDesign::standard, FontWeight::semibold};
inline constexpr Font Font::body{TextStyle::body};
inline constexpr Font Font::callout{TextStyle::callout};
inline constexpr Font Font::subheadline{TextStyle::subheadline};
inline constexpr Font Font::footnote{TextStyle::footnote};
inline constexpr Font Font::caption{TextStyle::caption};
inline constexpr Font Font::caption2{TextStyle::caption2};

}  // namespace quorl::kit
