#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "QuorlWidgets/GoldenDisplayList.hpp"
#include "QuorlWidgets/HeatBoard.hpp"
#include "QuorlWidgets/Kit/Drawing.hpp"
#include "QuorlWidgets/Kit/Metrics.hpp"
#include "QuorlWidgets/Kit/Renderer.hpp"
#include "QuorlWidgets/Kit/ValueLabels.hpp"
#include "QuorlWidgets/QuorlWidgets.hpp"
#include "QuorlWidgets/SampleSnapshot.hpp"

namespace quorl::widgets {
namespace {

using namespace kit;

DisplayList widget(const View& content, WidgetFamily family, ColorScheme scheme = ColorScheme::light,
                   RenderingMode mode = RenderingMode::fullColor, Locale locale = Locale{"en_US"}) {
    EnvironmentValues environment;
    environment.colorScheme = scheme;
    environment.renderingMode = mode;
    environment.locale = std::move(locale);
    return renderWidget(wrapContent(content), family, environment);
}

// Draws `view` in a frame of `size` in rendering `mode`.
DisplayList drawn(const View& view, Size size, RenderingMode mode = RenderingMode::fullColor) {
    EnvironmentValues environment;
    environment.renderingMode = mode;
    return test::drawn(view, size, environment);
}

std::vector<std::string> texts(const DisplayList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::text) out.push_back(item.text.text);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

Entry entryWith(WidgetSnapshot snapshot) {
    return Entry{Instant{}, std::move(snapshot)};
}

WidgetSnapshot plainSnapshot() {
    WidgetSnapshot s;
    s.day = "2026-09-20";
    s.language = "en";
    s.byHour = std::vector<std::int64_t>(24, 0);
    return s;
}

// MARK: Waiting conditions

TEST(Contents, EveryWidgetWaitsWithoutWhatItNeeds) {
    const Entry empty{Instant{}, std::nullopt};
    WidgetSnapshot noBounds = test::sampleSnapshot();
    noBounds.bounds.reset();
    WidgetSnapshot zeroWidth = test::sampleSnapshot();
    zeroWidth.bounds->w = 0;
    WidgetSnapshot nanHeight = test::sampleSnapshot();
    nanHeight.bounds->h = std::nan("");
    WidgetSnapshot noWeek = test::sampleSnapshot();
    noWeek.week.clear();
    const std::string waiting = "Open Dorvane to see your typing here.";
    auto waits = [&](const View& view) {
        return has(texts(widget(view, WidgetFamily::systemMedium)), waiting);
    };
    EXPECT_TRUE(waits(todayContent(empty)));
    EXPECT_TRUE(waits(hoursContent(empty)));
    EXPECT_TRUE(waits(heatmapContent(empty)));
    EXPECT_TRUE(waits(weekContent(empty)));
    EXPECT_TRUE(waits(heatmapContent(entryWith(noBounds))));
    EXPECT_TRUE(waits(heatmapContent(entryWith(zeroWidth))));
    EXPECT_TRUE(waits(heatmapContent(entryWith(nanHeight))));
    EXPECT_TRUE(waits(weekContent(entryWith(noWeek))));
    EXPECT_FALSE(waits(heatmapContent(entryWith(test::sampleSnapshot()))));
    EXPECT_FALSE(waits(weekContent(entryWith(test::sampleSnapshot()))));
}

// MARK: Today

TEST(Today, CountInTheCurrentLocaleAndTheComparisonLine) {
    struct Case {
        std::int64_t today;
        std::optional<std::int64_t> comparison;
        std::string locale;
        std::string count;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {0, std::nullopt, "en_US", "0", std::nullopt},
        {1234567, 12, "en_US", "1,234,567", "+12% vs. your usual"},
        {1234567, 0, "de_DE", "1.234.567", "+0% vs. your usual"},
        {5, -15, "en_US", "5", "-15% vs. your usual"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WidgetSnapshot s = plainSnapshot();
        s.today = c.today;
        s.comparison = c.comparison;
        const DisplayList list = widget(todayContent(entryWith(s)), WidgetFamily::systemSmall,
                                        ColorScheme::light, RenderingMode::fullColor, Locale{c.locale});
        const auto shown = texts(list);
        ASSERT_EQ(shown.size(), c.line ? 3u : 2u);
        EXPECT_EQ(shown[0], "Today");
        EXPECT_EQ(shown[1], c.count);
        if (c.line) {
            EXPECT_EQ(shown[2], *c.line);
        }
        // One element read as title, count and comparison.
        ASSERT_EQ(list.accessibility.size(), 1u);
        EXPECT_EQ(list.accessibility[0].label, "Today, " + c.count + (c.line ? ", " + *c.line : ""));
    }
}

TEST(Today, AHugeCountShrinksOnOneLineAndIsAnAccentGroup) {
    WidgetSnapshot s = plainSnapshot();
    s.today = 9'876'543'210;
    const DisplayList list = widget(todayContent(entryWith(s)), WidgetFamily::systemSmall);
    const DisplayItem* count = nullptr;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::text && item.text.text == "9,876,543,210") count = &item;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text.lines.size(), 1u);
    EXPECT_LT(count->text.font.size, 26);
    EXPECT_GE(count->text.font.size, 13);
    EXPECT_TRUE(count->text.font.tabular);
    EXPECT_TRUE(count->accent);
    EXPECT_LE(count->origin.x + count->text.size.width, 170 - 16 + 1e-6);
}

TEST(Today, TheCountsDigitsEachStandCentredInOneCommonAdvance) {
    // The rounded face has no tabular figures of its own: every digit gets
    // the widest digit's advance, with its own glyph in the middle of it, the
    // first and the last digit of the number too.
    struct Case {
        std::int64_t today;
        std::string locale;
    };
    const Case cases[] = {
        {1798, "en_US"}, {1798, "uk_UA"}, {1, "en_US"}, {71, "en_US"}, {23'456'789'012, "en_US"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        WidgetSnapshot s = plainSnapshot();
        s.today = c.today;
        const DisplayList list = widget(todayContent(entryWith(s)), WidgetFamily::systemSmall,
                                        ColorScheme::light, RenderingMode::fullColor, Locale{c.locale});
        const DisplayItem* count = nullptr;
        for (const auto& item : list.items)
            if (item.kind == DisplayItem::Kind::text && item.text.font.tabular) count = &item;
        ASSERT_NE(count, nullptr);
        const FontSpec font = count->text.font;
        FontSpec proportional = font;
        proportional.tabular = false;
        auto width = [](const std::string& text, const FontSpec& f) {
            return text::layout(text, f, std::nullopt, 1, 1, TextAlignment::leading).size.width;
        };
        const std::string shown = count->text.text;
        std::string zeros = shown;
        for (char& ch : zeros)
            if (ch >= '0' && ch <= '9') ch = '0';
        const double cell = width("0", font);
        ASSERT_EQ(count->text.lines.size(), 1u);
        EXPECT_NEAR(count->text.size.width, width(zeros, font), 0.01);
        EXPECT_NEAR(count->text.lines[0].inset, (cell - width(shown.substr(0, 1), proportional)) / 2, 0.01);
        EXPECT_NEAR(width(shown.substr(shown.size() - 1), font), cell, 0.01);
    }
}

// MARK: Hours

TEST(Hours, HourMarksFollowTheCurrentLocalesClockWithEnglishSymbols) {
    WidgetSnapshot s = plainSnapshot();
    s.language = "de";
    s.today = 777;
    s.byHour = {5, 10, 20};  // fewer than 24 hours: the domain still runs 0...23
    const auto twelve =
        texts(widget(hoursContent(entryWith(s), Locale{"en_US"}), WidgetFamily::systemMedium));
    for (const char* label : {"12 AM", "6 AM", "12 PM", "6 PM", "777", "Stunden"})
        EXPECT_TRUE(has(twelve, label)) << label;
    const auto day = texts(widget(hoursContent(entryWith(s), Locale{"de_DE"}), WidgetFamily::systemMedium));
    for (const char* label : {"0:00", "6:00", "12:00", "18:00"}) EXPECT_TRUE(has(day, label)) << label;
}

TEST(Hours, TheValueAxisStepsByOneTwoOrFiveAndHugeCountsStayWholeOnOneLine) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t busiest;
        std::vector<std::string> shown, absent;
    };
    const Case cases[] = {
        {14, {"0", "5", "10", "15"}, {"3", "6", "9", "12"}},
        {9, {"0", "2", "4", "6", "8", "10"}, {"3", "9"}},
        {most, {"9,223,372,036,854,775,807"}, {"1e+19", "8e+18"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busiest);
        WidgetSnapshot s = plainSnapshot();
        s.byHour[10] = c.busiest;
        s.today = most;  // the total, shown in full on one line
        const DisplayList list =
            widget(hoursContent(entryWith(s), Locale{"en_US"}), WidgetFamily::systemMedium);
        const auto shown = texts(list);
        for (const auto& label : c.shown) EXPECT_TRUE(has(shown, label)) << label;
        for (const auto& label : c.absent) EXPECT_FALSE(has(shown, label)) << label;
        for (const auto& item : list.items) {
            if (item.kind != DisplayItem::Kind::text) continue;
            EXPECT_EQ(item.text.lines.size(), 1u) << item.text.text;
            EXPECT_FALSE(item.text.ellipsized) << item.text.text;
            EXPECT_EQ(item.text.text.find("e+"), std::string::npos) << item.text.text;
            EXPECT_LE(item.origin.x + item.text.size.width, 364 - 16 + 1e-6) << item.text.text;
        }
    }
}

TEST(Hours, EveryValueLabelStandsLevelWithItsGridLineTheTopOneToo) {
    struct Case {
        const char* name;
        WidgetSnapshot snapshot;
    };
    WidgetSnapshot quiet = plainSnapshot(), busy = plainSnapshot(), huge = plainSnapshot();
    busy.byHour[10] = 14;
    huge.byHour[10] = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {{"a working day", test::sampleSnapshot()},
                          {"no keystrokes", quiet},
                          {"a top line of 15", busy},
                          {"the largest count", huge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayList list =
            widget(hoursContent(entryWith(c.snapshot), Locale{"en_US"}), WidgetFamily::systemMedium);
        const auto labels = test::valueLabels(list);
        ASSERT_GE(labels.size(), 2u);
        for (const auto& label : labels) EXPECT_NEAR(label.centre, label.line, 0.5) << label.text;
    }
}

// MARK: Heat board geometry

HeatBoard board(std::vector<WidgetSnapshot::HeatKey> keys, Board::Rect bounds) {
    return HeatBoard{std::move(keys), bounds, "Keyboard heatmap", MapColor::rust};
}

WidgetSnapshot::HeatKey key(double x, double y, double w = 1, double h = 1, std::int64_t step = 3) {
    WidgetSnapshot::HeatKey k;
    k.x = x;
    k.y = y;
    k.w = w;
    k.h = h;
    k.step = step;
    return k;
}

TEST(HeatBoard, TheWorkedExampleScalesInsetsAndRoundsTheKey) {
    // 300 x 100 points for bounds of 15 x 5: u = 20; a 1 x 1 key at (2, 1)
    // has the frame (40, 20, 20, 20), inset by 1.2 with a radius of 2.4.
    const auto list = drawn(board({key(2, 1)}, {0, 0, 15, 5}).body(), {300, 100});
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(json::write(list.items[0].path.toJSON()),
              R"({"radius":2.4,"roundedRect":[41.2,21.2,17.6,17.6],"style":"continuous"})");
    ASSERT_EQ(list.accessibility.size(), 1u);
    EXPECT_EQ(list.accessibility[0].label, "Keyboard heatmap");
}

TEST(HeatBoard, TheBoundsOriginMovesEveryKeySoTheBoardStartsAtTheCorner) {
    const auto list = drawn(board({key(-0.5, -0.25)}, {-0.5, -0.25, 15, 5}).body(), {300, 100});
    ASSERT_EQ(list.items.size(), 1u);
    const Rect r = list.items[0].path.bounds();
    EXPECT_NEAR(r.x, 1.2, 1e-9);
    EXPECT_NEAR(r.y, 1.2, 1e-9);
}

TEST(HeatBoard, AnLShapedKeyIsOneOutlineOverBothRectangles) {
    WidgetSnapshot::HeatKey ret = key(13.75, 2, 0.75, 2);
    ret.second = Board::Rect{13.5, 2, 1, 1};
    const auto list = drawn(board({ret}, {0, 0, 15, 5}).body(), {300, 100});
    ASSERT_EQ(list.items.size(), 1u);
    const auto parts = list.items[0].path.toJSON()["union"];
    ASSERT_EQ(parts.size(), 2u);
    // The frame spans both: x from 13.5, so the own rectangle sits 0.25 u in.
    EXPECT_EQ(parts[0]["roundedRect"], json::parse("[276.2,41.2,12.6,37.6]"));
    EXPECT_EQ(parts[1]["roundedRect"], json::parse("[271.2,41.2,17.6,17.6]"));
}

TEST(HeatBoard, RotatedKeysTurnClockwiseAboutTheirCentreOrTheirFramesCorner) {
    WidgetSnapshot::HeatKey corner = key(2, 1, 2, 1);
    corner.r = 15;
    WidgetSnapshot::HeatKey centred = corner;
    centred.rx = 4;
    centred.ry = 2;
    // The key's frame is drawn at the board's corner and moved by its
    // offset after turning: the pivot in frame coordinates lands on the board
    // point it stands for, (minX, minY) or (rx, ry) in points.
    struct Case {
        WidgetSnapshot::HeatKey key;
        Point local, pivot;
    };
    for (const auto& [k, local, pivot] :
         {Case{corner, {0, 0}, {40, 20}}, Case{centred, {40, 20}, {80, 40}}}) {
        const auto list = drawn(board({k}, {0, 0, 15, 5}).body(), {300, 100});
        ASSERT_EQ(list.items.size(), 1u);
        const Transform& t = list.items[0].transform;
        const Point moved = t.apply(local);
        EXPECT_NEAR(moved.x, pivot.x, 1e-9);
        EXPECT_NEAR(moved.y, pivot.y, 1e-9);
        EXPECT_NEAR(std::atan2(t.b, t.a), 15 * M_PI / 180, 1e-12);
    }
}

TEST(HeatBoard, FillsByModeAndSchemeWithTheTintedOpacitiesInSinglePrecision) {
    EXPECT_EQ(HeatBoard::tintedOpacity(0), static_cast<double>(0.08f));
    EXPECT_EQ(HeatBoard::tintedOpacity(3), static_cast<double>(0.68f));
    EXPECT_EQ(HeatBoard::tintedOpacity(5), 1.0);
    const HeatBoard b = board({}, {0, 0, 1, 1});
    EXPECT_EQ(b.fill(0, ColorScheme::light), Style::quaternary);
    const auto light =
        *HeatRamp::hsb(3, HeatRamp::Appearance::light, HeatRamp::Contrast::standard, MapColor::rust);
    EXPECT_EQ(b.fill(3, ColorScheme::light),
              Style::plain(Color::hsb(light.hue, light.saturation, light.brightness)));
    EXPECT_NE(b.fill(3, ColorScheme::dark), b.fill(3, ColorScheme::light));

    const auto tinted =
        drawn(board({key(0, 0, 1, 1, 3)}, {0, 0, 1, 1}).body(), {10, 10}, RenderingMode::vibrant);
    ASSERT_EQ(tinted.items.size(), 1u);
    EXPECT_EQ(tinted.items[0].style, "primary");
    EXPECT_TRUE(tinted.items[0].accent);
}

TEST(HeatBoard, KeysTheBoardCannotDrawAreSkippedAndStepsAreHeld) {
    // A zero, negative or non-finite size, a non-finite position, angle or
    // centre: nothing drawn, no NaN in the list.
    std::vector<WidgetSnapshot::HeatKey> bad = {key(0, 0, 0, 1), key(0, 0, 1, -1), key(0, 0, INFINITY, 1),
                                                key(NAN, 0)};
    WidgetSnapshot::HeatKey angle = key(1, 1);
    angle.r = NAN;
    WidgetSnapshot::HeatKey centre = key(1, 1);
    centre.r = 10;
    centre.rx = INFINITY;
    bad.push_back(angle);
    bad.push_back(centre);
    EXPECT_TRUE(drawn(board(bad, {0, 0, 15, 5}).body(), {300, 100}).items.empty());

    const auto held = drawn(board({key(0, 0, 1, 1, 9), key(1, 0, 1, 1, -4)}, {0, 0, 2, 1}).body(), {20, 10},
                            RenderingMode::accented);
    ASSERT_EQ(held.items.size(), 2u);
    EXPECT_DOUBLE_EQ(held.items[0].color.opacity, metrics::darkLevels[0] * 1.0);
    EXPECT_DOUBLE_EQ(held.items[1].color.opacity, metrics::darkLevels[0] * static_cast<double>(0.08f));
}

TEST(HeatBoard, HugeFiniteKeysAreLeftOutBeforeLayoutSoEveryOutputDrawsTheSameKeys) {
    WidgetSnapshot::HeatKey farCentre = key(1, 1);
    farCentre.r = 10;
    farCentre.rx = 1e308;
    WidgetSnapshot::HeatKey farSecond = key(1, 1);
    farSecond.second = Board::Rect{1e20, 1, 1, 1};
    struct Case {
        const char* name;
        WidgetSnapshot::HeatKey key;
    };
    const Case cases[] = {
        {"x 1e20", key(1e20, 0)},       {"y 1e20", key(0, 1e20)},  {"x -1e20", key(-1e20, 0)},
        {"w 1e20", key(0, 0, 1e20, 1)}, {"centre far", farCentre}, {"second far", farSecond},
        {"x 1e6", key(1e6, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSnapshot s = plainSnapshot();
        s.bounds = Board::Rect{0, 0, 15, 5};
        s.heat = {key(2, 1), c.key};
        const DisplayList list = widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium);
        // The background and the one sound key.
        EXPECT_EQ(list.items.size(), 2u);
        EXPECT_NO_THROW(json::write(list.toJSON()));
    }
    // A key a little outside the bounds, as a rotated key may be, is still drawn.
    WidgetSnapshot s = plainSnapshot();
    s.bounds = Board::Rect{0, 0, 15, 5};
    s.heat = {key(2, 1), key(-1, 5.5)};
    EXPECT_EQ(widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium).items.size(), 3u);
}

// The region of the widget that `item` can colour: its outline, moved and
// turned, within its clip.
Rect visibleArea(const DisplayItem& item) {
    const Rect r = item.path.bounds();
    const Point corners[4] = {
        item.transform.apply({r.minX(), r.minY()}), item.transform.apply({r.maxX(), r.minY()}),
        item.transform.apply({r.minX(), r.maxY()}), item.transform.apply({r.maxX(), r.maxY()})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (item.clip) {
        const Rect c = item.clip->bounds();
        minX = std::max(minX, c.minX());
        maxX = std::min(maxX, c.maxX());
        minY = std::max(minY, c.minY());
        maxY = std::min(maxY, c.maxY());
    }
    return {minX, minY, std::max(maxX - minX, 0.0), std::max(maxY - minY, 0.0)};
}

TEST(HeatBoard, KeysStayInsideTheBoardsAreaWhateverTheBounds) {
    struct Case {
        const char* name;
        Board::Rect bounds;
    };
    const Board::Rect sample = *test::sampleSnapshot().bounds;
    const Case cases[] = {
        {"height 0.05", {sample.x, sample.y, sample.w, 0.05}},
        {"width 0.05", {sample.x, sample.y, 0.05, sample.h}},
        {"the top half", {sample.x, sample.y, sample.w, sample.h / 2}},
        {"moved right and down by a third",
         {sample.x + sample.w / 3, sample.y + sample.h / 3, sample.w, sample.h}},
        {"height 1e-300", {sample.x, sample.y, sample.w, 1e-300}},
    };
    for (const auto& c : cases) {
        for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(rawValue(family)));
            WidgetSnapshot s = test::sampleSnapshot();
            s.bounds = c.bounds;
            s.boardName.reset();
            const DisplayList list = widget(heatmapContent(entryWith(s)), family);
            // The board fills the content's width or height with the bounds' proportions.
            const double ratio = c.bounds.w / c.bounds.h;
            const Size content{list.size.width - 2 * metrics::contentMargin,
                               list.size.height - 2 * metrics::contentMargin};
            const double width = std::isfinite(ratio) ? std::min(content.width, content.height * ratio)
                                                      : std::min(content.width, content.height);
            const double height = std::isfinite(ratio) ? width / ratio : width;
            const Rect area{metrics::contentMargin + (content.width - width) / 2,
                            metrics::contentMargin + (content.height - height) / 2, width, height};
            ASSERT_GT(list.items.size(), 1u);
            for (std::size_t i = 1; i < list.items.size(); ++i) {
                const Rect seen = visibleArea(list.items[i]);
                if (seen.width == 0 || seen.height == 0) continue;
                EXPECT_GE(seen.minX(), area.minX() - 1e-6) << i;
                EXPECT_LE(seen.maxX(), area.maxX() + 1e-6) << i;
                EXPECT_GE(seen.minY(), area.minY() - 1e-6) << i;
                EXPECT_LE(seen.maxY(), area.maxY() + 1e-6) << i;
            }
        }
    }
    // Bounds that hold every key draw them without a clip.
    for (const auto& item :
         widget(heatmapContent(entryWith(test::sampleSnapshot())), WidgetFamily::systemLarge).items)
        EXPECT_FALSE(item.clip);
}

TEST(HeatBoard, ABoardNameOfAnyLengthStaysOnOneLineInsideTheWidgetAndLeavesTheBoardItsRoom) {
    std::string arabic, lines;
    for (int i = 0; i < 200; ++i) arabic += "لوحة ";
    for (int i = 0; i < 12; ++i) lines += "line\n";
    struct Case {
        const char* name;
        std::string boardName;
    };
    const Case cases[] = {
        {"500 letters", std::string(500, 'W')},
        {"long Arabic", arabic},
        {"twelve line breaks", lines},
    };
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        WidgetSnapshot s = test::sampleSnapshot();
        const DisplayList usual = widget(heatmapContent(entryWith(s)), family);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(rawValue(family)));
            s.boardName = c.boardName;
            const DisplayList list = widget(heatmapContent(entryWith(s)), family);
            ASSERT_EQ(list.items.size(), usual.items.size());
            const DisplayItem& name = list.items[1];
            ASSERT_EQ(name.kind, DisplayItem::Kind::text);
            EXPECT_TRUE(name.text.ellipsized);
            EXPECT_EQ(name.text.lines.size(), 1u);
            EXPECT_GE(name.origin.x, metrics::contentMargin - 1e-9);
            EXPECT_LE(name.origin.x + name.text.size.width, list.size.width - metrics::contentMargin + 1e-9);
            EXPECT_GE(name.origin.y, metrics::contentMargin - 1e-9);
            // The keys stand where they stand under a short name.
            for (std::size_t i = 2; i < list.items.size(); ++i) {
                const Rect seen = visibleArea(list.items[i]), before = visibleArea(usual.items[i]);
                EXPECT_NEAR(seen.minY(), before.minY(), 1e-6) << i;
                EXPECT_NEAR(seen.height, before.height, 1e-6) << i;
            }
        }
    }
}

