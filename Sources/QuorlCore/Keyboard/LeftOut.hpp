#pragma once
// The left-out filters: keys, shortcuts, fingers and rows the user leaves out
// of what the heatmap and finger load show (summaries and reports still count
// everything), with the settings texts the host application keeps them in.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Load.hpp"

namespace quorl {

struct LeftOut {
    /// Key codes left out (codes above 127 may be held too, though never counted).
    std::set<std::uint16_t> keys{};
    /// Shortcuts left out.
    std::set<Tally::Chord> chords{};
    /// Fingers left out; the finger dial's excluded fingers.
    std::set<Load::FingerID> fingers{};
    /// Rows left out.
    std::set<Board::Row> rows{};

    bool operator==(const LeftOut&) const = default;

    /// The settings keys under which the host application keeps the four texts.
    static constexpr std::string_view keysKey = "leftOut.keys";
    static constexpr std::string_view chordsKey = "leftOut.chords";
    static constexpr std::string_view fingersKey = "fingers.excluded";
    static constexpr std::string_view rowsKey = "leftOut.rows";

    /// True when all four sets are empty.
    bool isEmpty() const;

    // The readers below split the text at ",", drop empty pieces, trim
    // nothing, skip malformed pieces and collapse duplicates. They never fail
    // and read texts of any length and content. The fingers' text is read and
    // written by `Dial::fingerIDs` and `Dial::fingerText`.

    /// Key codes in decimal ("0,1,48"); a piece must be an optional "+" and
    /// digits with a value of at most 65535.
    static std::set<std::uint16_t> keysFromText(std::string_view text);
    /// Chords as modifier raw value "-" key code ("8-12,9-0"); empty parts
    /// between dashes are dropped, exactly two must remain and the modifier
    /// value must be at most 255.
    static std::set<Tally::Chord> chordsFromText(std::string_view text);
    /// Row words, matched exactly ("upper,home").
    static std::set<Board::Row> rowsFromText(std::string_view text);

    /// The key codes ascending in plain decimal, joined with ",".
    static std::string text(const std::set<std::uint16_t>& keys);
    /// The chords in chord order as modifier raw value "-" key code, joined with ",".
    static std::string text(const std::set<Tally::Chord>& chords);
    /// The row words in row order, joined with ",".
    static std::string text(const std::set<Board::Row>& rows);

    /// `counts` without the left-out key codes.
    Tally::KeyCounts counts(const Tally::KeyCounts& counts) const;
    /// `counts` without the left-out chords.
    Tally::ChordCounts chordCounts(const Tally::ChordCounts& counts) const;
    /// `counts` for finger load on `board`: without the left-out key codes,
    /// and without codes whose first key on the board is pressed by a
    /// left-out finger or lies in a left-out row. Codes no key sends stay.
    Tally::KeyCounts loadCounts(const Tally::KeyCounts& counts, const Board& board) const;
};

}  // namespace quorl
