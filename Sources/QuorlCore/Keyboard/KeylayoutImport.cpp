#include "QuorlCore/Keyboard/KeylayoutImport.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Platform/Xml.hpp"

namespace quorl::KeylayoutImport {
namespace {

std::string_view message(Failure::Kind kind) {
    switch (kind) {
        case Failure::Kind::notAKeylayout:
            return "The file is not a keyboard layout.";
        case Failure::Kind::noKeys:
            return "The keyboard layout names no keys.";
    }
    return "The keyboard layout cannot be imported.";
}

/// Gathers what the import needs from the parser's element events.
class Reader final : public xml::Handler {
public:
    struct Entry {
        std::optional<std::string> output;
        std::optional<std::string> action;
    };

    bool sawKeyboard = false;
    std::string name;
    std::map<std::int64_t, std::map<std::uint16_t, Entry>> maps;
    std::map<std::int64_t, std::vector<std::string>> select;
    std::map<std::string, std::string> actions;
    std::optional<std::int64_t> map;
    std::optional<std::int64_t> selecting;
    std::optional<std::string> action;
    std::int64_t sets = 0;

    void start(std::string_view element, const xml::Attributes& attributes) override {
        if (element == "keyboard") {
            sawKeyboard = true;
            name = attribute(attributes, "name").value_or("");
        } else if (element == "keyMapSet") {
            sets = addSaturating(sets, 1);
        } else if (element == "keyMap") {
            map = sets == 1 ? integer(attribute(attributes, "index")) : std::nullopt;
        } else if (element == "key") {
            if (!map || attributes.empty()) return;
            auto code = attribute(attributes, "code");
            auto value = code ? parseInteger<std::uint16_t>(*code) : std::nullopt;
            if (!value) return;
            auto& keys = maps[*map];
            if (keys.count(*value) != 0) return;
            keys.emplace(*value, Entry{attribute(attributes, "output"), attribute(attributes, "action")});
        } else if (element == "keyMapSelect") {
            selecting = integer(attribute(attributes, "mapIndex"));
        } else if (element == "modifier") {
            if (selecting) select[*selecting].push_back(attribute(attributes, "keys").value_or(""));
        } else if (element == "action") {
            action = attribute(attributes, "id");
        } else if (element == "when") {
            if (!action) return;
            auto state = attribute(attributes, "state");
            auto output = attribute(attributes, "output");
            if (state == "none" && output) actions[*action] = std::move(*output);
        }
    }

    void end(std::string_view element) override {
        if (element == "keyMap") {
            map.reset();
        } else if (element == "keyMapSelect") {
            selecting.reset();
        } else if (element == "action") {
            action.reset();
        }
    }

private:
    static std::optional<std::string> attribute(const xml::Attributes& attributes, std::string_view wanted) {
        return attributes[wanted];
    }

