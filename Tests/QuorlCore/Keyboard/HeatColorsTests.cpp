#include "QuorlCore/Keyboard/HeatColors.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Json.hpp"

namespace quorl {
namespace {

using HeatRamp::Appearance;
using HeatRamp::Contrast;

constexpr double tolerance = 1e-12;

void expectNear(const HeatRamp::RGB& actual, const HeatRamp::RGB& expected) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

TEST(MapColor, WordsHuesAndJson) {
    std::string words;
    for (MapColor::Value value : MapColor::allCases) {
        MapColor color(value);
        words += std::string(color.rawValue()) + " ";
        EXPECT_EQ(MapColor::fromRawValue(color.rawValue()), color);
        EXPECT_EQ(MapColor::fromJSON(color.toJSON()), color);
    }
    EXPECT_EQ(words, "amber rust gold green teal blue purple graphite ");
    EXPECT_EQ(MapColor(), MapColor(MapColor::rust));
    EXPECT_EQ(MapColor::usual, MapColor::rust);
    EXPECT_EQ(MapColor::fromRawValue("Rust"), std::nullopt);
    EXPECT_EQ(MapColor::fromRawValue(""), std::nullopt);
    EXPECT_EQ(MapColor(MapColor::teal).hue(), 0.5);
    EXPECT_EQ(MapColor(MapColor::purple).saturation(), 0.7);
    EXPECT_THROW(MapColor::fromJSON(json::Value("Rust")), json::DecodingError);
    EXPECT_THROW(MapColor::fromJSON(json::Value(2)), json::DecodingError);
}

TEST(HeatRamp, StepColours) {
    struct Case {
        const char* name;
        int step;
        Appearance appearance;
        Contrast contrast;
        MapColor color;
        double hue, saturation, brightness;
    };
    const Case cases[] = {
        {"rust light 5", 5, Appearance::light, Contrast::standard, MapColor::rust, 0.02, 0.94, 0.42},
        {"rust dark 1", 1, Appearance::dark, Contrast::standard, MapColor::rust, 0.02, 0.58, 0.376},
        {"rust dark 5 increased", 5, Appearance::dark, Contrast::increased, MapColor::rust, 0.02, 0.9, 1},
        {"rust light 5 increased", 5, Appearance::light, Contrast::increased, MapColor::rust, 0.02, 0.94,
         0.333},
        {"graphite light 3", 3, Appearance::light, Contrast::standard, MapColor::graphite, 0.6, 0, 0.652},
        {"step 7 as step 5", 7, Appearance::light, Contrast::standard, MapColor::rust, 0.02, 0.94, 0.42},
        {"green dark 2", 2, Appearance::dark, Contrast::standard, MapColor::green, 0.36, 0.528, 0.532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto colour = HeatRamp::hsb(c.step, c.appearance, c.contrast, c.color);
        ASSERT_TRUE(colour);
        EXPECT_NEAR(colour->hue, c.hue, tolerance);
        EXPECT_NEAR(colour->saturation, c.saturation, tolerance);
        EXPECT_NEAR(colour->brightness, c.brightness, tolerance);
    }
    for (int step : {0, -1}) {
        EXPECT_FALSE(HeatRamp::hsb(step, Appearance::light, Contrast::standard, MapColor::rust));
        EXPECT_FALSE(HeatRamp::contrast(step, Appearance::dark, MapColor::rust));
        EXPECT_FALSE(HeatRamp::whiteText(step, Appearance::dark, MapColor::rust));
        EXPECT_FALSE(HeatRamp::darkText(step, Appearance::dark, MapColor::rust));
    }
}

TEST(HeatRamp, HexconeConversion) {
    struct Case {
        const char* name;
        double h, s, v;
        HeatRamp::RGB rgb;
    };
    const Case cases[] = {
        {"cyan", 0.5, 1, 1, {0, 1, 1}},       {"grey", 0, 0, 0.5, {0.5, 0.5, 0.5}},
        {"a whole turn", 1, 1, 1, {1, 0, 0}}, {"rust light 5", 0.02, 0.94, 0.42, {0.42, 0.072576, 0.0252}},
        {"yellow", 1.0 / 6, 1, 1, {1, 1, 0}}, {"magenta sector", 0.9, 1, 1, {1, 0, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(HeatRamp::rgb(c.h, c.s, c.v), c.rgb);
    }
}

TEST(HeatRamp, HuesOutsideOneTurnComeRound) {
    // Such hues once turned into out-of-range sector indices (or undefined
    // integer conversions); they now wrap into one turn.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double hue;
        double sameAs;
    };
    const Case cases[] = {
        {"not a number", nan, 0},     {"infinite", inf, 0},
        {"minus infinite", -inf, 0},  {"negative", -0.25, 0.75},
        {"two and a half", 2.5, 0.5}, {"tiny negative", -1e-300, 0},
        {"huge", 1e300, 0},           {"past int range", 4e9 + 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeatRamp::RGB rgb = HeatRamp::rgb(c.hue, 0.8, 0.9);
        for (double channel : {rgb.red, rgb.green, rgb.blue}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 0.9);
        }
        expectNear(rgb, HeatRamp::rgb(c.sameAs, 0.8, 0.9));
    }
}

TEST(HeatRamp, TextColourTable) {
    struct Case {
        MapColor color;
        Appearance appearance;
        const char* steps;  // steps 1 to 5: W white text, D dark text
    };
    const Case cases[] = {
        {MapColor::rust, Appearance::light, "DDWWW"},     {MapColor::rust, Appearance::dark, "WWWWD"},
        {MapColor::amber, Appearance::light, "DDDWW"},    {MapColor::amber, Appearance::dark, "WWDDD"},
        {MapColor::graphite, Appearance::light, "DDDDW"}, {MapColor::graphite, Appearance::dark, "WDDDD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.color.rawValue()) +
                     (c.appearance == Appearance::dark ? " dark" : " light"));
        std::string actual;
        for (int step = 1; step <= 5; ++step) {
            const bool white = HeatRamp::whiteText(step, c.appearance, c.color);
            EXPECT_NE(white, HeatRamp::darkText(step, c.appearance, c.color));
            actual += white ? 'W' : 'D';
        }
        EXPECT_EQ(actual, c.steps);
    }
}

TEST(HeatRamp, ContrastRatiosOfGreys) {
    // Graphite is grey: light step 5 has brightness 0.42.
    auto ratios = HeatRamp::contrast(5, Appearance::light, MapColor::graphite);
    ASSERT_TRUE(ratios);
    const double luminance = std::pow((0.42 + 0.055) / 1.055, 2.4);
    EXPECT_NEAR(ratios->white, 1.05 / (luminance + 0.05), 1e-9);
    EXPECT_NEAR(ratios->black, (luminance + 0.05) / 0.05, 1e-9);
}

}  // namespace
}  // namespace quorl
