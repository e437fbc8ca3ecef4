#pragma once
// The daily usage report: which version runs on which macOS, in which
// language, with which board and layout, and which screens were opened, as
// the JSON event body of the web-analytics service. Nothing else goes in it.

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/Json.hpp"

namespace quorl {

struct UsageEvent {
    /// A screen of the application.
    struct Screen {
        enum Value { panel, dashboard, practice, askAI, settings };
        static constexpr std::array<Value, 5> allCases{panel, dashboard, practice, askAI, settings};
        Value value = panel;
        constexpr Screen() = default;
        constexpr Screen(Value v)
            : value(v) {}  // NOLINT(google-explicit-constructor): a case reads as its screen
        auto operator<=>(const Screen&) const = default;
        /// "panel", "dashboard", "practice", "ask_ai" or "settings".
        std::string_view rawValue() const;
        static std::optional<Screen> fromRawValue(std::string_view raw);
    };

    /// One day's report.
    struct Day {
        std::string version;
        std::string macos;
        std::string language;
        std::string board;
        std::string layout;
        std::set<Screen> screens;
        bool operator==(const Day&) const = default;
    };

    /// The most user-perceived characters of each text the report carries.
    static constexpr std::size_t cutLength = 48;

    /// Every member name the report's "data" object can hold (ten).
    static const std::set<std::string>& fields();

    /// The report body {"type": "event", "payload": {...}}: the site id
    /// `website` whole, the event name "test" only for exactly "test" (else
    /// "day"), and the day's texts cut to 48 characters, never inside one.
    static json::Value body(const Day& day, std::string_view website, std::string_view name);
};

}  // namespace quorl
