#include "QuorlCore/Services/MenuBarStyle.hpp"

#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

std::string_view MenuBarStyle::Figure::rawValue() const {
    switch (value) {
        case keys:
            return "keys";
        case keysAndClicks:
            return "keysAndClicks";
        case clicks:
            return "clicks";
        case none:
            return "none";
    }
    return "keys";
}

std::optional<MenuBarStyle::Figure> MenuBarStyle::Figure::fromRawValue(std::string_view raw) {
    return caseWithRawValue<Figure>(allCases, raw);
}

MenuBarStyle MenuBarStyle::fromSettings(std::optional<std::string_view> figureValue,
                                        std::optional<bool> iconValue) {
    MenuBarStyle style;
    if (figureValue) style.figure = Figure::fromRawValue(*figureValue).value_or(Figure::keys);
    style.wantsIcon = iconValue.value_or(true);
    return style;
}

bool MenuBarStyle::showsIcon() const {
    return figure == Figure::none || wantsIcon;
}

std::optional<std::string> MenuBarStyle::text(std::int64_t keys, std::int64_t clicks,
                                              const std::function<std::string(std::int64_t)>& number) const {
    switch (figure.value) {
        case Figure::keys:
            return number(keys);
        case Figure::keysAndClicks:
            return number(keys) + " \u00B7 " + number(clicks);
        case Figure::clicks:
            return number(clicks);
        case Figure::none:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quorl