// MARK: Week

TEST(Week, BarsByPositionWithTodayAtFullStrengthAndTheirOwnLabels) {
    WidgetSnapshot s = plainSnapshot();
    s.week = {{"Mo", 10, false}, {"Mo", 0, false}, {"We", 30, true}};
    const DisplayList list = widget(weekContent(entryWith(s)), WidgetFamily::systemMedium);
    std::vector<const DisplayItem*> bars;
    for (const auto& item : list.items)
        if (item.kind == DisplayItem::Kind::fill && item.style == "chart") bars.push_back(&item);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_DOUBLE_EQ(bars[0]->opacity, 0.55);
    EXPECT_DOUBLE_EQ(bars[1]->opacity, 0.55);
    EXPECT_DOUBLE_EQ(bars[2]->opacity, 1.0);
    EXPECT_EQ(bars[1]->path.bounds().height, 0);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Week", "Mo", "Mo", "We"}));
    ASSERT_EQ(list.accessibility.size(), 4u);
    EXPECT_EQ(list.accessibility[2].spoken(), "Mo, 0");
}

// The week's x labels as drawn, each with the position of its bar.
struct DrawnLabel {
    std::size_t bar = 0;
    const DisplayItem* item = nullptr;
};
std::vector<DrawnLabel> weekLabels(const DisplayList& list, const std::vector<WidgetSnapshot::DayBar>& week) {
    std::vector<DrawnLabel> out;
    for (const auto& item : list.items) {
        if (item.kind != DisplayItem::Kind::text) continue;
        for (std::size_t i = 0; i < week.size(); ++i)
            // A label is laid out from its first characters, up to its first line break.
            if (item.text.text.rfind(
                    week[i].label.substr(0, std::min<std::size_t>(40, week[i].label.find('\n'))), 0) == 0)
                out.push_back({i, &item});
    }
    return out;
}

