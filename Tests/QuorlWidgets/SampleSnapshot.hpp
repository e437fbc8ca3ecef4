#pragma once
// A realistic widget snapshot: a working day of typing on a built-in board,
// built by the snapshot builder from a tally, a week summary and a heatmap.

#include <cmath>
#include <string>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"

namespace quorl::test {

/// The snapshot of 2026-09-20 on `boardID`, in `language`, with the week's
/// seven days (today last) and a comparison of `comparison` per cent.
inline WidgetSnapshot sampleSnapshot(std::string boardID = "mac-laptop-ansi", std::string language = "en",
                                     std::optional<std::int64_t> comparison = 12) {
    // Presses per key code over a day, English-like letter frequencies.
    const std::pair<std::uint16_t, std::int64_t> keys[] = {
        {49, 1800}, {14, 1150}, {17, 820}, {0, 740},  {31, 700}, {34, 650}, {45, 640}, {1, 600},
        {4, 560},   {15, 540},  {2, 400},  {37, 380}, {8, 260},  {32, 250}, {46, 230}, {13, 220},
        {3, 210},   {5, 190},   {16, 180}, {35, 160}, {11, 140}, {9, 90},   {40, 70},  {38, 14},
        {7, 14},    {12, 9},    {6, 7},    {51, 520}, {36, 260}, {43, 120}, {47, 110}, {48, 90},
        {53, 25},   {123, 60},  {124, 70}, {18, 30},  {19, 22},  {20, 15}};
    const double hourShare[24] = {0,    0,    0,    0,    0,    0,    0,    0.01, 0.05, 0.12, 0.13, 0.11,
                                  0.05, 0.08, 0.12, 0.11, 0.09, 0.07, 0.03, 0.02, 0.01, 0,    0,    0};
    Tally tally;
    std::map<std::uint16_t, std::int64_t> counts;
    for (const auto& [code, total] : keys) {
        for (int hour = 0; hour < 24; ++hour) {
            const auto n =
                static_cast<std::int64_t>(std::llround(static_cast<double>(total) * hourShare[hour]));
            if (n > 0) {
                tally.add(code, hour, n);
                counts[code] += n;
            }
        }
    }
    const Catalog catalog = Catalog::bundled();
    const Board* board = catalog.board(boardID);
    const Heatmap heatmap(*board, catalog.legends("qwerty"), counts);
    const Calendar calendar = *Calendar::inZone("Europe/Berlin");
    const Day day{2026, 9, 20};
    Summary week;
    const std::int64_t days[] = {9800, 12400, 11050, 7300, 0, 3100, 0};
    std::int64_t today = 0;
    for (auto n : tally.byHour()) today += n;
    for (int i = 0; i < 7; ++i) week.byDay.push_back({Day{2026, 9, 14 + i}, i == 6 ? today : days[i]});
    WidgetSnapshot snapshot = WidgetSnapshot::build(day, tally, comparison, week, heatmap, *board,
                                                    Locale{language}, language, calendar);
    snapshot.mapColor = MapColor::rust;
    return snapshot;
}

}  // namespace quorl::test

#include <functional>

#include "QuorlWidgets/QuorlWidgets.hpp"

namespace quorl::test {

/// Lays out every widget content of `entry` in each of its families, both
/// schemes and all three rendering modes (hour labels on the clock of
/// `clock`), handing each display list to `visit` with its kind, family,
/// scheme and mode.
inline void forEachGalleryWidget(
    const widgets::Entry& entry, const Locale& clock,
    const std::function<void(const std::string&, kit::WidgetFamily, kit::ColorScheme, kit::RenderingMode,
                             const kit::DisplayList&)>& visit) {
    using namespace kit;
    const std::vector<std::tuple<std::string, View, std::vector<WidgetFamily>>> kinds = {
        {"today", widgets::todayContent(entry), {WidgetFamily::systemSmall}},
        {"hours", widgets::hoursContent(entry, clock), {WidgetFamily::systemMedium}},
        {"heatmap", widgets::heatmapContent(entry), {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
        {"week", widgets::weekContent(entry), {WidgetFamily::systemSmall, WidgetFamily::systemMedium}}};
    for (const auto& [kind, content, families] : kinds) {
        for (auto family : families) {
            for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
                for (auto mode :
                     {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant}) {
                    EnvironmentValues environment;
                    environment.colorScheme = scheme;
                    environment.renderingMode = mode;
                    visit(kind, family, scheme, mode,
                          renderWidget(widgets::wrapContent(content), family, environment));
                }
            }
        }
    }
}

/// A provider whose timeline is one fixed entry.
struct FixedEntryProvider {
    widgets::Entry entry;
    template <class Context, class Completion>
    void getTimeline(const Context&, Completion&& completion) const {
        completion(widgets::Timeline{{entry}, widgets::ReloadPolicy::after(entry.date)});
    }
};

/// The four widgets as the bundle lists them, each showing `entry` (hour
/// labels on the clock of `clock`), for the host to draw without files.
inline std::vector<kit::WidgetConfiguration> sampleBundle(const widgets::Entry& entry, const Locale& clock) {
    using namespace kit;
    std::vector<WidgetConfiguration> bundle;
    for (auto widget : widgets::QuorlWidgets{}.body()) {
        auto content = widget.kind == widgets::HoursWidget::kind ? View(widgets::hoursContent(entry, clock))
                       : widget.kind == widgets::TodayWidget::kind ? widgets::todayContent(entry)
                       : widget.kind == widgets::HeatmapWidget::kind ? widgets::heatmapContent(entry)
                                                                    : widgets::weekContent(entry);
        bundle.push_back(StaticConfiguration(widget.kind, FixedEntryProvider{entry},
                                             [content](const widgets::Entry&) { return widgets::wrapContent(content); })
                             .configurationDisplayName(widget.displayName)
                             .description(widget.descriptionText)
                             .supportedFamilies(widget.families));
    }
    return bundle;
}

}  // namespace quorl::test
