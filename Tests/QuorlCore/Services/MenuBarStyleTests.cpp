#include "QuorlCore/Services/MenuBarStyle.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Figure = MenuBarStyle::Figure;

std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

TEST(MenuBarStyleTest, ReadsTheStoredSettings) {
    struct Case {
        std::optional<std::string_view> figure;
        std::optional<bool> icon;
        MenuBarStyle style;
        bool showsIcon;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {Figure::keys, true}, true},
        {"Clicks", std::nullopt, {Figure::keys, true}, true},  // case counts
        {"clicks", false, {Figure::clicks, false}, false},
        {"keysAndClicks", true, {Figure::keysAndClicks, true}, true},
        {"none", false, {Figure::none, false}, true},  // no number: the icon always shows
        {"", false, {Figure::keys, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.figure.value_or("(none)")));
        const MenuBarStyle style = MenuBarStyle::fromSettings(c.figure, c.icon);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(style.showsIcon(), c.showsIcon);
    }
    for (Figure figure : Figure::allCases) EXPECT_EQ(Figure::fromRawValue(figure.rawValue()), figure);
    EXPECT_EQ(MenuBarStyle::figureKey, "menubar.figure");
    EXPECT_EQ(MenuBarStyle::iconKey, "menubar.icon");
}

TEST(MenuBarStyleTest, TextOfEachFigure) {
    EXPECT_EQ(MenuBarStyle({Figure::keys, true}).text(12345, 678, grouped), "12,345");
    EXPECT_EQ(MenuBarStyle({Figure::keysAndClicks, true}).text(12345, 678, grouped), "12,345 \u00B7 678");
    EXPECT_EQ(MenuBarStyle({Figure::clicks, false}).text(12345, 1678, grouped), "1,678");
    EXPECT_EQ(MenuBarStyle({Figure::none, false}).text(12345, 678, grouped), std::nullopt);
}

}  // namespace
}  // namespace quorl
