#include "QuorlWidgets/Kit/View.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/Drawing.hpp"
#include "QuorlWidgets/Kit/Metrics.hpp"
#include "QuorlWidgets/Kit/Widget.hpp"

namespace quorl::kit {
namespace {

using test::laidOut;

Rect boundsOf(const DisplayItem& item) {
    return item.path.bounds();
}

TEST(StackLayout, TheLeastFlexibleChildChoosesFirstAndSpacersShareTheRest) {
    // A fixed 30-point box, a spacer and a 50-point box in a 200-point row:
    // the boxes keep their widths and the spacer takes 200 - 80 - 2 * 10.
    const View row =
        HStack(Alignment::center, 10, {Rectangle().frame(30, 20), Spacer(), Rectangle().frame(50, 20)});
    const EnvironmentValues environment;
    EXPECT_EQ(row.sizeThatFits({200.0, 100.0}, environment), (Size{200, 20}));
    const auto list = laidOut(row, {200, 100});
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(boundsOf(list.items[0]), (Rect{0, 0, 30, 20}));
    EXPECT_EQ(boundsOf(list.items[1]), (Rect{150, 0, 50, 20}));
}

TEST(StackLayout, FlexibleChildrenShareEquallyAndCrossAlignmentPlacesThem) {
    const View column = VStack(Alignment::trailing, 0, {Rectangle().frame(40, std::nullopt), Rectangle()});
    const auto list = laidOut(column, {100, 100});
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(boundsOf(list.items[0]), (Rect{60, 0, 40, 50}));
    EXPECT_EQ(boundsOf(list.items[1]), (Rect{0, 50, 100, 50}));
}

TEST(StackLayout, AbsentSpacingIsTheDefaultSpacing) {
    const View row =
        HStack(Alignment::center, std::nullopt, {Rectangle().frame(10, 10), Rectangle().frame(10, 10)});
    EXPECT_EQ(row.sizeThatFits({}, EnvironmentValues{}).width, 20 + metrics::stackSpacing);
}

TEST(FrameLayout, MaxWidthInfinityFillsTheOfferWithTheContentAtItsAlignment) {
    const View view = Rectangle().frame(20, 10).frame(infinity, Alignment::leading);
    EXPECT_EQ(view.sizeThatFits({120.0, 50.0}, EnvironmentValues{}), (Size{120, 10}));
    const auto list = laidOut(view, {120, 50});
    EXPECT_EQ(boundsOf(list.items[0]), (Rect{0, 0, 20, 10}));
    const auto trailing = laidOut(Rectangle().frame(20, 10).frame(infinity, Alignment::trailing), {120, 50});
    EXPECT_EQ(boundsOf(trailing.items[0]), (Rect{100, 0, 20, 10}));
}

TEST(FrameLayout, AspectRatioFitKeepsTheRatioInsideTheOffer) {
    const View board = GeometryReader([](Size size) {
                           return Rectangle().frame(size.width, size.height);
                       }).aspectRatio(3.0, ContentMode::fit);
    EXPECT_EQ(board.sizeThatFits({300.0, 60.0}, EnvironmentValues{}), (Size{180, 60}));
    EXPECT_EQ(board.sizeThatFits({90.0, 60.0}, EnvironmentValues{}), (Size{90, 30}));
}

TEST(DrawingModifiers, RotationTurnsClockwiseAboutTheAnchorAndOffsetMovesAfterIt) {
    const View key = Rectangle()
                         .frame(20, 10, Alignment::topLeading)
                         .rotationEffect(Angle::degrees(90), UnitPoint::topLeading())
                         .offset(5, 0);
    const auto list = laidOut(ZStack(Alignment::topLeading, {key}), {100, 100});
    ASSERT_EQ(list.items.size(), 1u);
    const Transform& t = list.items[0].transform;
    // The frame's top-right corner (20, 0) turns a quarter clockwise about
    // (0, 0) to (0, 20), then moves right by 5.
    const Point p = t.apply({20, 0});
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 20, 1e-9);
}

TEST(DrawingModifiers, OpacityMultipliesAndStylesResolvePerSchemeAndMode) {
    const View view = Rectangle().foregroundStyle(Style::secondary).opacity(0.5).opacity(0.5);
    EnvironmentValues dark;
    dark.colorScheme = ColorScheme::dark;
    const auto list = laidOut(view, {10, 10}, dark);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_DOUBLE_EQ(list.items[0].opacity, 0.25);
    EXPECT_EQ(list.items[0].color, Color::white(metrics::darkLevels[1]));
    EXPECT_EQ(list.items[0].style, "secondary");

    struct Case {
        RenderingMode mode;
        bool accentable;
        Color expected;
    };
    const Case cases[] = {
        {RenderingMode::fullColor, true, Color::black(metrics::lightLevels[0])},
        {RenderingMode::accented,
         true,
         {metrics::accentTint[0], metrics::accentTint[1], metrics::accentTint[2], metrics::darkLevels[0]}},
        {RenderingMode::accented, false, Color::white(metrics::darkLevels[0])},
        {RenderingMode::vibrant, false, Color::white(metrics::vibrantLevels[0])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.mode)));
        EXPECT_EQ(resolve(Style::primary, ColorScheme::light, c.mode, c.accentable), c.expected);
    }
    // Vibrant grades by lightness: a dark plain colour fades more than a light one.
    const Color dim =
        resolve(Style::plain(Color::hsb(0.6, 1, 0.3)), ColorScheme::light, RenderingMode::vibrant, false);
    const Color bright =
        resolve(Style::plain(Color::hsb(0.1, 0.2, 1)), ColorScheme::light, RenderingMode::vibrant, false);
    EXPECT_LT(dim.opacity, bright.opacity);
    EXPECT_EQ(dim.hex(), "#ffffff");
}

