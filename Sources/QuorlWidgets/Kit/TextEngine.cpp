#include "QuorlWidgets/Kit/TextEngine.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "QuorlCore/Platform/Text.hpp"
#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit::text {

namespace {

// Unhinted outlines and metrics at 72 dots per inch: one point is one unit,
// and text measures the same at every scale.
void setOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// A font configuration of the system's font folders, read through the
// system's font caches, with none of the system's rules: a font's outlines
// and metrics are drawn as its file holds them, as the kit's own faces are.
// The system's copies of the kit's families are refused, so that text those
// faces can draw comes from the kit's files alone.
std::string fallbackFolders() {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const char* folder : metrics::fallbackFontFolders) xml += "<dir>" + std::string(folder) + "</dir>\n";
    xml += "<cachedir>/var/cache/fontconfig</cachedir>\n<cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    xml += "<selectfont><rejectfont>\n";
    for (const char* family : {metrics::systemFamily, metrics::roundedFamily})
        xml += "<pattern><patelt name=\"family\"><string>" + std::string(family) +
               "</string></patelt></pattern>\n";
    // Fonts of bitmaps alone (a colour emoji font) are refused too: their
    // glyphs are held at a few fixed sizes and would be drawn at those,
    // many times the size of the text around them.
    xml += "<pattern><patelt name=\"outline\"><bool>false</bool></patelt></pattern>\n";
    xml += "</rejectfont></selectfont>\n</fontconfig>\n";
    return xml;
}

struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* measuring = nullptr;  ///< the one context text is measured in
    std::vector<std::string> files;
    /// The advance of each digit 0-9 with tabular figures asked for, per face and size.
    std::map<std::tuple<std::string, int, int>, std::array<int, 10>> digitAdvances;
    std::mutex lock;

    Engine() {
        FcConfig* config = FcConfigCreate();
        // Should the system's folders not load, the kit's own faces still draw.
        const std::string folders = fallbackFolders();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(folders.c_str()), FcFalse);
        FcConfigBuildFonts(config);
        for (const char* file : metrics::fontFiles) {
            if (!std::filesystem::exists(file)) continue;
            if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file)))
                files.emplace_back(file);
        }
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        FcConfigDestroy(config);
        measuring = pango_font_map_create_context(fontMap);
        setOptions(measuring);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        g_object_unref(measuring);
        g_object_unref(fontMap);
    }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ContextPtr = std::unique_ptr<PangoContext, Unref>;
using LayoutPtr = std::unique_ptr<PangoLayout, Unref>;

ContextPtr makeContext(Engine& e) {
    ContextPtr context(pango_font_map_create_context(e.fontMap));
    setOptions(context.get());
    return context;
}

