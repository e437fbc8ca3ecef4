#pragma once
// The application's settings pages: each page's keys with their defaults,
// the reset that removes a page's keys from a store, and the test whether a
// store holds a page at its defaults. Nothing here writes a default: a key
// that is absent stands for its default.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlCore/Platform/Settings.hpp"

namespace quorl {

struct SettingsReset {
    /// A settings page.
    struct Page {
        enum Value : std::uint8_t { general, appearance, practice, ai };
        Value value = general;

        constexpr Page() = default;
        constexpr Page(Value v) : value(v) {}  // NOLINT: a case converts to its page
        constexpr bool operator==(const Page&) const = default;

        static constexpr std::array<Value, 4> allCases{general, appearance, practice, ai};

        /// "general", "appearance", "practice" or "ai".
        std::string_view rawValue() const;
        /// Exactly one of the four words (case counts); none for any other text.
        static std::optional<Page> fromRawValue(std::string_view raw);
    };

    /// The default of a setting that has none: it holds nothing until the
    /// user chooses a value.
    struct Unset {
        bool operator==(const Unset&) const = default;
    };
    /// The default of one setting: a Boolean, an integer, a text, or unset.
    /// Two defaults are equal only when they are of one kind with equal
    /// payloads (an integer 1 never equals true).
    using Value = std::variant<bool, std::int64_t, std::string, Unset>;

    /// One key of a page and its default.
    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    /// The page's keys and defaults, in the page's order.
    static const std::vector<Entry>& table(Page page);
    /// The default of `key` on whichever page lists it; none for a key on no page.
    static std::optional<Value> defaultOf(std::string_view key);
    /// The page's table as a fresh map from key to default.
    static std::map<std::string, Value> defaults(Page page);
    /// Removes each key of the page from `store`; writes nothing and leaves
    /// every other key as it is.
    static void reset(Page page, SettingsStore& store);
    /// True when every key of the page is at its default: absent, or holding
    /// a value of the default's type equal to it (the empty text for an unset
    /// key). A value of another type (text under a Boolean key, a number
    /// under a text key, any object settings do not use) is not at its default.
    static bool isDefault(Page page, const SettingsStore& store);
};

}  // namespace quorl
