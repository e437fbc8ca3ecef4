#include "QuorlCore/Keyboard/Layout.hpp"

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

Layout Layout::fromJSON(const json::Value& value) {
    json::asObject(value);
    Layout layout;
    layout.id = json::requiredString(value, "id");
    layout.name = json::requiredString(value, "name");
    layout.base = json::optionalString(value, "base");
    layout.notes = json::optionalString(value, "notes");
    const json::Value* legends = json::member(value, "legends");
    if (legends == nullptr) {
        throw json::DecodingError(json::DecodingError::Kind::keyNotFound, "legends",
                                  "No value for \"legends\"");
    }
    json::asObject(*legends, "legends");
    // Read the whole object's shape first, then its names.
    for (const auto& [name, list] : legends->items()) {
        std::string path = "legends." + name;
        json::asArray(list, path);
        std::size_t index = 0;
        for (const json::Value& text : list) {
            json::asString(text, path + "." + std::to_string(index));
            ++index;
        }
    }
    for (const auto& [name, list] : legends->items()) {
        auto code = parseInteger<std::uint16_t>(name);
        if (!code) {
            throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, "legends",
                                      name + " is not a key code");
        }
        std::vector<std::string> texts;
        texts.reserve(list.size());
        for (const json::Value& text : list) texts.push_back(text.get<std::string>());
        layout.legends[*code] = std::move(texts);
    }
    return layout;
}

Layout Layout::decode(std::string_view bytes) {
    return fromJSON(json::parse(bytes));
}

json::Value Layout::toJSON() const {
    json::Value object = json::Value::object();
    object["id"] = id;
    object["name"] = name;
    if (base) object["base"] = *base;
    if (notes) object["notes"] = *notes;
    json::Value map = json::Value::object();
    for (const auto& [code, texts] : legends) map[std::to_string(code)] = texts;
    object["legends"] = std::move(map);
    return object;
}

bool Layout::isSafeID(std::string_view id) {
    if (id.empty() || id.front() == '.') return false;
    if (id.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
    std::vector<std::string> characters = text::characters(id);
    if (characters.size() > maximumIDLength) return false;
    for (const std::string& character : characters) {
        if (character == "-" || character == "_" || character == ".") continue;
        char32_t first = text::codePoints(character).front();
        if (!text::isLetter(first) && !text::isNumber(first)) return false;
    }
    return true;
}

}  // namespace quorl
