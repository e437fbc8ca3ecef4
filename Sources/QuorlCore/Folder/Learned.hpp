#pragma once
// Learned keys: the key that types a character the user taught, and those
// keys applied to a board: the legends a layout shows with the characters
// placed on the keys that really type them, and the lookup from a character
// to its key code. Pure value operations.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Json.hpp"

namespace quorl {

/// The key that types a learned character, and whether shift is held.
struct LearnedKey {
    std::string key;  ///< the id of a key on the board
    bool shift = false;
    auto operator<=>(const LearnedKey&) const = default;

    /// The object {"key": ..., "shift": ...}, both always written.
    json::Value toJSON() const;
    /// Reads an object with a string "key" and a boolean "shift". Throws
    /// `json::DecodingError` when either is missing or of another type.
    static LearnedKey fromJSON(const json::Value& value, std::string_view path = {});
};

/// Character -> the key that types it, for one board and layout.
using LearnedKeys = std::map<std::string, LearnedKey>;

}  // namespace quorl

namespace quorl::Learned {

/// Where a learned character sits: its key code and whether shift is held.
struct Placement {
    std::uint16_t code = 0;
    bool shift = false;
    auto operator<=>(const Placement&) const = default;
};

/// True when the first code point of `text` is a letter (Unicode category
/// L); the empty text is not a letter. The one letter test of learned keys.
bool isLetter(std::string_view text);

/// The first user-perceived character of `text`; empty for the empty text.
std::string firstCharacter(std::string_view text);

/// `legends` with one learned id's characters placed on the board: learned
/// entries whose key is on the board and whose character is no letter move
/// there (unshifted first, or shifted second), and the same character (or,
/// for a single letter, its lower-case form) shown on another key code is
/// blanked to "", keeping each list's length. Of two characters on one key
/// and shift state, the later in code-point order stays. Key ids the board
/// does not have are ignored.
Legends legends(const Legends& legends, const LearnedKeys& learned, const Board& board);

/// The first character of each learned entry whose character is not empty
/// and no letter and whose key is on the board, with its key code and shift.
std::map<std::string, Placement> byCharacter(const LearnedKeys& learned, const Board& board);

}  // namespace quorl::Learned
