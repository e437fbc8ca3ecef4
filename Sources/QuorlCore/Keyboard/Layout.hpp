#pragma once
// Layouts: what each key of a keyboard shows, as legends per macOS key code
// ([unshifted] or [unshifted, shifted]), with an optional base layout whose
// legends stand for the key codes a layout leaves out. One JSON form serves
// the resource bundle, the own-layouts folder and settings backups.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl {

/// Key code to legend texts; the first text names the key, the second (when
/// present) is its shifted face.
using Legends = std::map<std::uint16_t, std::vector<std::string>>;

struct Layout {
    std::string id;
    std::string name;
    std::optional<std::string> base;
    std::optional<std::string> notes;
    Legends legends;
    bool operator==(const Layout&) const = default;

    /// Reads a layout object: "id" and "name" strings, optional "base" and
    /// "notes" (null counts as absent), "legends" an object of string arrays
    /// whose names are key codes in decimal. Legend lists are kept as they
    /// are, whatever their length. Throws `json::DecodingError`; a name that
    /// is no key code fails as dataCorrupted at "legends" with the text
    /// `<name> is not a key code`.
    static Layout fromJSON(const json::Value& value);
    /// Parses and reads a layout file's bytes. Throws `json::DecodingError`.
    static Layout decode(std::string_view bytes);
    /// The largest layout file that is read, built in or own: the largest
    /// bundled layout takes 2.3 KB, and legends of every key code with long
    /// texts still fit. A larger file counts as unreadable, and saving an own
    /// layout refuses one.
    static constexpr std::size_t maximumFileBytes = std::size_t{1} << 20;

    /// The layout object: "id", "name", "legends" always (key codes in plain
    /// decimal), "base" and "notes" only when present, never null.
    json::Value toJSON() const;

    /// The most user-perceived characters a safe layout id may hold.
    static constexpr std::size_t maximumIDLength = 120;
    /// True when `id` is safe to name a layout file: 1 to 120 user-perceived
    /// characters, not beginning with ".", each character a letter or a number
    /// (by the Unicode category of its first code point) or exactly one of
    /// "-", "_" and ".". Such an id never holds a path separator, a NUL, a
    /// space or other punctuation.
    static bool isSafeID(std::string_view id);
};

}  // namespace quorl
