#include "QuorlCore/Keyboard/LeftOut.hpp"

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// A key code: decimal digits after an optional "+" ("-" only for zero), at most 65535.
std::optional<std::uint16_t> keyCodeOf(std::string_view piece) {
    return parseInteger<std::uint16_t>(piece);
}

std::optional<Tally::Chord> chordOf(std::string_view piece) {
    const auto parts = text::splitNonEmpty(piece, '-');
    if (parts.size() != 2) return std::nullopt;
    const auto modifiers = parseInteger<std::uint8_t>(parts[0]);
    const auto code = keyCodeOf(parts[1]);
    if (!modifiers || !code) return std::nullopt;
    return Tally::Chord{Modifiers{*modifiers}, *code};
}

template <class T, class Read>
std::set<T> readPieces(std::string_view text, Read read) {
    std::set<T> result;
    for (std::string_view piece : text::splitNonEmpty(text, ',')) {
        if (auto value = read(piece)) result.insert(*value);
    }
    return result;
}

template <class T, class Write>
std::string joined(const std::set<T>& items, Write write) {
    std::string result;
    for (const T& item : items) {
        if (!result.empty()) result += ',';
        write(result, item);
    }
    return result;
}

}  // namespace

bool LeftOut::isEmpty() const {
    return keys.empty() && chords.empty() && fingers.empty() && rows.empty();
}

std::set<std::uint16_t> LeftOut::keysFromText(std::string_view text) {
    return readPieces<std::uint16_t>(text, keyCodeOf);
}

std::set<Tally::Chord> LeftOut::chordsFromText(std::string_view text) {
    return readPieces<Tally::Chord>(text, chordOf);
}

std::set<Board::Row> LeftOut::rowsFromText(std::string_view text) {
    return readPieces<Board::Row>(text,
                                  [](std::string_view piece) { return fromRawValue<Board::Row>(piece); });
}

std::string LeftOut::text(const std::set<std::uint16_t>& keys) {
    return joined(keys, [](std::string& out, std::uint16_t code) { out += std::to_string(code); });
}

std::string LeftOut::text(const std::set<Tally::Chord>& chords) {
    return joined(chords, [](std::string& out, const Tally::Chord& chord) {
        out += std::to_string(chord.modifiers.rawValue);
        out += '-';
        out += std::to_string(chord.keyCode);
    });
}

std::string LeftOut::text(const std::set<Board::Row>& rows) {
    return joined(rows, [](std::string& out, Board::Row row) { out += rawValue(row); });
}

Tally::KeyCounts LeftOut::counts(const Tally::KeyCounts& counts) const {
    Tally::KeyCounts result;
    for (const auto& [code, n] : counts) {
        if (!keys.contains(code)) result.emplace_hint(result.end(), code, n);
    }
    return result;
}

Tally::ChordCounts LeftOut::chordCounts(const Tally::ChordCounts& counts) const {
    Tally::ChordCounts result;
    for (const auto& [chord, n] : counts) {
        if (!chords.contains(chord)) result.emplace_hint(result.end(), chord, n);
    }
    return result;
}

Tally::KeyCounts LeftOut::loadCounts(const Tally::KeyCounts& counts, const Board& board) const {
    Tally::KeyCounts result;
    for (const auto& [code, n] : counts) {
        if (keys.contains(code)) continue;
        if (const Board::Key* key = board.key(code)) {
            if (fingers.contains(Load::FingerID{key->hand, key->finger})) continue;
            if (rows.contains(key->row)) continue;
        }
        result.emplace_hint(result.end(), code, n);
    }
    return result;
}

}  // namespace quorl
