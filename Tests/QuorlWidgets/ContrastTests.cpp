// Every text of every widget stands out from what lies behind it as drawn:
// at least 4.5:1 by the contrast ratio of relative luminances, or 3:1 for
// large text, in both schemes and all three rendering modes.

#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "QuorlWidgets/SampleSnapshot.hpp"

namespace quorl::widgets {
namespace {

using namespace kit;

double relativeLuminance(const Color& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastRatio(const Color& a, const Color& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` at `alpha` over the opaque `bottom`.
Color over(const Color& top, double alpha, const Color& bottom) {
    auto mix = [&](double t, double b) { return t * alpha + b * (1 - alpha); };
    return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), 1};
}

// What shows behind the item at `index`: the widget's base under every fill
// drawn before it whose shown area holds the item's centre.
Color behind(const DisplayList& list, std::size_t index, Point centre) {
    Color shown = list.base;
    for (std::size_t i = 0; i < index; ++i) {
        const DisplayItem& item = list.items[i];
        if (item.kind != DisplayItem::Kind::fill) continue;
        Rect area = item.path.transformed(item.transform).bounds();
        if (item.clip) {
            const Rect clip = item.clip->bounds();
            const double minX = std::max(area.minX(), clip.minX()), minY = std::max(area.minY(), clip.minY());
            area = {minX, minY, std::min(area.maxX(), clip.maxX()) - minX,
                    std::min(area.maxY(), clip.maxY()) - minY};
        }
        if (centre.x >= area.minX() && centre.x <= area.maxX() && centre.y >= area.minY() &&
            centre.y <= area.maxY())
            shown = over(item.color, item.color.opacity * item.opacity, shown);
    }
    return shown;
}

// Large text as accessibility guidelines count it: 18 pt (24 of our points)
// or 14 pt bold.
bool isLarge(const FontSpec& font) {
    return font.size >= 24 || (font.size >= 18.66 && font.weight >= 700);
}

TEST(Contrast, EveryTextStandsOutFromItsBackgroundInEverySchemeAndMode) {
    struct Case {
        const char* name;
        std::optional<WidgetSnapshot> snapshot;
    };
    const Case cases[] = {
        {"ansi", test::sampleSnapshot()},
        {"kinesis", test::sampleSnapshot("kinesis-advantage360-pro", "de", -7)},
        {"iso", test::sampleSnapshot("mac-laptop-iso", "uk", std::nullopt)},
        {"waiting", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int secondary = 0;
        test::forEachGalleryWidget(
            Entry{Instant{}, c.snapshot}, Locale{"en_US"},
            [&](const std::string& kind, WidgetFamily family, ColorScheme scheme, RenderingMode mode,
                const DisplayList& list) {
                SCOPED_TRACE(kind + " " + std::string(rawValue(family)) + " " +
                             std::string(rawValue(scheme)) + " " + std::string(rawValue(mode)));
                for (std::size_t i = 0; i < list.items.size(); ++i) {
                    const DisplayItem& item = list.items[i];
                    if (item.kind != DisplayItem::Kind::text) continue;
                    const Point centre{item.origin.x + item.text.size.width / 2,
                                       item.origin.y + item.text.size.height / 2};
                    const Color background = behind(list, i, centre);
                    const Color drawn = over(item.color, item.color.opacity * item.opacity, background);
                    const double least = isLarge(item.text.font) ? 3 : 4.5;
                    EXPECT_GE(contrastRatio(drawn, background), least)
                        << item.style << " \"" << item.text.text << "\" " << item.color.hex() << " at "
                        << item.color.opacity * item.opacity << " on " << background.hex();
                    if (item.style == "secondary") ++secondary;
                }
            });
        EXPECT_GT(secondary, 0);  // the titles, axis labels and waiting texts were looked at
    }
}

}  // namespace
}  // namespace quorl::widgets