int toPango(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double fromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

void setFont(PangoLayout* layout, const FontSpec& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
}

// The advances of the digits 0-9 in `font` with its tabular figures on.
const std::array<int, 10>& digitAdvances(Engine& e, const FontSpec& font) {
    const auto key = std::make_tuple(font.family, font.weight, toPango(font.size));
    auto found = e.digitAdvances.find(key);
    if (found != e.digitAdvances.end()) return found->second;
    std::array<int, 10> advances{};
    LayoutPtr probe(pango_layout_new(e.measuring));
    setFont(probe.get(), font);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum=1"));
    pango_layout_set_attributes(probe.get(), attributes);
    pango_attr_list_unref(attributes);
    for (int d = 0; d < 10; ++d) {
        const char digit = static_cast<char>('0' + d);
        pango_layout_set_text(probe.get(), &digit, 1);
        PangoRectangle logical;
        pango_layout_get_extents(probe.get(), nullptr, &logical);
        advances[static_cast<std::size_t>(d)] = logical.width;
    }
    return e.digitAdvances.emplace(key, advances).first->second;
}

// The space a tabular digit `c` gains to reach the widest digit's advance in
// `font` (Pango units), 0 for any other character or a face whose own
// tabular figures are already even.
int tabularExtra(Engine& e, const FontSpec& font, char c) {
    if (!font.tabular || c < '0' || c > '9') return 0;
    const auto& advances = digitAdvances(e, font);
    return *std::max_element(advances.begin(), advances.end()) - advances[static_cast<std::size_t>(c - '0')];
}

// The halves of `spacing` that go before and after a character, split as
// Pango splits letter spacing (a whole number of points keeps whole halves).
std::pair<int, int> spacingHalves(int spacing) {
    int before = spacing / 2;
    if ((spacing & (PANGO_SCALE - 1)) == 0) before = PANGO_UNITS_ROUND(before);
    return {before, spacing - before};
}

// The spacing a tabular digit at the start and at the end of a line gains
// on its outer side, where Pango leaves letter spacing out (Pango units).
std::pair<int, int> lineEdges(Engine& e, const FontSpec& font, std::string_view line) {
    if (line.empty()) return {0, 0};
    return {spacingHalves(tabularExtra(e, font, line.front())).first,
            spacingHalves(tabularExtra(e, font, line.back())).second};
}

// Sets up `layout` for one paragraph: font, features, wrapping and cutting.
// Tabular figures use the font's own "tnum" feature; in a face without one
// (its digits still differ in width) each digit is spaced out to the widest
// digit's advance, centred in it: half the extra space before it and half
// after. Pango leaves out the outer half at either end of a line, which
// `lineEdges` gives back and the layout's lines add as their inset and width.
void configure(Engine& e, PangoLayout* layout, std::string_view text, const FontSpec& font,
               std::optional<double> wrapWidth, int maxLines, bool ellipsize, TextAlignment alignment) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    setFont(layout, font);
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.tabular) {
        pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum=1"));
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int extra = tabularExtra(e, font, text[i]);
            if (extra == 0) continue;
            PangoAttribute* spacing = pango_attr_letter_spacing_new(extra);
            spacing->start_index = static_cast<guint>(i);
            spacing->end_index = static_cast<guint>(i + 1);
            pango_attr_list_insert(attributes, spacing);
        }
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, wrapWidth ? toPango(std::max(*wrapWidth, 0.0)) : -1);
    pango_layout_set_alignment(layout, alignment == TextAlignment::center     ? PANGO_ALIGN_CENTER
                                       : alignment == TextAlignment::trailing ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
    if (ellipsize && wrapWidth) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -std::max(maxLines, 1));
    } else {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
}

// The width of a one-line layout of `text`, tabular digits at its ends included.
double naturalWidth(Engine& e, PangoLayout* layout, std::string_view text, const FontSpec& font) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const auto [lead, trail] = lineEdges(e, font, text);
    return fromPango(logical.width + lead + trail);
}

}  // namespace