TEST(Week, ALabelOfAnyLengthIsCutToItsBarsSlotAndTakesNoOtherLabelAway) {
    const std::vector<std::string> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::string arabic;
    for (int i = 0; i < 60; ++i) arabic += "الأربعاء ";
    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "\nline";
    struct Case {
        const char* name;
        std::vector<std::size_t> longOnes;  // the bars whose labels are long
        std::string longText;
    };
    const Case cases[] = {
        {"seven 500-letter labels", {0, 1, 2, 3, 4, 5, 6}, std::string(500, 'w')},
        {"one 500-letter label", {3}, std::string(500, 'w')},
        {"the first and last of 500 letters", {0, 6}, std::string(500, 'W')},
        {"long Arabic labels", {1, 2}, arabic},
        {"labels of twelve lines", {0, 1, 2, 3, 4, 5, 6}, lines},
    };
    for (const auto& c : cases) {
        for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(rawValue(family)));
            WidgetSnapshot s = test::sampleSnapshot();
            for (std::size_t i = 0; i < s.week.size(); ++i) s.week[i].label = days[i];
            const auto shortLabels = weekLabels(widget(weekContent(entryWith(s)), family), s.week);
            // Each long label its own text, so that it names its bar.
            for (std::size_t i : c.longOnes) s.week[i].label = std::to_string(i) + c.longText;
            const DisplayList list = widget(weekContent(entryWith(s)), family);
            const auto labels = weekLabels(list, s.week);
            std::vector<Rect> bars;
            for (const auto& item : list.items)
                if (item.kind == DisplayItem::Kind::fill && item.style == "chart")
                    bars.push_back(item.path.bounds());
            ASSERT_EQ(bars.size(), s.week.size());
            // Every label the short week shows is still shown.
            for (const auto& shown : shortLabels)
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                        [&](const DrawnLabel& l) { return l.bar == shown.bar; }))
                    << "bar " << shown.bar;
            for (const auto& [bar, item] : labels) {
                const double band = bars[bar].width / metrics::barBandFraction;
                const double centre = bars[bar].x + bars[bar].width / 2;
                const double left = item->origin.x, right = left + item->text.size.width;
                EXPECT_GE(left, centre - band / 2 - 1e-9) << "bar " << bar;
                EXPECT_LE(right, centre + band / 2 + 1e-9) << "bar " << bar;
                EXPECT_GE(left, metrics::contentMargin - 1e-9);
                EXPECT_LE(right, list.size.width - metrics::contentMargin + 1e-9);
                const bool isLong = std::find(c.longOnes.begin(), c.longOnes.end(), bar) != c.longOnes.end();
                EXPECT_EQ(item->text.ellipsized, isLong) << "bar " << bar;
                if (isLong) {
                    ASSERT_EQ(item->text.lines.size(), 1u);
                    EXPECT_LT(item->text.lines[0].width, band);
                }
            }
        }
    }
}

