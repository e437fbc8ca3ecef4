#pragma once
// The release notes: one JSON document, shipped as the resource
// Notes/changelog.json and fetched again by the host application, read
// leniently in its one- or several-application form, kept newest first by
// the dotted version order, merged, and picked per version and language.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Services/Lenient.hpp"

namespace quorl {

struct Changelog {
    struct Release {
        std::string version;
        std::optional<std::string> date;
        /// Language code -> note lines in display order.
        std::map<std::string, std::vector<std::string>> notes;

        bool operator==(const Release&) const = default;

        /// The note lines for `language`: its own, else those of its first two
        /// characters lower-cased ("de-AT" gives "de"), else English, else those
        /// of the smallest language code; empty without notes.
        std::vector<std::string> lines(std::string_view language) const;

        /// The object "version", "date" (only when present) and "notes".
        json::Value toJSON() const;
        /// Reads a release strictly: "version" a string (its numbers may be of
        /// any size), "date" a string or absent or null, "notes" an object of
        /// string arrays. Throws `json::DecodingError`.
        static Release fromJSON(const json::Value& value, std::string_view path = {});
    };

    /// One application's notes as read from outside: a name when it is a
    /// string, and each release or none.
    struct Loose {
        std::optional<std::string> name;
        std::vector<Lenient<Release>> releases;
        /// Throws `json::DecodingError` when `value` is no object or its
        /// "releases" is missing or not an array.
        static Loose fromJSON(const json::Value& value);
    };

    /// The application's word in a document of several applications.
    static constexpr std::string_view app = "dorvane";

    std::optional<std::string> name;
    /// Newest first, as every maker of a changelog leaves them.
    std::vector<Release> releases;

    bool operator==(const Changelog&) const = default;

    Changelog() = default;
    /// Stores `releases` sorted newest first; equal versions keep their order.
    Changelog(std::optional<std::string> documentName, std::vector<Release> unsorted);

    /// The dotted version order: pieces between "." (empty ones dropped) as
    /// decimal integers with an optional sign, compared by their value
    /// whatever their size, a piece that is no number counting as 0, missing
    /// pieces as 0. `less` means `a` is older.
    static std::strong_ordering compare(std::string_view a, std::string_view b);
    /// The numbers of a dotted version text: its pieces between "." (empty
    /// ones dropped), each a signed 64-bit decimal integer, or 0 when it is no
    /// number. None when a piece is a number that 64 bits cannot hold: such a
    /// version is unreadable, never read as holding a 0.
    static std::optional<std::vector<std::int64_t>> versionNumbers(std::string_view version);

    /// Reads a release-notes document: this application's entry (the whole
    /// object when it has "releases", else the member whose name equals `app`
    /// ignoring case), its name when a string, and every release that reads.
    /// Throws `json::DecodingError`: dataCorrupted for bytes that are not JSON
    /// or "changelog is not an object"; keyNotFound at "releases" with
    /// "no <app> in the changelog"; the reader's error for an entry that is no
    /// object or has no "releases" array.
    static Changelog decode(std::string_view bytes, std::string_view app = Changelog::app);

    /// The largest notes file that is read: 4 MiB, where years of releases
    /// take a few tens of kilobytes.
    static constexpr std::size_t maximumNotesBytes = std::size_t{4} << 20;
    /// The shipped notes of the bundle's "Notes/changelog.json". Throws
    /// `FileError` (no_such_file_or_directory) when it is missing, the read
    /// error when it cannot be read (file_too_large past `maximumNotesBytes`),
    /// and `decode`'s errors.
    static Changelog bundled(const ResourceBundle& bundle = ResourceBundle::located());

    /// Both documents' releases by exact version text, `other`'s winning (the
    /// last of its duplicates, the first of ours), newest first; `other`'s
    /// name, else ours.
    Changelog merged(const Changelog& other) const;

    /// The first release whose version text is exactly `version`.
    const Release* release(std::string_view version) const;

    /// The releases not newer than `through` and newer than `from`; without
    /// `from`, the release whose version text is exactly `through`. Stored order.
    std::vector<Release> since(const std::optional<std::string>& from, std::string_view through) const;

    /// The plain form: "name" (only when present) and "releases".
    json::Value toJSON() const;
    /// Reads the plain form strictly, keeping the stored order. Throws `json::DecodingError`.
    static Changelog fromJSON(const json::Value& value);
};

}  // namespace quorl
