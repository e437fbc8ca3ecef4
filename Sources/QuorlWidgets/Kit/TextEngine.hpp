#pragma once
// Text shaping and measuring with Pango on a private font configuration: the
// kit's font files, so that every machine with those Debian packages measures
// and draws text alike, and for the characters they lack the fonts of the
// system's font folders, without the system's font rules. All Pango use goes
// through here.

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlWidgets/Kit/Geometry.hpp"

typedef struct _cairo cairo_t;

namespace quorl::kit {

enum class TextAlignment { leading, center, trailing };

/// The concrete face a text is shaped with.
struct FontSpec {
    std::string family;
    int weight = 400;
    double size = 13;      ///< in points
    bool tabular = false;  ///< tabular figures (the font feature "tnum")
    bool operator==(const FontSpec&) const = default;
};

/// One laid-out line of a paragraph, relative to the paragraph's top-left.
struct TextLine {
    std::string text;
    double x = 0;  ///< where the line's box begins
    double baseline = 0;
    double width = 0;
    double inset = 0;  ///< where the first glyph's advance begins within the box
    bool operator==(const TextLine&) const = default;
};

/// What is needed to shape a paragraph again, and what the shaping gave.
struct TextLayout {
    std::string text;
    FontSpec font;                    ///< the size after any shrinking
    std::optional<double> wrapWidth;  ///< the width lines break at, none for one unbroken line
    int maxLines = 0;                 ///< 0 for no limit
    bool ellipsized = false;          ///< cut with "…" because it did not fit
    TextAlignment alignment = TextAlignment::leading;
    double scale = 1;  ///< the shrinking applied to the font's own size
    Size size;
    std::vector<TextLine> lines;
};

/// Raised when the kit's font files are missing.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace text {

/// The most characters a line of a widget's text can need, and a text
/// without a line limit.
inline constexpr std::size_t maxCharactersPerLine = 400;
inline constexpr std::size_t maxCharactersOfText = 4000;

/// Lays out `text` in `font`. `width` is the width on offer (none for the
/// text's ideal width). With `lineLimit` 1 and a `minimumScale` below 1, a
/// line too wide for `width` is shrunk down to that factor before it is cut
/// with an ellipsis; with a limit of n lines, lines past n are cut. A text of
/// one line ends at its first line break, cut there with an ellipsis. Throws
/// `FontError` when no font file of the kit is installed. Of a longer text,
/// no more than `maxCharactersPerLine` characters a line of its limit (or
/// `maxCharactersOfText` without one), and four bytes a character, are laid
/// out, the cut text ending in "…".
TextLayout layout(std::string_view text, const FontSpec& font, std::optional<double> width,
                  std::optional<int> lineLimit, double minimumScale, TextAlignment alignment);

/// Draws `layout` with its top-left at `origin` on `cairo` in the current source colour.
void draw(cairo_t* cairo, const TextLayout& layout, Point origin);

/// The kit's font files found and loaded, for diagnostics.
std::vector<std::string> loadedFontFiles();

/// How many glyphs of `layout` no font could draw (each shown as an empty
/// box), for diagnostics.
int unknownGlyphs(const TextLayout& layout);

/// The font files that `layout`'s glyphs are drawn from, for diagnostics.
std::set<std::string> drawingFontFiles(const TextLayout& layout);

}  // namespace text

}  // namespace quorl::kit
