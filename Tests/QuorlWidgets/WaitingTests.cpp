#include <cairo.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "QuorlWidgets/GoldenDisplayList.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/QuorlWidgets.hpp"

namespace quorl::widgets {
namespace {

using namespace kit;

DisplayList waitingWidget(WidgetFamily family, ColorScheme scheme,
                          RenderingMode mode = RenderingMode::fullColor) {
    EnvironmentValues environment;
    environment.colorScheme = scheme;
    environment.renderingMode = mode;
    return renderWidget(wrapContent(Waiting({"en-US"})), family, environment);
}

TEST(Waiting, DisplayListsInEveryFamilyAndScheme) {
    for (auto family : allFamilies) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            const std::string name = "QuorlWidgets/Golden/waiting-" + std::string(rawValue(family)) + "-" +
                                     std::string(rawValue(scheme)) + ".json";
            test::expectGoldenDisplayList(waitingWidget(family, scheme), name);
        }
    }
}

TEST(Waiting, TheSymbolStandsCentredAboveTheTextAndTheAccentGroupIsTheSymbol) {
    const DisplayList list =
        waitingWidget(WidgetFamily::systemMedium, ColorScheme::light, RenderingMode::accented);
    ASSERT_EQ(list.items.size(), 3u);
    const Rect symbol = list.items[1].path.bounds();
    const DisplayItem& text = list.items[2];
    EXPECT_TRUE(list.items[1].accent);
    EXPECT_FALSE(text.accent);
    EXPECT_NEAR(symbol.x + symbol.width / 2, 182, 0.01);
    EXPECT_NEAR(text.origin.x + text.text.size.width / 2, 182, 0.01);
    EXPECT_NEAR(text.origin.y - symbol.maxY(), 4, 0.01);
    EXPECT_EQ(text.style, "secondary");
    EXPECT_EQ(text.text.alignment, TextAlignment::center);
}

TEST(Waiting, AssistiveTechnologiesReadOnlyTheTextInTheSystemLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        std::string language;
    };
    const Case cases[] = {{{"en-US"}, "en"}, {{"ru-RU"}, "ru"}, {{"uk-UA", "en"}, "uk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const DisplayList list =
            renderWidget(wrapContent(Waiting(c.preferred)), WidgetFamily::systemSmall, {});
        EXPECT_EQ(list.accessibilityText(), galleryText("widget.waiting", {c.language}) + "\n");
    }
}

TEST(Waiting, GalleryWordsFollowTheSystemLanguageNotTheSnapshot) {
    EXPECT_EQ(galleryText("widget.today", {"de-AT", "en-US"}), "Heute");
    EXPECT_EQ(galleryText("widget.waiting", {"pt-BR"}), "Open Dorvane to see your typing here.");
    const DisplayList german =
        renderWidget(wrapContent(Waiting({"de-AT", "en-US"})), WidgetFamily::systemSmall, {});
    EXPECT_EQ(german.items.back().text.text, galleryText("widget.waiting", {"de"}));
}

TEST(Waiting, TheBundleListsTheFourWidgetsInOrderWithTheirFamilies) {
    const auto widgets = QuorlWidgets{}.body();
    ASSERT_EQ(widgets.size(), 4u);
    EXPECT_EQ(widgets[0].kind, "QuorlToday");
    EXPECT_EQ(widgets[1].kind, "QuorlHours");
    EXPECT_EQ(widgets[2].kind, "QuorlHeatmap");
    EXPECT_EQ(widgets[3].kind, "QuorlWeek");
    EXPECT_EQ(widgets[0].families, std::vector<WidgetFamily>{WidgetFamily::systemSmall});
    EXPECT_EQ(widgets[1].families, std::vector<WidgetFamily>{WidgetFamily::systemMedium});
    EXPECT_EQ(widgets[2].families,
              (std::vector<WidgetFamily>{WidgetFamily::systemMedium, WidgetFamily::systemLarge}));
    EXPECT_EQ(widgets[3].families,
              (std::vector<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium}));
    // The content passes through the one wrapper: the tertiary fill behind it.
    EXPECT_EQ(wrapContent(Waiting({"en"})).containerBackground(), Style::tertiaryFill);
}

int near(double a, double b) {
    return std::abs(a - b) < 0.03;
}

TEST(Waiting, ThePNGShowsTheSymbolAndTheTextWhereTheDisplayListPutsThem) {
    const DisplayList list = waitingWidget(WidgetFamily::systemSmall, ColorScheme::light);
    const double scale = 2;
    const std::string bytes = render::png(list, scale);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");

    // Read the PNG back and look at its pixels.
    struct Reader {
        const std::string* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(surface), 340);
    ASSERT_EQ(cairo_image_surface_get_height(surface), 340);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto pixel = [&](double x, double y) {
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        std::uint32_t word;
        std::memcpy(&word, data + py * stride + px * 4, 4);
        const double a = static_cast<double>(word >> 24) / 255;
        return Color{static_cast<double>((word >> 16) & 0xff) / 255 / a,
                     static_cast<double>((word >> 8) & 0xff) / 255 / a,
                     static_cast<double>(word & 0xff) / 255 / a, a};
    };

    // The background: white under the tertiary fill; the corner is clipped.
    const Color background = pixel(40, 20);
    EXPECT_TRUE(near(background.red, 1 - 0.12 * (1 - 118.0 / 255)));
    EXPECT_TRUE(near(background.blue, 1 - 0.12 * (1 - 128.0 / 255)));
    EXPECT_EQ(pixel(0, 0).opacity, 0);

    // The symbol: its frame is dark at the left edge, open inside the frame.
    const Rect symbol = list.items[1].path.bounds();
    const Color edge = pixel(symbol.x + symbol.height * 0.05, symbol.y + symbol.height / 2);
    EXPECT_LT(edge.red, 0.4);
    const Color open = pixel(symbol.x + symbol.height * 0.15, symbol.y + symbol.height / 2);
    EXPECT_GT(open.red, 0.8);

    // The text: some pixels in its frame are inked in the secondary grey, none
    // just below it.
    const DisplayItem& text = list.items[2];
    int inked = 0;
    for (double x = text.origin.x; x < text.origin.x + text.text.size.width; x += 0.5)
        for (double y = text.origin.y; y < text.origin.y + text.text.size.height; y += 0.5)
            if (pixel(x, y).red < 0.7) ++inked;
    EXPECT_GT(inked, 50);
    for (double x = text.origin.x; x < text.origin.x + text.text.size.width; x += 0.5)
        EXPECT_GT(pixel(x, text.origin.y + text.text.size.height + 3).red, 0.9);
    cairo_surface_destroy(surface);

    // The renderer's own raster agrees with the PNG.
    const auto raster = render::raster(list, scale);
    EXPECT_TRUE(near(raster.pixel(80, 40).red, background.red));
}

}  // namespace
}  // namespace quorl::widgets
