#pragma once
// A period's sums re-keyed through a firmware remap, so that per-key and
// per-chord figures name the keys really pressed.

#include <optional>

#include "QuorlCore/Folder/Summary.hpp"
#include "QuorlCore/Keyboard/KeyRemap.hpp"

namespace quorl {

/// `summary` with `byKey` and `byChord` re-keyed by `KeyRemap::apply`; every
/// other field is copied unchanged, so totals do not move. An absent map
/// returns the summary unchanged.
Summary remapped(const Summary& summary, const std::optional<KeyRemap::Remap>& map);

}  // namespace quorl
