#pragma once
// Physical keyboards as data: every key with its rectangle in key units
// (19.05 mm, x to the right, y downward), an optional rotation and second
// rectangle, the macOS key code it sends and the hand, finger and row that
// press it. Boards are read from board files (JSON) and validated here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/JsonFwd.hpp"
#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

struct Board {
    /// A rectangle in key units given by its top-left corner and size.
    struct Rect {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        bool operator==(const Rect&) const = default;

        /// The rectangle object: "x", "y", "w", "h".
        json::Value toJSON() const;
        /// Reads a rectangle object; all four numbers are required and must be
        /// finite. Throws `json::DecodingError`.
        static Rect fromJSON(const json::Value& value, std::string_view path = {});
    };

    /// A point in key units.
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };

    enum class Hand { left, right };
    enum class Finger { pinky, ring, middle, index, thumb };
    enum class Row { function, number, upper, home, lower, bottom, thumb };
    enum class Geometry { exact, approximate };

    static constexpr std::array<Hand, 2> allHands = {Hand::left, Hand::right};
    static constexpr std::array<Finger, 5> allFingers = {Finger::pinky, Finger::ring, Finger::middle,
                                                         Finger::index, Finger::thumb};
    static constexpr std::array<Row, 7> allRows = {Row::function, Row::number, Row::upper, Row::home,
                                                   Row::lower,    Row::bottom, Row::thumb};

    /// One key of a board. Its shape is its rectangle, united with `second`
    /// when present; it is turned by `r` degrees about (`rx`, `ry`) only when
    /// `r` is not 0 and both are present.
    struct Key {
        std::string id;
        std::optional<std::uint16_t> keyCode;
        double x = 0;
        double y = 0;
        double w = 1.0;
        double h = 1.0;
        double r = 0;
        std::optional<double> rx;
        std::optional<double> ry;
        std::optional<Rect> second;
        Hand hand = Hand::left;
        Finger finger = Finger::pinky;
        Row row = Row::home;
        bool home = false;
        bool operator==(const Key&) const = default;

        /// True when the key is turned: `r` is not 0 and both `rx` and `ry` are present.
        bool isRotated() const { return r != 0 && rx.has_value() && ry.has_value(); }

        /// The centre of the main rectangle, turned with the key when it is
        /// rotated; the second rectangle does not move it.
        Point center() const;

        /// The key object; "keyCode", "rx", "ry" and "second" only when present.
        json::Value toJSON() const;
        /// Reads a key object, its fields in the order id, keyCode, x, y, w, h,
        /// r, rx, ry, second, hand, finger, row, home; the first bad one is the
        /// one the error names. Throws `json::DecodingError` for a missing
        /// required field, a value of the wrong type, a non-finite number, an
        /// unknown word or a key code outside 0...65535.
        static Key fromJSON(const json::Value& value, std::string_view path = {});
    };

    std::string id;
    std::string name;
    std::string maker;
    Geometry geometry = Geometry::exact;
    std::optional<std::string> source;
    std::optional<std::string> notes;
    std::vector<Key> keys;
    bool operator==(const Board&) const = default;

    /// The key codes of the board's keys; keys without a code add nothing.
    std::set<std::uint16_t> keyCodes() const;

    /// The first key in board order that sends `keyCode`, or none.
    const Key* key(std::uint16_t keyCode) const;

    /// The board's validation lines in English, empty for a sound board.
    /// Reports and changes nothing else.
    std::vector<std::string> problems() const;

    /// The smallest axis-aligned rectangle holding every key as drawn (both
    /// rectangles, turned where the key is rotated); (0, 0, 0, 0) without keys.
    Rect bounds() const;

    /// The largest board file that is read: the largest bundled board, a
    /// full-size keyboard, takes 16 KB, and a board of several thousand keys
    /// still fits. A larger file counts as unreadable.
    static constexpr std::size_t maximumFileBytes = std::size_t{1} << 20;

    /// Reads a board file's object. Throws `json::DecodingError`.
    static Board fromJSON(const json::Value& value);
    /// Parses and reads a board file's bytes. Throws `json::DecodingError`.
    static Board decode(std::string_view bytes);
    /// The board object; "source" and "notes" only when present.
    json::Value toJSON() const;
};

std::string_view rawValue(Board::Hand hand);
std::string_view rawValue(Board::Finger finger);
std::string_view rawValue(Board::Row row);
std::string_view rawValue(Board::Geometry geometry);

/// Exact, case-sensitive word matches.
template <>
std::optional<Board::Hand> fromRawValue<Board::Hand>(std::string_view word);
template <>
std::optional<Board::Finger> fromRawValue<Board::Finger>(std::string_view word);
template <>
std::optional<Board::Row> fromRawValue<Board::Row>(std::string_view word);
template <>
std::optional<Board::Geometry> fromRawValue<Board::Geometry>(std::string_view word);

}  // namespace quorl
