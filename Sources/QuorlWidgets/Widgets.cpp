#include "QuorlWidgets/Widgets.hpp"

#include <chrono>
#include <cstdio>
#include <functional>

#include "QuorlWidgets/Provider.hpp"
#include "QuorlWidgets/QuorlWidgets.hpp"

namespace quorl::widgets {

using namespace kit;

std::vector<std::string> systemLanguages() {
    return Locale::preferredLanguages();
}

Words galleryWords(const std::vector<std::string>& preferred) {
    return Words::load(Words::resolve("system", preferred));
}

std::string galleryText(std::string_view key, const std::vector<std::string>& preferred) {
    return galleryWords(preferred)[key];
}

View Waiting(const std::vector<std::string>& preferred) {
    // The symbol only decorates the text: assistive technologies read the text alone.
    return VStack(Alignment::center, 4,
                  {Image("keyboard").font(Font::title2).widgetAccentable(true).accessibilityHidden(),
                   Text(galleryText("widget.waiting", preferred))
                       .font(Font::caption)
                       .foregroundStyle(Style::secondary)
                       .multilineTextAlignment(TextAlignment::center)});
}

View wrapContent(const View& content) {
    return Group(content).containerBackground(Style::tertiaryFill, ContainerBackgroundPlacement::widget);
}

namespace {

WidgetConfiguration configuration(std::string_view kind, std::string name, std::string description,
                                  std::vector<WidgetFamily> families,
                                  std::function<View(const Entry&)> content) {
    return StaticConfiguration(std::string(kind), Provider(),
                               [content](const Entry& entry) { return wrapContent(content(entry)); })
        .configurationDisplayName(std::move(name))
        .description(std::move(description))
        .supportedFamilies(std::move(families));
}

std::string isoDate(const Instant& instant) {
    using namespace std::chrono;
    const sys_seconds moment{floor<seconds>(nanoseconds{instant.nanosecondsSince1970})};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{moment - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace

json::Value timelineJSON(const Timeline& timeline) {
    json::Value entries = json::Value::array();
    for (const auto& entry : timeline.entries) {
        json::Value out{{"date", isoDate(entry.date)}};
        if (entry.snapshot) out["snapshot"] = json::parse(entry.snapshot->data());
        entries.push_back(out);
    }
    json::Value policy;
    switch (timeline.policy.kind) {
        case ReloadPolicy::Kind::atEnd:
            policy = "atEnd";
            break;
        case ReloadPolicy::Kind::never:
            policy = "never";
            break;
        case ReloadPolicy::Kind::after:
            policy = json::Value{{"after", isoDate(timeline.policy.date)}};
            break;
    }
    return json::Value{{"entries", entries}, {"policy", policy}};
}

WidgetConfiguration TodayWidget::body() const {
    return configuration(kind, galleryText("widget.today"), galleryText("widget.today_about"),
                         {WidgetFamily::systemSmall}, todayContent);
}

WidgetConfiguration HoursWidget::body() const {
    return configuration(kind, galleryText("widget.hours"), galleryText("widget.hours_about"),
                         {WidgetFamily::systemMedium},
                         [](const Entry& entry) { return hoursContent(entry); });
}

WidgetConfiguration HeatmapWidget::body() const {
    return configuration(kind, galleryText("widget.heatmap"), galleryText("widget.heatmap_about"),
                         {WidgetFamily::systemMedium, WidgetFamily::systemLarge}, heatmapContent);
}

WidgetConfiguration WeekWidget::body() const {
    return configuration(kind, galleryText("widget.week"), galleryText("widget.week_about"),
                         {WidgetFamily::systemSmall, WidgetFamily::systemMedium}, weekContent);
}

std::vector<WidgetConfiguration> QuorlWidgets::body() const {
    return {TodayWidget{}.body(), HoursWidget{}.body(), HeatmapWidget{}.body(), WeekWidget{}.body()};
}

}  // namespace quorl::widgets