TextLayout layout(std::string_view text, const FontSpec& font, std::optional<double> width,
                  std::optional<int> lineLimit, double minimumScale, TextAlignment alignment) {
    // A widget shows a few dozen characters a line and a few dozen lines:
    // of a longer text only its start is laid out, ending in "…". Breaking
    // or cutting one long word takes time that grows with the square of its
    // length.
    const std::size_t most = lineLimit && *lineLimit > 0
                                 ? static_cast<std::size_t>(*lineLimit) * maxCharactersPerLine
                                 : maxCharactersOfText;
    std::string shortened;
    // A text of one line ends at its first line break, with "…" for the rest.
    bool cutAtBreak = false;
    if (lineLimit && *lineLimit == 1) {
        std::size_t end = text.find_first_of("\n\r\v\f");
        for (std::string_view mark : {"\u0085", "\u2028", "\u2029"}) end = std::min(end, text.find(mark));
        if (end != std::string_view::npos) {
            shortened = std::string(text.substr(0, end)) + "\u2026";
            text = shortened;
            cutAtBreak = true;
        }
    }
    if (const std::string_view shown = quorl::text::prefixWithin(text, most, most * 4);
        shown.size() < text.size()) {
        shortened = std::string(shown) + "\u2026";
        text = shortened;
    }
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    if (e.files.empty())
        throw FontError(
            "no font of the widget kit is installed (the Debian packages fonts-inter and fonts-comfortaa)");
    LayoutPtr pango(pango_layout_new(e.measuring));

    TextLayout result;
    result.text = std::string(text);
    result.font = font;
    result.alignment = alignment;
    result.maxLines = lineLimit.value_or(0);
    const bool oneLine = lineLimit && *lineLimit == 1;
    const bool bounded = width && std::isfinite(*width);

    if (oneLine) {
        configure(e, pango.get(), text, font, std::nullopt, 1, false, alignment);
        double natural = naturalWidth(e, pango.get(), text, font);
        if (bounded && natural > *width + 1e-9) {
            double scale = std::max(minimumScale, std::min(1.0, *width / natural));
            for (int attempt = 0; attempt < 40; ++attempt) {
                FontSpec smaller = font;
                smaller.size = font.size * scale;
                configure(e, pango.get(), text, smaller, std::nullopt, 1, false, alignment);
                natural = naturalWidth(e, pango.get(), text, smaller);
                if (natural <= *width + 1e-9 || scale <= minimumScale) break;
                scale = std::max(minimumScale, scale * std::min(0.995, *width / natural));
            }
            result.scale = scale;
            result.font.size = font.size * scale;
        }
        if (bounded && natural > *width + 1e-9) {
            result.wrapWidth = *width;
            result.ellipsized = true;
        }
        result.ellipsized = result.ellipsized || cutAtBreak;
    } else if (bounded) {
        result.wrapWidth = *width;
        result.ellipsized = lineLimit.has_value();
    }
    configure(e, pango.get(), text, result.font, result.wrapWidth, result.maxLines, result.ellipsized,
              alignment);
    if (result.ellipsized && !pango_layout_is_ellipsized(pango.get()) && !oneLine) result.ellipsized = false;

    PangoRectangle logical;
    pango_layout_get_extents(pango.get(), nullptr, &logical);
    result.size = {fromPango(logical.width), fromPango(logical.height)};
    if (result.wrapWidth) result.size.width = std::min(result.size.width, *result.wrapWidth);

    const bool cut = pango_layout_is_ellipsized(pango.get());
    PangoLayoutIter* iter = pango_layout_get_iter(pango.get());
    double left = 0, right = result.size.width;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineRect;
        pango_layout_iter_get_line_extents(iter, nullptr, &lineRect);
        TextLine out;
        out.text = std::string(
            text.substr(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length)));
        auto [lead, trail] = lineEdges(e, result.font, out.text);
        if (cut && pango_layout_iter_at_last_line(iter)) trail = 0;  // the line ends in "…"
        const double grown = fromPango(lead + trail);
        out.x = fromPango(lineRect.x) - fromPango(logical.x);
        if (alignment == TextAlignment::center) out.x -= grown / 2;
        if (alignment == TextAlignment::trailing) out.x -= grown;
        out.baseline = fromPango(pango_layout_iter_get_baseline(iter));
        out.width = fromPango(lineRect.width) + grown;
        out.inset = fromPango(lead);
        left = std::min(left, out.x);
        right = std::max(right, out.x + out.width);
        result.lines.push_back(std::move(out));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Lines grown past the paragraph's left edge move it.
    for (auto& line : result.lines) line.x -= left;
    result.size.width = right - left;
    return result;
}

void draw(cairo_t* cairo, const TextLayout& layout, Point origin) {
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    ContextPtr context = makeContext(e);
    pango_cairo_update_context(cairo, context.get());
    LayoutPtr pango(pango_layout_new(context.get()));
    configure(e, pango.get(), layout.text, layout.font, layout.wrapWidth, layout.maxLines, layout.ellipsized,
              layout.alignment);
    // Line by line where the layout put them, so that each starts at its inset.
    const int count = pango_layout_get_line_count(pango.get());
    for (int i = 0; i < count && static_cast<std::size_t>(i) < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[static_cast<std::size_t>(i)];
        cairo_move_to(cairo, origin.x + line.x + line.inset, origin.y + line.baseline);
        pango_cairo_show_layout_line(cairo, pango_layout_get_line_readonly(pango.get(), i));
    }
}

int unknownGlyphs(const TextLayout& layout) {
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    LayoutPtr pango(pango_layout_new(e.measuring));
    configure(e, pango.get(), layout.text, layout.font, layout.wrapWidth, layout.maxLines, layout.ellipsized,
              layout.alignment);
    return pango_layout_get_unknown_glyphs_count(pango.get());
}

std::set<std::string> drawingFontFiles(const TextLayout& layout) {
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    LayoutPtr pango(pango_layout_new(e.measuring));
    configure(e, pango.get(), layout.text, layout.font, layout.wrapWidth, layout.maxLines, layout.ellipsized,
              layout.alignment);
    std::set<std::string> files;
    PangoLayoutIter* iter = pango_layout_get_iter(pango.get());
    do {
        const PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter);
        if (!run || !PANGO_IS_FC_FONT(run->item->analysis.font)) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font)), FC_FILE, 0,
                               &file) == FcResultMatch)
            files.emplace(reinterpret_cast<const char*>(file));
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return files;
}

std::vector<std::string> loadedFontFiles() {
    Engine& e = engine();
    std::lock_guard guard(e.lock);
    return e.files;
}

}  // namespace quorl::kit::text
