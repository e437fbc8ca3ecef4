#pragma once
// What the menu-bar item shows: a figure (keystrokes, clicks, both or no
// number) and whether the icon stands beside it, read from two settings of
// the general page.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorl {

struct MenuBarStyle {
    /// The number the item shows.
    struct Figure {
        enum Value : std::uint8_t { keys, keysAndClicks, clicks, none };
        Value value = keys;

        constexpr Figure() = default;
        constexpr Figure(Value v) : value(v) {}  // NOLINT: a case converts to its figure
        constexpr bool operator==(const Figure&) const = default;

        static constexpr std::array<Value, 4> allCases{keys, keysAndClicks, clicks, none};

        /// "keys", "keysAndClicks", "clicks" or "none".
        std::string_view rawValue() const;
        /// Exactly one of the four words (case counts); none for any other text.
        static std::optional<Figure> fromRawValue(std::string_view raw);
    };

    /// The settings keys of the figure's raw value and of the icon flag.
    static constexpr std::string_view figureKey = "menubar.figure";
    static constexpr std::string_view iconKey = "menubar.icon";

    Figure figure = Figure::keys;
    bool wantsIcon = true;
    bool operator==(const MenuBarStyle&) const = default;

    /// The style of the stored settings: the figure `figureValue` names, else
    /// `keys`; the icon flag, else true.
    static MenuBarStyle fromSettings(std::optional<std::string_view> figureValue,
                                     std::optional<bool> iconValue);

    /// True when the figure is `none` (an item without a number always shows
    /// its icon), otherwise `wantsIcon`.
    bool showsIcon() const;

    /// The item's text: number(keys), number(keys) + " · " + number(clicks),
    /// number(clicks), or none for the figure `none`.
    std::optional<std::string> text(std::int64_t keys, std::int64_t clicks,
                                    const std::function<std::string(std::int64_t)>& number) const;
};

}  // namespace quorl