// MARK: Text the kit's faces cannot draw

bool isKitFontFile(const std::string& file) {
    return std::find(metrics::fontFiles.begin(), metrics::fontFiles.end(), file) != metrics::fontFiles.end();
}

// One face of each of the fonts that scripts/setup installs to draw what the
// kit's faces lack.
constexpr const char* fallbackFontProbe = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* symbolFontProbe = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

TEST(Contents, TextTheKitsFacesCannotDrawIsDrawnBySystemFontsWithoutBoxes) {
    ASSERT_TRUE(std::filesystem::exists(fallbackFontProbe))
        << "The fallback fonts are not installed (" << fallbackFontProbe
        << " is missing): install the Debian package fonts-noto-core, as scripts/setup does. Without them, "
           "Arabic, Hebrew and combining marks show as empty boxes.";
    ASSERT_TRUE(std::filesystem::exists(symbolFontProbe))
        << "The symbol font is not installed (" << symbolFontProbe
        << " is missing): install the Debian package fonts-symbola, as scripts/setup does. Without it, "
           "emoji show as empty boxes.";
    const std::vector<std::string> arabicDays = {"الاثنين", "الثلاثاء", "الأربعاء", "الخميس",
                                                 "الجمعة",  "السبت",    "الأحد"};
    const std::vector<std::string> hebrewDays = {"שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת", "ראשון"};
    struct Case {
        const char* name;
        std::optional<std::string> boardName;  // else the days' labels
        std::vector<std::string> days;
    };
    const Case cases[] = {
        {"an Arabic board name", "لوحة المفاتيح العربية", {}},
        {"a Hebrew board name", "מקלדת עברית", {}},
        {"a board name with combining marks", "x\u20D2y Z\u0353\u0354a\u0489 \u1DC0o", {}},
        {"a board name with emoji", "Board \U0001F600 \u270C \U0001F44D \U0001F680", {}},
        {"Arabic week labels", std::nullopt, arabicDays},
        {"Hebrew week labels", std::nullopt, hebrewDays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSnapshot s = test::sampleSnapshot();
        std::vector<std::string> expected = c.days;
        DisplayList list;
        if (c.boardName) {
            s.boardName = *c.boardName;
            expected = {*c.boardName};
            list = widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium);
        } else {
            for (std::size_t i = 0; i < s.week.size(); ++i) s.week[i].label = c.days[i];
            list = widget(weekContent(entryWith(s)), WidgetFamily::systemMedium);
        }
        for (const auto& text : expected) {
            const auto found =
                std::find_if(list.items.begin(), list.items.end(), [&](const DisplayItem& item) {
                    return item.kind == DisplayItem::Kind::text && item.text.text == text;
                });
            ASSERT_TRUE(found != list.items.end()) << text;
            EXPECT_EQ(text::unknownGlyphs(found->text), 0) << text;
            const auto files = text::drawingFontFiles(found->text);
            EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const auto& f) {
                return !isKitFontFile(f);
            })) << text;
        }
    }
    // What the kit's faces can draw comes from their own files alone, in
    // every widget.
    test::forEachGalleryWidget(
        entryWith(test::sampleSnapshot("mac-laptop-iso", "uk", 12)), Locale{"en_US"},
        [](const std::string& kind, WidgetFamily, ColorScheme, RenderingMode, const DisplayList& list) {
            for (const auto& item : list.items) {
                if (item.kind != DisplayItem::Kind::text) continue;
                EXPECT_EQ(text::unknownGlyphs(item.text), 0) << kind << ": " << item.text.text;
                for (const auto& file : text::drawingFontFiles(item.text))
                    EXPECT_TRUE(isKitFontFile(file)) << kind << ": " << item.text.text << " in " << file;
            }
        });
}

