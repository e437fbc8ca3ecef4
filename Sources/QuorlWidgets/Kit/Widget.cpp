#include "QuorlWidgets/Kit/Widget.hpp"

#include "QuorlWidgets/Kit/Metrics.hpp"

namespace quorl::kit {

std::string_view rawValue(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return "systemSmall";
        case WidgetFamily::systemMedium:
            return "systemMedium";
        case WidgetFamily::systemLarge:
            return "systemLarge";
    }
    return "systemSmall";
}

Size familySize(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return {metrics::smallWidth, metrics::smallHeight};
        case WidgetFamily::systemMedium:
            return {metrics::mediumWidth, metrics::mediumHeight};
        case WidgetFamily::systemLarge:
            return {metrics::largeWidth, metrics::largeHeight};
    }
    return {metrics::smallWidth, metrics::smallHeight};
}

DisplayList renderWidget(const View& content, WidgetFamily family, const EnvironmentValues& environment) {
    DisplayList list;
    list.size = familySize(family);
    const Rect whole{0, 0, list.size.width, list.size.height};
    list.clip = Path::roundedRect(whole, metrics::widgetCornerRadius, CornerStyle::continuous);
    list.base = widgetBase(environment.colorScheme, environment.renderingMode);
    DrawContext context(environment, list);
    if (auto background = content.containerBackground()) context.fill(Path::rect(whole), *background);
    const Rect inner = whole.insetBy(metrics::contentMargin, metrics::contentMargin);
    const Size size = content.sizeThatFits(ProposedSize::exactly(inner.size()), environment);
    const Point at = Alignment::center.offset(size, inner.size());
    content.draw({inner.x + at.x, inner.y + at.y, size.width, size.height}, context);
    return list;
}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(std::string name) const {
    WidgetConfiguration copy = *this;
    copy.displayName = std::move(name);
    return copy;
}

WidgetConfiguration WidgetConfiguration::description(std::string text) const {
    WidgetConfiguration copy = *this;
    copy.descriptionText = std::move(text);
    return copy;
}

WidgetConfiguration WidgetConfiguration::supportedFamilies(std::vector<WidgetFamily> list) const {
    WidgetConfiguration copy = *this;
    copy.families = std::move(list);
    return copy;
}

}  // namespace quorl::kit

namespace quorl {

template <>
std::optional<kit::WidgetFamily> fromRawValue<kit::WidgetFamily>(std::string_view word) {
    for (auto family : kit::allFamilies)
        if (kit::rawValue(family) == word) return family;
    return std::nullopt;
}

template <>
std::optional<kit::ColorScheme> fromRawValue<kit::ColorScheme>(std::string_view word) {
    for (auto scheme : {kit::ColorScheme::light, kit::ColorScheme::dark})
        if (kit::rawValue(scheme) == word) return scheme;
    return std::nullopt;
}

template <>
std::optional<kit::RenderingMode> fromRawValue<kit::RenderingMode>(std::string_view word) {
    for (auto mode :
         {kit::RenderingMode::fullColor, kit::RenderingMode::accented, kit::RenderingMode::vibrant})
        if (kit::rawValue(mode) == word) return mode;
    return std::nullopt;
}

}  // namespace quorl
