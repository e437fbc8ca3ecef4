#pragma once
// The four widgets of the bundle, their gallery words and the waiting view
// that every widget shows while it has no usable snapshot.

#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlWidgets/Entry.hpp"
#include "QuorlWidgets/Kit/Widget.hpp"
#include "QuorlWidgets/Provider.hpp"

namespace quorl::widgets {

/// The system's preferred languages, most wanted first.
std::vector<std::string> systemLanguages();

/// The word table of the system's preferred language (never the snapshot's):
/// `Words::resolve("system", preferred)`, loaded anew on each call.
Words galleryWords(const std::vector<std::string>& preferred = systemLanguages());

/// The text of `key` in the gallery words, each lookup with its own load.
std::string galleryText(std::string_view key, const std::vector<std::string>& preferred = systemLanguages());

/// The waiting view: the keyboard symbol (title2, accentable) above the
/// gallery words' "widget.waiting" (caption, secondary, centred), spaced 4.
kit::View Waiting(const std::vector<std::string>& preferred = systemLanguages());

struct TodayWidget {
    static constexpr std::string_view kind = "QuorlToday";
    kit::WidgetConfiguration body() const;
};
struct HoursWidget {
    static constexpr std::string_view kind = "QuorlHours";
    kit::WidgetConfiguration body() const;
};
struct HeatmapWidget {
    static constexpr std::string_view kind = "QuorlHeatmap";
    kit::WidgetConfiguration body() const;
};
struct WeekWidget {
    static constexpr std::string_view kind = "QuorlWeek";
    kit::WidgetConfiguration body() const;
};

/// The today widget: the title with the keyboard symbol, the count (large,
/// rounded, shrinking to half size on one line) at the bottom and the
/// comparison line under it; the waiting view without a snapshot.
kit::View todayContent(const Entry& entry);
/// The hours widget: title and total above a filled curve of the hours 0 to
/// 23, hour marks at 0, 6, 12 and 18 written on the clock of `current` (the
/// user's locale) with the "en" symbols.
kit::View hoursContent(const Entry& entry, const Locale& current = Locale::current());
/// The heatmap widget: the board's name above the heat board; the waiting
/// view without a snapshot or without bounds of positive width and height.
kit::View heatmapContent(const Entry& entry);
/// The week widget: the title above one bar per day, today's at full
/// strength; the waiting view without a snapshot or with an empty week.
kit::View weekContent(const Entry& entry);

/// Every widget's content passes through here: the content built from the
/// entry, in a `Group`, on the tertiary fill as the container background.
kit::View wrapContent(const kit::View& content);

/// The timeline as the host prints it: each entry's date (UTC, ISO 8601) and
/// snapshot (as its file form), and the reload policy.
json::Value timelineJSON(const Timeline& timeline);

}  // namespace quorl::widgets