// A font of colour bitmaps that desktop systems often have (fonts-noto-color-emoji).
constexpr const char* bitmapFontProbe = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

TEST(Contents, AFontOfBitmapsAloneNeverDrawsPastTheTextItStandsIn) {
    if (!std::filesystem::exists(bitmapFontProbe))
        GTEST_SKIP() << "no font of bitmaps to try (" << bitmapFontProbe << " is missing)";
    WidgetSnapshot s = test::sampleSnapshot();
    const DisplayList usual = widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium);
    s.boardName = "Board \U0001F600 \U0001F1FA\U0001F1E6 \U0001F469\u200D\U0001F469\u200D\U0001F467";
    const DisplayList list = widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium);
    ASSERT_EQ(list.items.size(), usual.items.size());
    const DisplayItem& name = list.items[1];
    ASSERT_EQ(name.kind, DisplayItem::Kind::text);
    for (const auto& file : text::drawingFontFiles(name.text)) EXPECT_NE(file, bitmapFontProbe);
    // An outline face of emoji may make the line a little taller, never many times.
    EXPECT_LE(name.text.size.height, usual.items[1].text.size.height * 1.25);
}

// MARK: Golden display lists

TEST(Contents, GoldenDisplayListsPerWidgetAndFamily) {
    WidgetSnapshot emptyWeek = test::sampleSnapshot();
    for (auto& bar : emptyWeek.week) bar.keystrokes = 0;
    emptyWeek.byHour = std::vector<std::int64_t>(24, 0);
    emptyWeek.today = 0;
    emptyWeek.comparison.reset();
    struct Case {
        std::string name;
        WidgetSnapshot snapshot;
        Locale locale;
    };
    const Case cases[] = {
        {"ansi", test::sampleSnapshot(), Locale{"en_US"}},
        {"empty", emptyWeek, Locale{"en_US"}},
        {"german-12h", test::sampleSnapshot("kinesis-advantage360-pro", "de", -7), Locale{"en_US"}},
        {"iso-24h", test::sampleSnapshot("mac-laptop-iso", "uk", std::nullopt), Locale{"uk_UA"}},
    };
    for (const auto& c : cases) {
        const Entry entry = entryWith(c.snapshot);
        const std::pair<std::string, View> today{"today", todayContent(entry)};
        const std::vector<std::tuple<std::string, View, std::vector<WidgetFamily>>> kinds = {
            {"today", todayContent(entry), {WidgetFamily::systemSmall}},
            {"hours", hoursContent(entry, c.locale), {WidgetFamily::systemMedium}},
            {"heatmap", heatmapContent(entry), {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
            {"week", weekContent(entry), {WidgetFamily::systemSmall, WidgetFamily::systemMedium}}};
        for (const auto& [kind, view, families] : kinds) {
            for (auto family : families) {
                test::expectGoldenDisplayList(
                    widget(view, family, ColorScheme::light, RenderingMode::fullColor, c.locale),
                    "QuorlWidgets/Golden/" + c.name + "-" + kind + "-" + std::string(rawValue(family)) +
                        ".json");
            }
        }
    }
}

// MARK: Pixels

TEST(Contents, RenderedPixelsShowTheHotKeysColourAndTheDimmedBars) {
    WidgetSnapshot s = plainSnapshot();
    s.bounds = Board::Rect{0, 0, 2, 1};
    s.heat = {key(0, 0, 1, 1, 5), key(1, 0, 1, 1, 0)};
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const DisplayList list = widget(heatmapContent(entryWith(s)), WidgetFamily::systemMedium, scheme);
        const DisplayItem& hot = list.items[1];
        const Rect r = hot.path.bounds();
        const auto raster = render::raster(list, 2);
        const Color pixel = raster.pixel(static_cast<int>((r.x + r.width / 2) * 2),
                                         static_cast<int>((r.y + r.height / 2) * 2));
        EXPECT_NEAR(pixel.red, hot.color.red, 0.01);
        EXPECT_NEAR(pixel.green, hot.color.green, 0.01);
        EXPECT_NEAR(pixel.blue, hot.color.blue, 0.01);
    }

    s.week = {{"Mo", 100, false}, {"Tu", 100, true}};
    const DisplayList week = widget(weekContent(entryWith(s)), WidgetFamily::systemSmall);
    std::vector<Rect> bars;
    for (const auto& item : week.items)
        if (item.kind == DisplayItem::Kind::fill && item.style == "chart") bars.push_back(item.path.bounds());
    ASSERT_EQ(bars.size(), 2u);
    const auto raster = render::raster(week, 2);
    auto middle = [&](const Rect& r) {
        return raster.pixel(static_cast<int>((r.x + r.width / 2) * 2),
                            static_cast<int>((r.y + r.height / 2) * 2));
    };
    const Color dimmed = middle(bars[0]), full = middle(bars[1]);
    const Color accent = resolve(Style::chart, ColorScheme::light, RenderingMode::fullColor, true);
    EXPECT_NEAR(full.red, accent.red, 0.01);
    EXPECT_NEAR(full.blue, accent.blue, 0.01);
    EXPECT_GT(dimmed.red, full.red + 0.2);  // the dimmed bar lets the light background through
}

}  // namespace
}  // namespace quorl::widgets
