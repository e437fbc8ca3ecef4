#include "QuorlCore/Keyboard/Board.hpp"

#include <map>
#include <unordered_set>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

std::string child(std::string_view path, std::string_view key) {
    std::string result(path);
    if (!result.empty()) result += '.';
    result += key;
    return result;
}

/// The member `key`, which must be present and not null.
const json::Value& requiredMember(const json::Value& object, std::string_view key, std::string_view path) {
    const json::Value* found = json::member(object, key);
    if (found == nullptr) {
        const std::string where = child(path, key);
        throw json::DecodingError(json::DecodingError::Kind::keyNotFound, where,
                                  "No value for \"" + where + "\"");
    }
    return *found;
}

template <class E>
E requiredWord(const json::Value& object, std::string_view key, std::string_view path,
               std::string_view type) {
    std::string word = json::requiredString(object, key, path);
    auto value = fromRawValue<E>(word);
    if (!value) {
        throw json::DecodingError(
            json::DecodingError::Kind::dataCorrupted, child(path, key),
            "Cannot initialize " + std::string(type) + " from invalid String value " + word);
    }
    return *value;
}

/// Ids compare as texts: canonically equivalent spellings are the same id.
std::string idKey(std::string_view id) {
    return text::normalizedNFC(id);
}

}  // namespace

std::string_view rawValue(Board::Hand hand) {
    switch (hand) {
        case Board::Hand::left:
            return "left";
        case Board::Hand::right:
            return "right";
    }
    return {};
}

std::string_view rawValue(Board::Finger finger) {
    switch (finger) {
        case Board::Finger::pinky:
            return "pinky";
        case Board::Finger::ring:
            return "ring";
        case Board::Finger::middle:
            return "middle";
        case Board::Finger::index:
            return "index";
        case Board::Finger::thumb:
            return "thumb";
    }
    return {};
}

std::string_view rawValue(Board::Row row) {
    switch (row) {
        case Board::Row::function:
            return "function";
        case Board::Row::number:
            return "number";
        case Board::Row::upper:
            return "upper";
        case Board::Row::home:
            return "home";
        case Board::Row::lower:
            return "lower";
        case Board::Row::bottom:
            return "bottom";
        case Board::Row::thumb:
            return "thumb";
    }
    return {};
}

std::string_view rawValue(Board::Geometry geometry) {
    switch (geometry) {
        case Board::Geometry::exact:
            return "exact";
        case Board::Geometry::approximate:
            return "approximate";
    }
    return {};
}

template <>
std::optional<Board::Hand> fromRawValue<Board::Hand>(std::string_view word) {
    return caseWithRawValue(Board::allHands, word);
}

template <>
std::optional<Board::Finger> fromRawValue<Board::Finger>(std::string_view word) {
    return caseWithRawValue(Board::allFingers, word);
}

template <>
std::optional<Board::Row> fromRawValue<Board::Row>(std::string_view word) {
    return caseWithRawValue(Board::allRows, word);
}

template <>
std::optional<Board::Geometry> fromRawValue<Board::Geometry>(std::string_view word) {
    return caseWithRawValue(std::array{Board::Geometry::exact, Board::Geometry::approximate}, word);
}

