#pragma once
// What the user reads about keys: the most used shortcuts with the texts of
// their keys, the one-line form of a shortcut ("⇧⌘S"), and the lines a drawn
// keycap shows. Stateless functions over a legends map and counts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl {

/// One row of the shortcut list: the chord, its presses and its key texts as
/// `Chords::keys` gives them.
struct ChordRow {
    Tally::Chord chord;
    std::int64_t count = 0;
    std::vector<std::string> keys;

    bool operator==(const ChordRow&) const = default;

    /// The row's identity: its chord.
    const Tally::Chord& id() const { return chord; }
};

namespace Chords {

/// The chords with a count above 0, busiest first (equal counts by modifier
/// raw value, then key code, smallest first), at most max(`limit`, 0) of them,
/// each with its key texts.
std::vector<ChordRow> top(const Tally::ChordCounts& chords, const Legends& legends, std::int64_t limit);

/// The glyphs of the chord's modifiers in the order control, option, shift,
/// command, function ("⌃", "⌥", "⇧", "⌘", "fn"), then the key's `name`.
std::vector<std::string> keys(Tally::Chord chord, const Legends& legends);

/// The key's name: its first legend, upper-cased when that is exactly one
/// character, else unchanged (an empty legend gives the empty text); "key "
/// and the code in decimal when the map has no legend for the code.
std::string name(std::uint16_t code, const Legends& legends);

/// The one-line form of a shortcut's key texts: the texts before the last
/// joined directly, then the last text (or its glyph): directly when it is
/// one character, after a space otherwise, and "Space" for an empty last text.
/// An empty list gives the empty text.
std::string compact(const std::vector<std::string>& keys);

}  // namespace Chords

namespace KeyFace {

/// Legend text (exact, case-sensitive) to the glyph that stands for it:
/// "tab" gives "⇥", "return" gives "⏎", "space" gives the empty text, ...
const std::map<std::string, std::string, std::less<>>& glyphs();

/// The lines a keycap shows, top line first: for [a, b] the capital b alone
/// when b is a upper-cased, else b over a; for [a] its glyph or a itself; any
/// other list unchanged.
std::vector<std::string> lines(const std::vector<std::string>& legends);

/// The lines to draw for a key: a present, non-empty `label` alone; else, from
/// the first legend only, a one-character legend upper-cased when it is a
/// letter or number or `named` is on, a longer (or empty) legend as `lines`
/// gives it when `named` is on; nothing otherwise.
std::vector<std::string> shown(const std::vector<std::string>& legends,
                               const std::optional<std::string>& label, bool named);

}  // namespace KeyFace

}  // namespace quorl
