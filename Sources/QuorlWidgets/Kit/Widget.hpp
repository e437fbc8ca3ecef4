#pragma once
// Widgets: the families and their sizes, the context a timeline is asked in,
// static configurations with their gallery texts, and the bundle whose `main`
// is the widget host's side on this platform: a command-line program that
// lists the gallery, prints timelines and renders widgets.

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/RawValue.hpp"
#include "QuorlWidgets/Kit/DisplayList.hpp"
#include "QuorlWidgets/Kit/EnvironmentValues.hpp"
#include "QuorlWidgets/Kit/View.hpp"

namespace quorl::kit {

enum class WidgetFamily { systemSmall, systemMedium, systemLarge };
inline constexpr std::array<WidgetFamily, 3> allFamilies = {
    WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge};
std::string_view rawValue(WidgetFamily family);
/// The family's size in points.
Size familySize(WidgetFamily family);

/// What the host tells a provider when it asks for entries.
struct TimelineContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    Size displaySize;
    bool isPreview = false;
};

/// Lays out `content` as a widget of `family`: its container background edge
/// to edge, the content centred inside the content margins, all clipped to the
/// widget's continuous rounded outline.
DisplayList renderWidget(const View& content, WidgetFamily family, const EnvironmentValues& environment);

/// One widget as the host sees it: its kind, gallery texts, families, and how
/// to get its timeline and draw its first entry.
class WidgetConfiguration {
public:
    std::string kind;
    std::string displayName;
    std::string descriptionText;
    std::vector<WidgetFamily> families;
    /// The timeline for a context, as JSON.
    std::function<json::Value(const TimelineContext&)> timeline;
    /// The content view of the timeline's first entry (the empty view when it has none).
    std::function<View(const TimelineContext&)> firstEntry;

    WidgetConfiguration configurationDisplayName(std::string name) const;
    WidgetConfiguration description(std::string text) const;
    WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> list) const;
};

/// A configuration served by `provider`, drawing each entry with `content`.
/// The provider answers `getTimeline(context, completion)` with a timeline
/// holding `entries`; `timelineJSON(timeline)`, found next to the timeline
/// type, writes it for the host.
template <class Provider, class Content>
WidgetConfiguration StaticConfiguration(std::string kind, Provider provider, Content content) {
    WidgetConfiguration configuration;
    configuration.kind = std::move(kind);
    configuration.timeline = [provider](const TimelineContext& context) {
        json::Value out;
        provider.getTimeline(context, [&](const auto& timeline) { out = timelineJSON(timeline); });
        return out;
    };
    configuration.firstEntry = [provider, content](const TimelineContext& context) {
        View view;
        provider.getTimeline(context, [&](const auto& timeline) {
            if (!timeline.entries.empty()) view = content(timeline.entries.front());
        });
        return view;
    };
    return configuration;
}

/// What a rendering is for.
struct RenderRequest {
    WidgetFamily family = WidgetFamily::systemSmall;
    ColorScheme scheme = ColorScheme::light;
    RenderingMode mode = RenderingMode::fullColor;
    double scale = 2;
};

/// The host's side of a widget bundle.
class WidgetBundle {
public:
    /// Runs the command line `arguments` (without the program name) against
    /// `widgets`: prints to `out`, reports problems to `errors`, and returns
    /// the exit status (0 done, 1 the run failed, 2 bad arguments). Every
    /// error becomes a message on `errors` and status 1: nothing escapes.
    /// `language` is the code of the language the widgets' gallery texts are
    /// in; the gallery page says it is in that language.
    static int run(const std::vector<WidgetConfiguration>& widgets, const std::vector<std::string>& arguments,
                   const EnvironmentValues& environment, std::ostream& out, std::ostream& errors,
                   std::string_view language = "en");

    /// The bundle `Bundle`'s widgets (`Bundle{}.body()`) run with the process's
    /// arguments, in the user's current locale, its gallery texts in the
    /// system's preferred language.
    template <class Bundle>
    static int main(int argc, char** argv) {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return runProcess(Bundle{}.body(), arguments);
    }

    /// The display list of `widget`'s first entry for `request`.
    static DisplayList layout(const WidgetConfiguration& widget, const RenderRequest& request,
                              const EnvironmentValues& environment);

    /// The usage text of the host.
    static std::string help(std::string_view program);

private:
    static int runProcess(const std::vector<WidgetConfiguration>& widgets,
                          const std::vector<std::string>& arguments);
};

}  // namespace quorl::kit

namespace quorl {
template <>
std::optional<kit::WidgetFamily> fromRawValue<kit::WidgetFamily>(std::string_view word);
template <>
std::optional<kit::ColorScheme> fromRawValue<kit::ColorScheme>(std::string_view word);
template <>
std::optional<kit::RenderingMode> fromRawValue<kit::RenderingMode>(std::string_view word);
}  // namespace quorl