    static std::optional<std::int64_t> integer(const std::optional<std::string>& text) {
        return text ? parseInteger(*text) : std::nullopt;
    }
};

/// A modifier text that needs no key held: no words, or only optional ones.
bool needsNoKey(std::string_view keys) {
    for (std::string_view word : text::splitNonEmpty(keys, ' ')) {
        if (word.back() != '?') return false;
    }
    return true;
}

/// A modifier text whose required words are all shift keys, and some.
bool needsShiftOnly(std::string_view keys) {
    bool any = false;
    for (std::string_view word : text::splitNonEmpty(keys, ' ')) {
        if (word.back() == '?') continue;
        if (word != "anyShift" && word != "shift" && word != "rightShift") return false;
        any = true;
    }
    return any;
}

template <class Test>
std::optional<std::int64_t> firstIndex(const std::map<std::int64_t, std::vector<std::string>>& select,
                                       Test test) {
    for (const auto& [index, modifiers] : select) {
        for (const std::string& keys : modifiers) {
            if (test(keys)) return index;
        }
    }
    return std::nullopt;
}

// An output that can serve as a legend: some text that is not only white
// space (the space bar types " ", yet its legend is the key's name, which the
// base layout gives) and holds no control or format character.
bool printable(std::string_view output) {
    if (text::trimmedWithLineBreaks(output).empty()) return false;
    for (char32_t c : text::codePoints(output)) {
        if (text::isControlOrFormat(c)) return false;
    }
    return true;
}

std::optional<std::string> outputOf(const Reader& reader, std::int64_t index, std::uint16_t code) {
    auto keys = reader.maps.find(index);
    if (keys == reader.maps.end()) return std::nullopt;
    auto entry = keys->second.find(code);
    if (entry == keys->second.end()) return std::nullopt;
    std::optional<std::string> output = entry->second.output;
    if (!output && entry->second.action) {
        auto found = reader.actions.find(*entry->second.action);
        if (found != reader.actions.end()) output = found->second;
    }
    if (!output || !printable(*output)) return std::nullopt;
    return output;
}

bool isLetterOrNumber(std::string_view character) {
    char32_t first = text::codePoints(character).front();
    return text::isLetter(first) || text::isNumber(first);
}

std::string builtID(std::string_view name) {
    std::string id = "own-";
    for (const std::string& character : text::characters(text::lowercased(name))) {
        id += isLetterOrNumber(character) ? character : std::string("-");
    }
    // At most the longest id, in characters, and short enough in bytes that
    // the own layout's file "<id>.json" fits one file name.
    constexpr std::size_t maximumBytes = fileNameBytes - std::string_view(".json").size();
    if (id.size() <= maximumBytes && text::characters(id).size() <= Layout::maximumIDLength) return id;
    std::string cut;
    std::size_t count = 0;
    for (const std::string& character : text::characters(id)) {
        if (count == Layout::maximumIDLength || cut.size() + character.size() > maximumBytes) break;
        cut += character;
        ++count;
    }
    return cut;
}

/// Whether a decimal or hexadecimal reference value is a control character
/// that XML 1.0 does not allow (all of C0 but tab, line feed and carriage
/// return, and DEL). Values that do not fit an int64 are not.
bool isForbiddenControl(std::string_view digits, bool hexadecimal) {
    std::uint64_t value = 0;
    for (char c : digits) {
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint64_t>(c - 'a' + 10);
        } else {
            digit = static_cast<std::uint64_t>(c - 'A' + 10);
        }
        std::uint64_t radix = hexadecimal ? 16 : 10;
        if (value > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / radix)
            return false;
        value = value * radix + digit;
    }
    if (value == 9 || value == 10 || value == 13) return false;
    return value < 32 || value == 127;
}

bool isDecimal(char c) {
    return c >= '0' && c <= '9';
}
bool isHexadecimal(char c) {
    return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

Failure::Failure(Kind kind) : std::runtime_error(std::string(message(kind))), kind_(kind) {}

std::string xml10(std::string_view data) {
    if (!text::isValidUTF8(data)) return std::string(data);
    constexpr std::string_view version11 = "<?xml version=\"1.1\"";
    std::string out;
    out.reserve(data.size());
    std::size_t i = 0;
    while (i < data.size()) {
        char c = data[i];
        if (c == '<' && data.substr(i, version11.size()) == version11) {
            out += "<?xml version=\"1.0\"";
            i += version11.size();
            continue;
        }
        if (c == '&' && i + 1 < data.size() && data[i + 1] == '#') {
            bool hexadecimal = i + 2 < data.size() && data[i + 2] == 'x';
            std::size_t first = i + (hexadecimal ? 3 : 2);
            std::size_t last = first;
            while (last < data.size() && (hexadecimal ? isHexadecimal(data[last]) : isDecimal(data[last])))
                ++last;
            if (last > first && last < data.size() && data[last] == ';') {
                if (!isForbiddenControl(data.substr(first, last - first), hexadecimal)) {
                    out.append(data.substr(i, last + 1 - i));
                }
                i = last + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

Layout layout(std::string_view data, const std::optional<std::string>& id) {
    if (data.size() > maximumBytes) throw Failure(Failure::Kind::notAKeylayout);
    Reader reader;
    if (!xml::parse(xml10(data), reader) || !reader.sawKeyboard) throw Failure(Failure::Kind::notAKeylayout);

    std::int64_t unshifted = firstIndex(reader.select, needsNoKey).value_or(0);
    std::int64_t shifted = firstIndex(reader.select, needsShiftOnly).value_or(1);

    Legends legends;
    if (auto keys = reader.maps.find(unshifted); keys != reader.maps.end()) {
        for (const auto& entry : keys->second) {
            std::uint16_t code = entry.first;
            if (code >= 128) break;
            auto base = outputOf(reader, unshifted, code);
            if (!base) continue;
            auto shift = outputOf(reader, shifted, code);
            if (shift && *shift != *base) {
                legends[code] = {*base, *shift};
            } else {
                legends[code] = {*base};
            }
        }
    }
    if (legends.empty()) throw Failure(Failure::Kind::noKeys);

    Layout result;
    result.name = reader.name.empty() ? "My Layout" : reader.name;
    result.id = id ? *id : builtID(result.name);
    result.base = "qwerty";
    result.notes = "Imported from " + result.name + ".keylayout; the keys it does not name are QWERTY's.";
    result.legends = std::move(legends);
    return result;
}

}  // namespace quorl::KeylayoutImport