json::Value Board::Rect::toJSON() const {
    return json::Value{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

Board::Rect Board::Rect::fromJSON(const json::Value& value, std::string_view path) {
    json::asObject(value, path);
    Rect rect;
    rect.x = json::requiredDouble(value, "x", path);
    rect.y = json::requiredDouble(value, "y", path);
    rect.w = json::requiredDouble(value, "w", path);
    rect.h = json::requiredDouble(value, "h", path);
    return rect;
}

json::Value Board::Key::toJSON() const {
    json::Value object = json::Value::object();
    object["id"] = id;
    if (keyCode) object["keyCode"] = *keyCode;
    object["x"] = x;
    object["y"] = y;
    object["w"] = w;
    object["h"] = h;
    object["r"] = r;
    if (rx) object["rx"] = *rx;
    if (ry) object["ry"] = *ry;
    if (second) object["second"] = second->toJSON();
    object["hand"] = std::string(rawValue(hand));
    object["finger"] = std::string(rawValue(finger));
    object["row"] = std::string(rawValue(row));
    object["home"] = home;
    return object;
}

Board::Key Board::Key::fromJSON(const json::Value& value, std::string_view path) {
    json::asObject(value, path);
    Key key;
    key.id = json::requiredString(value, "id", path);
    if (const json::Value* code = json::member(value, "keyCode")) {
        key.keyCode = static_cast<std::uint16_t>(json::asInt(*code, 0, 65535, child(path, "keyCode")));
    }
    key.x = json::requiredDouble(value, "x", path);
    key.y = json::requiredDouble(value, "y", path);
    key.w = json::optionalDouble(value, "w", path).value_or(1.0);
    key.h = json::optionalDouble(value, "h", path).value_or(1.0);
    key.r = json::optionalDouble(value, "r", path).value_or(0.0);
    key.rx = json::optionalDouble(value, "rx", path);
    key.ry = json::optionalDouble(value, "ry", path);
    if (const json::Value* second = json::member(value, "second")) {
        key.second = Rect::fromJSON(*second, child(path, "second"));
    }
    key.hand = requiredWord<Hand>(value, "hand", path, "Hand");
    key.finger = requiredWord<Finger>(value, "finger", path, "Finger");
    key.row = requiredWord<Row>(value, "row", path, "Row");
    key.home = json::optionalBool(value, "home", path).value_or(false);
    return key;
}

Board Board::fromJSON(const json::Value& value) {
    json::asObject(value);
    Board board;
    board.id = json::requiredString(value, "id");
    board.name = json::requiredString(value, "name");
    board.maker = json::requiredString(value, "maker");
    board.geometry = requiredWord<Geometry>(value, "geometry", {}, "Geometry");
    board.source = json::optionalString(value, "source");
    board.notes = json::optionalString(value, "notes");
    const json::Value& keys = json::asArray(requiredMember(value, "keys", {}), "keys");
    board.keys.reserve(keys.size());
    std::size_t index = 0;
    for (const json::Value& key : keys) {
        board.keys.push_back(Key::fromJSON(key, "keys." + std::to_string(index)));
        ++index;
    }
    return board;
}

Board Board::decode(std::string_view bytes) {
    return fromJSON(json::parse(bytes));
}

json::Value Board::toJSON() const {
    json::Value object = json::Value::object();
    object["id"] = id;
    object["name"] = name;
    object["maker"] = maker;
    object["geometry"] = std::string(rawValue(geometry));
    if (source) object["source"] = *source;
    if (notes) object["notes"] = *notes;
    json::Value array = json::Value::array();
    for (const Key& key : keys) array.push_back(key.toJSON());
    object["keys"] = std::move(array);
    return object;
}

std::set<std::uint16_t> Board::keyCodes() const {
    std::set<std::uint16_t> codes;
    for (const Key& key : keys) {
        if (key.keyCode) codes.insert(*key.keyCode);
    }
    return codes;
}

const Board::Key* Board::key(std::uint16_t keyCode) const {
    for (const Key& key : keys) {
        if (key.keyCode == keyCode) return &key;
    }
    return nullptr;
}

std::vector<std::string> Board::problems() const {
    if (keys.empty()) return {id + ": no keys"};
    std::vector<std::string> lines;
    std::unordered_set<std::string> seen;
    std::map<std::uint16_t, const std::string*> claimed;
    for (const Key& key : keys) {
        if (!seen.insert(idKey(key.id)).second) lines.push_back(id + ": key id " + key.id + " is used twice");
        if (key.keyCode) {
            std::uint16_t code = *key.keyCode;
            if (code >= 128) {
                lines.push_back(id + ": " + key.id + " sends " + std::to_string(code) +
                                ", beyond what is counted");
            }
            auto [claim, isNew] = claimed.emplace(code, &key.id);
            if (!isNew) {
                lines.push_back(id + ": key code " + std::to_string(code) + " is claimed by both " +
                                *claim->second + " and " + key.id);
            }
        }
        if (key.w <= 0 || key.h <= 0) lines.push_back(id + ": " + key.id + " has no size");
        if (key.r != 0 && (!key.rx || !key.ry))
            lines.push_back(id + ": " + key.id + " is rotated about no point");
    }
    return lines;
}

}  // namespace quorl
