#pragma once
// The word tables: every text the widgets and the saved reports show to the
// user, by word key, in one language with the English texts as a fallback.
// Tables are the resource bundle's Words/<code>.json files, read on every use.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace quorl {

/// The word table of one language. Texts may hold placeholders, a name in
/// braces such as "{n}"; plural texts are kept under the key + "." + the form
/// name ("one", "other", and for uk and ru also "few" and "many").
struct Words {
    /// Word key to text, or placeholder name to value.
    using Table = std::map<std::string, std::string, std::less<>>;

    std::string locale = "en";  ///< the language code in use; it selects the plural rules
    Table own;                  ///< the texts of `locale`
    Table fallback;             ///< the English texts when `locale` is not English, else empty

    bool operator==(const Words&) const = default;

    static constexpr std::string_view sourceLocale = "en";
    static constexpr std::array<std::string_view, 5> supportedLocales = {"en", "uk", "de", "es", "ru"};

    /// The words of `code`: its own table with the English table as fallback,
    /// or, for "en" and for a code without a loadable table, the English
    /// table alone (locale "en"). A missing English table counts as empty.
    /// A code that is not one plain file name ("../x", "/", one holding NUL)
    /// has no table. Reads the files anew on each call; never fails.
    static Words load(std::string_view code, const ResourceBundle& bundle = ResourceBundle::located());

    /// The largest table file that is read: 1 MiB, where each shipped table
    /// takes about 5 KB.
    static constexpr std::size_t maximumTableBytes = std::size_t{1} << 20;

    /// The table file of `code` alone: its string members whose names do not
    /// begin with "_". None when the file is missing or unreadable, is not
    /// JSON, its top level is not an object, or it is larger than
    /// `maximumTableBytes`.
    static std::optional<Table> readTable(std::string_view code,
                                          const ResourceBundle& bundle = ResourceBundle::located());

    /// The codes of `supportedLocales`, in that order, whose table file loads.
    static std::vector<std::string> available(const ResourceBundle& bundle = ResourceBundle::located());

    /// The language to load for the user's `choice` (a code or "system") and
    /// the system's preferred language tags ("uk-UA", "pt_BR"), in order: the
    /// choice when it is an available code (compared exactly), else the first
    /// tag whose part before "-" or "_", lower-cased, is available, else "en".
    static std::string resolve(std::string_view choice, const std::vector<std::string>& preferred,
                               const ResourceBundle& bundle = ResourceBundle::located());

    /// The text of `key` in `own`, else in `fallback`, else the key itself.
    std::string operator[](std::string_view key) const;

    /// The text of `key` with each placeholder "{name}" that `values` names
    /// replaced by its value, in one pass from left to right: values go in
    /// verbatim and are never searched for placeholders themselves.
    /// Placeholders without a value stay as they are.
    std::string operator()(std::string_view key, const Table& values) const;

    /// The plural text of `key` for `n`: the form `pluralForm(n, locale)` when
    /// a table holds key + "." + form, else key + ".other"; its placeholders
    /// are filled from `values` plus "n", the number in the integer style of
    /// `locale` (a value named "n" in `values` wins).
    std::string plural(std::string_view key, std::int64_t n, const Table& values = {}) const;

    /// The plural form of `n` in `locale`: for "uk" and "ru" "one", "few" or
    /// "many" by the last digits of |n|; elsewhere "one" for exactly 1, else
    /// "other".
    static std::string pluralForm(std::int64_t n, std::string_view locale);

    /// True when `own` or `fallback` holds `key`.
    bool has(std::string_view key) const;

    /// The keys of `own`, in ascending order.
    std::vector<std::string> ownKeys() const;
};

}  // namespace quorl