TEST(Text, OneLineTextShrinksToTheMinimumScaleBeforeItIsCut) {
    EnvironmentValues environment;
    environment.font =
        Font::system(TextStyle::largeTitle, FontDesign::rounded).weighted(FontWeight::semibold);
    environment.lineLimit = 1;
    environment.minimumScaleFactor = 0.5;
    const View count = Text("1,234,567,890");
    const Size natural = count.sizeThatFits({}, environment);
    ASSERT_GT(natural.width, 120);

    const auto fits = laidOut(count, {natural.width * 0.7, 100}, environment);
    ASSERT_EQ(fits.items.size(), 1u);
    const auto& shrunk = fits.items[0].text;
    EXPECT_LT(shrunk.font.size, metrics::largeTitleSize);
    EXPECT_GE(shrunk.font.size, metrics::largeTitleSize * 0.5);
    EXPECT_LE(shrunk.size.width, natural.width * 0.7 + 1e-6);
    EXPECT_FALSE(shrunk.ellipsized);
    EXPECT_EQ(shrunk.lines.size(), 1u);

    const auto cut = laidOut(count, {natural.width * 0.3, 100}, environment);
    EXPECT_DOUBLE_EQ(cut.items[0].text.font.size, metrics::largeTitleSize * 0.5);
    EXPECT_TRUE(cut.items[0].text.ellipsized);
    EXPECT_EQ(cut.items[0].text.lines.size(), 1u);
}

TEST(Text, WrapsAtTheOfferedWidthAndIntegersFollowTheLocale) {
    EnvironmentValues environment;
    environment.font = Font::caption;
    const View text = Text("Open Dorvane to see your typing here.");
    const auto list = laidOut(text, {90, 200}, environment);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_GT(list.items[0].text.lines.size(), 1u);
    for (const auto& line : list.items[0].text.lines) EXPECT_LE(line.width, 90 + 1e-6);

    environment.locale = Locale{"de_DE"};
    const auto german = laidOut(Text(1234567, IntegerFormat::number()), {200, 50}, environment);
    EXPECT_EQ(german.items[0].text.text, "1.234.567");
    const auto fixed = laidOut(Text(1234567, IntegerFormat{Locale{"en_US"}}), {200, 50}, environment);
    EXPECT_EQ(fixed.items[0].text.text, "1,234,567");
}

TEST(Text, TabularFiguresGiveEveryDigitTheSameAdvanceInBothFaces) {
    // Inter has its own tabular figures; the rounded face has none and gets
    // its digits spaced out to the widest one.
    for (const char* family : {metrics::systemFamily, metrics::roundedFamily}) {
        SCOPED_TRACE(family);
        const FontSpec tabular{family, 600, 26, true};
        auto width = [](const char* digits, const FontSpec& font) {
            return text::layout(digits, font, std::nullopt, 1, 1, TextAlignment::leading).size.width;
        };
        const double ones = width("1111", tabular);
        EXPECT_NEAR(ones, width("8888", tabular), 0.01);
        EXPECT_NEAR(width("12,371", tabular), width("88,888", tabular), 0.01);
        FontSpec proportional = tabular;
        proportional.tabular = false;
        EXPECT_LT(width("1111", proportional), ones);
    }
}

