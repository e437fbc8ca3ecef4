#include "QuorlCore/Keyboard/KeyRemap.hpp"

#include <string>
#include <unordered_map>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl::KeyRemap {

namespace {

/// The letters two layouts must share before a remap is believed.
constexpr int minimumLetters = 20;

/// The first legend of a list when it is exactly one user-perceived character.
const std::string* singleCharacter(const std::vector<std::string>& legend) {
    if (legend.empty() || text::characterCount(legend.front()) != 1) return nullptr;
    return &legend.front();
}

std::uint16_t target(const Remap& map, std::uint16_t code) {
    auto found = map.find(code);
    return found == map.end() ? code : found->second;
}

}  // namespace

std::optional<Remap> firmware(const Legends& typed, const Legends& drawn) {
    // Legends iterate in ascending code order, so the first code stored under
    // a character is the smallest.
    std::unordered_map<std::string, std::uint16_t> index;
    for (const auto& [code, legend] : drawn) {
        if (const std::string* character = singleCharacter(legend)) {
            index.try_emplace(text::lowercased(*character), code);
        }
    }

    Remap map;
    int letters = 0;
    int changes = 0;
    for (const auto& [code, legend] : typed) {
        const std::string* character = singleCharacter(legend);
        if (character == nullptr) continue;
        const std::string lower = text::lowercased(*character);
        auto found = index.find(lower);
        if (found == index.end()) continue;
        std::uint16_t to = found->second;
        if (auto same = drawn.find(code);
            same != drawn.end() && !same->second.empty() && text::lowercased(same->second.front()) == lower) {
            to = code;
        }
        map[code] = to;
        const std::u32string points = text::codePoints(*character);
        if (!points.empty() && text::isLetter(points.front())) ++letters;
        if (to != code) ++changes;
    }
    if (letters < minimumLetters || changes < 1) return std::nullopt;
    return map;
}

Tally::KeyCounts apply(const std::optional<Remap>& map, const Tally::KeyCounts& counts) {
    if (!map) return counts;
    Tally::KeyCounts result;
    for (const auto& [code, n] : counts) {
        std::int64_t& entry = result[target(*map, code)];
        entry = addSaturating(entry, n);
    }
    return result;
}

Tally::ChordCounts apply(const std::optional<Remap>& map, const Tally::ChordCounts& counts) {
    if (!map) return counts;
    Tally::ChordCounts result;
    for (const auto& [chord, n] : counts) {
        std::int64_t& entry = result[Tally::Chord{chord.modifiers, target(*map, chord.keyCode)}];
        entry = addSaturating(entry, n);
    }
    return result;
}

}  // namespace quorl::KeyRemap
