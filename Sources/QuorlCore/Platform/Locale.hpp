#pragma once
// Locale data for texts shown to the user: whole numbers with the locale's
// grouping, the locale's preferred hour pattern and its AM and PM words.
// The data comes from ICU; its objects are cached per locale behind one lock.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

/// A locale named by its identifier: a language code with optional region and
/// script, written with "_" or "-" ("en", "de_DE", "uk-UA"). An identifier the
/// locale data does not know gets the root locale's data; one that is no
/// locale identifier at all ("not a locale") gets it too, and has no hour
/// pattern.
struct Locale {
    std::string identifier;

    auto operator<=>(const Locale&) const = default;

    /// The user's current locale, from $LC_ALL, else $LANG, without the code
    /// set and modifier ("de_DE.UTF-8@euro" gives "de_DE"). "C", "POSIX" or
    /// nothing set give "en_US_POSIX".
    static Locale current(const Environment& environment = Environment::real());

    /// The user's preferred language tags, most wanted first ("uk-UA", "en"):
    /// the entries of $LANGUAGE, then the current locale's identifier, with
    /// "_" written as "-", each once. Never empty.
    static std::vector<std::string> preferredLanguages(const Environment& environment = Environment::real());

    /// `value` as a whole number by the locale's full number rules: its digits,
    /// minus sign, grouping separator and sizes, and the fewest digits before
    /// grouping starts ("1,234" in en, "1.234" in de, "1 234" with a no-break
    /// space in uk, "1234" but "12.345" in es). Every grouped count the
    /// library shows is written by this function.
    std::string integer(std::int64_t value) const;

    /// `value` rounded to a whole number by the locale's number format and
    /// written as `integer` writes it.
    std::string wholeNumber(double value) const;

    /// The locale's preferred pattern for an hour of the day (the skeleton
    /// "j"), such as "h a" or "HH"; none when the locale data gives none.
    std::optional<std::string> hourPattern() const;

    /// The abbreviated weekday of `instant` in the time zone `timeZoneName`
    /// (an IANA name), as this locale writes a weekday alone ("Mon" in en,
    /// "Mo" in de). A zone the locale data does not know counts as UTC.
    std::string abbreviatedWeekday(Instant instant, std::string_view timeZoneName) const;

    /// The full name of a weekday (1 = Sunday ... 7 = Saturday) as this
    /// locale writes it in a date, the pattern "EEEE" ("Monday" in en,
    /// "понеділок" in uk); empty for another number.
    std::string weekdayName(std::int64_t weekday) const;
    /// The Gregorian calendar's AM word in this locale ("AM" in en).
    std::string amSymbol() const;

    /// The Gregorian calendar's PM word in this locale ("PM" in en).
    std::string pmSymbol() const;

    /// The name, in this locale, of the language of `code` (a language code
    /// with optional region, "de" or "pt-BR"): "German" for "de" in en. None
    /// for a code that is not ASCII and when the locale data has no name for
    /// the code.
    std::optional<std::string> languageName(std::string_view code) const;
};

}  // namespace quorl