TEST(Text, ATextFarLongerThanAWidgetShowsIsCutBeforeItIsLaidOut) {
    // One word of 20,000 letters (a board name in a snapshot can hold one):
    // only the start a widget can show is laid out, ending in "…".
    const std::string word(20000, 'W');
    struct Case {
        std::optional<int> lines;
        std::size_t kept;
    };
    const Case cases[] = {{1, text::maxCharactersPerLine},
                          {2, 2 * text::maxCharactersPerLine},
                          {std::nullopt, text::maxCharactersOfText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.value_or(0));
        const auto list = laidOut(Text(word).lineLimit(c.lines), {300, 100});
        ASSERT_EQ(list.items.size(), 1u);
        const auto& laid = list.items[0].text;
        EXPECT_EQ(laid.text, word.substr(0, c.kept) + "\u2026");
        if (c.lines) {
            EXPECT_LE(laid.lines.size(), static_cast<std::size_t>(*c.lines));
        }
        for (const auto& line : laid.lines) EXPECT_LE(line.width, 300 + 1e-6);
    }
    // A text a widget can show is laid out whole.
    const std::string name = "Kinesis Advantage360 Pro";
    EXPECT_EQ(laidOut(Text(name).lineLimit(1), {300, 100}).items[0].text.text, name);
    EXPECT_EQ(laidOut(Text(name), {60, 100}).items[0].text.text, name);
}

TEST(Accessibility, CombineReadsTheChildrenAsOneElementAndLabelsReplace) {
    const View view = VStack(Alignment::leading, 4, {Label("Today", "keyboard"), Text("1,234")})
                          .accessibilityElement(AccessibilityChildren::combine);
    const auto list = laidOut(view, {150, 100});
    ASSERT_EQ(list.accessibility.size(), 1u);
    EXPECT_EQ(list.accessibility[0].label, "Today, 1,234");

    const auto relabelled = laidOut(Text("x").accessibilityLabel("Keyboard heatmap"), {100, 20});
    ASSERT_EQ(relabelled.accessibility.size(), 1u);
    EXPECT_EQ(relabelled.accessibility[0].label, "Keyboard heatmap");
}

TEST(Paths, ContinuousCornersStayInsideTheRectangleAndReadAsTheirShape) {
    const Rect r{1.2, 1.2, 17.6, 17.6};
    const Path path = Path::roundedRect(r, 2.4, CornerStyle::continuous);
    const Rect bounds = path.bounds();
    EXPECT_NEAR(bounds.x, r.x, 1e-9);
    EXPECT_NEAR(bounds.maxY(), r.maxY(), 1e-9);
    EXPECT_EQ(json::write(path.toJSON()),
              R"({"radius":2.4,"roundedRect":[1.2,1.2,17.6,17.6],"style":"continuous"})");
    const Path l = path.united(Path::roundedRect({1.2, 20, 40, 10}, 2.4));
    EXPECT_EQ(l.toJSON()["union"].size(), 2u);
    // A radius larger than the rectangle allows is held to it.
    EXPECT_EQ(Path::roundedRect({0, 0, 10, 4}, 50).bounds(), (Rect{0, 0, 10, 4}));
}

TEST(Widgets, TheContainerBackgroundFillsTheWholeWidgetAndContentSitsInTheMargins) {
    const View content = Rectangle().frame(10, 10).containerBackground(Style::tertiaryFill,
                                                                       ContainerBackgroundPlacement::widget);
    const DisplayList list = renderWidget(content, WidgetFamily::systemMedium, EnvironmentValues{});
    EXPECT_EQ(list.size, (Size{364, 170}));
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(boundsOf(list.items[0]), (Rect{0, 0, 364, 170}));
    EXPECT_EQ(list.items[0].style, "tertiaryFill");
    EXPECT_EQ(boundsOf(list.items[1]), (Rect{177, 80, 10, 10}));
    EXPECT_EQ(familySize(WidgetFamily::systemSmall), (Size{170, 170}));
    EXPECT_EQ(familySize(WidgetFamily::systemLarge), (Size{364, 382}));
}

}  // namespace
}  // namespace quorl::kit
