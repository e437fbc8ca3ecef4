#pragma once
// Site notices: the maker's short messages carried by the update feed, each
// shown within a date window, to an audience, after some days of use, and
// hidden for a while once dismissed; the feed's named web pages; and the
// maker's logo in the resource bundle.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Platform/Settings.hpp"
#include "QuorlCore/Platform/URL.hpp"

namespace quorl {

struct SiteNotice {
    /// A translation; an absent field falls back to the notice's own.
    struct Words {
        std::optional<std::string> title;
        std::optional<std::string> text;
        std::optional<std::string> label;
        bool operator==(const Words&) const = default;
    };

    /// The days from `start` to `end`, both included; an absent bound is open.
    struct Window {
        std::optional<Day> start;
        std::optional<Day> end;
        bool operator==(const Window&) const = default;
    };

    /// The words to show: a title, and a text and a label when there are any.
    struct Shown {
        std::string title;
        std::optional<std::string> text;
        std::optional<std::string> label;
        bool operator==(const Shown&) const = default;
    };

    /// Notice key -> seconds since 1970 until which it stays hidden; 0 is for good.
    using HiddenTable = std::map<std::string, double, std::less<>>;

    static constexpr std::string_view daysUsedKey = "notices.daysUsed";
    static constexpr std::string_view lastDayKey = "notices.lastDay";
    /// Days a dismissed notice stays hidden when the notice does not say.
    static constexpr std::int64_t usualSnoozeDays = 1;
    /// Days of use needed when the notice does not say.
    static constexpr std::int64_t usualAfterDays = 3;

    std::string id;
    std::string title;
    std::optional<std::string> text;
    std::optional<std::string> link;
    std::optional<std::string> label;
    std::optional<std::vector<std::string>> audience;
    std::optional<std::string> from;
    std::optional<std::string> until;
    std::optional<std::int64_t> snoozeDays;
    std::optional<std::int64_t> afterDays;
    std::optional<std::map<std::string, Words>> translations;
    std::optional<std::string> image;

    bool operator==(const SiteNotice&) const = default;

    /// Reads a notice strictly: "id" and "title" strings; every other listed
    /// key absent, null or of its type. Throws `json::DecodingError`.
    static SiteNotice fromJSON(const json::Value& value, std::string_view path = {});

    /// The address of the link, kept as given, only when it is one of three
    /// kinds: a web address (it parses, its scheme is http or https in any
    /// case, and it has a host and no user information), a "mailto:" address
    /// (no authority, an "@" with text on both sides), or a link that
    /// `DeepLink::parse` takes. A notice never offers a link of another kind.
    std::optional<URL> url() const;
    /// The address of the image, only when it is a web address as for `url`.
    std::optional<URL> imageURL() const;

    /// True when a bound is present and every present bound is a yearly day "MM-DD".
    bool isYearly() const;
    /// The window that holds `day`, or none when it lies outside every window.
    std::optional<Window> window(const Day& day) const;
    /// True when the notice shows on `day` to a user described by `audienceWord`.
    bool applies(const Day& day, std::string_view audienceWord) const;
    /// The title, text and label in `language` (an exact translation key), field by field.
    Shown words(std::string_view language) const;
    /// The key a dismissal on `day` is recorded under: id + "@" + the window's
    /// start year for a yearly notice with a window, else the id.
    std::string hiddenKey(const Day& day) const;
    /// Until when a dismissal at `moment` on `day` hides the notice; none for
    /// good (snooze below 1 day, or the notice ends before it would come back).
    /// Days are counted in `calendar`. Never overflows: a snooze too long for
    /// the calendar saturates at the end of time.
    std::optional<Instant> hiddenUntil(Instant moment, const Day& day,
                                       const Calendar& calendar = Calendar::current()) const;

    /// True when `table` hides `key` at `now`.
    static bool isHidden(std::string_view key, const HiddenTable& table, Instant now);
    /// The first notice that applies today to one of `audience`, whose days of
    /// use are reached and that is not hidden; none otherwise.
    static const SiteNotice* first(const std::vector<SiteNotice>& notices,
                                   const std::vector<std::string>& audience, const Day& today,
                                   std::int64_t daysUsed, const HiddenTable& hidden, Instant now);
    /// Counts `today` as a day of use when it is not the last day counted, and
    /// returns the count.
    static std::int64_t daysUsed(const Day& today, SettingsStore& settings);
    /// Marks the user as having used the application for long (999 days).
    static void countAsLongUsed(const Day& day, SettingsStore& settings);
};

/// The named web pages of the update feed, with fallbacks on the product's site.
struct SiteLinks {
    /// The maker's host; the product's pages live below "/dorvane/" on it.
    static constexpr std::string_view makerHost = "quorl.app";

    std::map<std::string, std::string> named;

    bool operator==(const SiteLinks&) const = default;

    /// "https://" + host + "/dorvane/".
    static const URL& site();
    /// "https://" + host.
    static const URL& maker();
    /// The site's address for sharing, with its campaign query.
    static const URL& shared();

    /// The feed's address for `name` when it is a web address as for
    /// `SiteNotice::imageURL` with the scheme "https" exactly; else the site's
    /// folder `name`.
    URL page(std::string_view name) const;
    URL terms() const { return page("terms"); }
    URL privacy() const { return page("privacy"); }
};

namespace Brand {
/// The bundle's "Brand/maker.svg", or none when it is missing.
std::optional<std::filesystem::path> makerLogo(const ResourceBundle& bundle = ResourceBundle::located());
}  // namespace Brand

}  // namespace quorl
