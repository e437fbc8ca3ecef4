#pragma once
// Links of the application's own URL scheme that open one of its places: a
// practice lesson on chosen letters, the assistant with a question, a
// settings page, the dashboard or the about page.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QuorlCore/Platform/URL.hpp"

namespace quorl {

struct DeepLink {
    /// A practice lesson on these letters (perhaps none).
    struct Practice {
        std::vector<std::string> letters;
        bool operator==(const Practice&) const = default;
    };
    /// The assistant, with the question filled in when given.
    struct Ask {
        std::optional<std::string> question;
        bool operator==(const Ask&) const = default;
    };
    /// The settings window, on this page when given.
    struct Settings {
        std::optional<std::string> page;
        bool operator==(const Settings&) const = default;
    };
    struct Dashboard {
        bool operator==(const Dashboard&) const = default;
    };
    struct About {
        bool operator==(const About&) const = default;
    };

    std::variant<Practice, Ask, Settings, Dashboard, About> place = Dashboard{};
    bool operator==(const DeepLink&) const = default;

    /// The accepted schemes; links are always built with the first.
    static constexpr std::array<std::string_view, 2> schemes{"dorvane", "dorvane-dev"};
    /// The pages a settings link may name, in their order.
    static constexpr std::array<std::string_view, 6> settingsPages{"general",  "appearance", "keyboard",
                                                                   "practice", "data",       "ai"};

    /// The link `url` names, or none: another scheme, an unknown host, or a
    /// settings page outside `settingsPages`. Scheme, host and path compare
    /// without regard to case; query names compare exactly. Never fails.
    static std::optional<DeepLink> parse(const URL& url);
    /// `parse` of the URL the text holds; none when the text is no URL.
    static std::optional<DeepLink> parse(std::string_view text);

    /// The link as a URL of the scheme "dorvane": practice?letters=e,t,n,
    /// ask?q=..., settings/<page>, dashboard or about.
    URL url() const;
};

}  // namespace quorl
