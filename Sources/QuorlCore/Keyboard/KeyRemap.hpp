#pragma once
// Firmware remapping: a keyboard whose keys carry one layout may send, for
// the key that shows a character, the code under which the Mac's own layout
// types it. `KeyRemap` detects such a remap from the two layouts' legends and
// moves counts from the received codes to the keys really pressed.

#include <cstdint>
#include <map>
#include <optional>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl::KeyRemap {

/// Received key code to the code of the key really pressed; codes without an
/// entry stay as they are.
using Remap = std::map<std::uint16_t, std::uint16_t>;

/// Detects a firmware remap between the legends of the layout the Mac types
/// with (`typed`) and those of the layout drawn on the keys (`drawn`),
/// matching single-character first legends case-insensitively. The map holds
/// every matched code, including codes that stay put. None when fewer than 20
/// letters match or no matched code moves.
std::optional<Remap> firmware(const Legends& typed, const Legends& drawn);

/// Re-keys counts by key through `map`; counts landing on the same code add
/// up. An absent map returns the counts unchanged.
Tally::KeyCounts apply(const std::optional<Remap>& map, const Tally::KeyCounts& counts);

/// Re-keys counts by chord: each chord keeps its modifiers and only its key
/// code goes through `map`; chords that become equal add up. An absent map
/// returns the counts unchanged.
Tally::ChordCounts apply(const std::optional<Remap>& map, const Tally::ChordCounts& counts);

}  // namespace quorl::KeyRemap
