#include "QuorlCore/Keyboard/Chords.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// The modifier glyphs in the order a shortcut is written.
constexpr std::array<std::pair<Modifiers, std::string_view>, 5> modifierGlyphs = {{
    {Modifiers::control, "\u2303"},
    {Modifiers::option, "\u2325"},
    {Modifiers::shift, "\u21E7"},
    {Modifiers::command, "\u2318"},
    {Modifiers::function, "fn"},
}};

bool isOneCharacter(std::string_view text) {
    return !text.empty() && text::characterCount(text) == 1;
}

}  // namespace

std::vector<ChordRow> Chords::top(const Tally::ChordCounts& chords, const Legends& legends,
                                  std::int64_t limit) {
    std::vector<std::pair<Tally::Chord, std::int64_t>> entries;
    for (const auto& [chord, count] : chords) {
        if (count > 0) entries.emplace_back(chord, count);
    }
    // The map is ordered by modifiers, then key code, so a stable sort by
    // count alone gives the tie order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    if (entries.size() > wanted) entries.resize(wanted);

    std::vector<ChordRow> rows;
    rows.reserve(entries.size());
    for (const auto& [chord, count] : entries) rows.push_back(ChordRow{chord, count, keys(chord, legends)});
    return rows;
}

std::vector<std::string> Chords::keys(Tally::Chord chord, const Legends& legends) {
    std::vector<std::string> result;
    for (const auto& [modifier, glyph] : modifierGlyphs) {
        if (chord.modifiers.contains(modifier)) result.emplace_back(glyph);
    }
    result.push_back(name(chord.keyCode, legends));
    return result;
}

std::string Chords::name(std::uint16_t code, const Legends& legends) {
    auto found = legends.find(code);
    if (found == legends.end() || found->second.empty()) return "key " + std::to_string(code);
    const std::string& first = found->second.front();
    return isOneCharacter(first) ? text::uppercased(first) : first;
}

std::string Chords::compact(const std::vector<std::string>& keys) {
    if (keys.empty()) return {};
    std::string prefix;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) prefix += keys[i];

    std::string last = keys.back();
    const auto& table = KeyFace::glyphs();
    if (auto glyph = table.find(last); glyph != table.end()) last = glyph->second;

    if (last.empty()) return prefix + (prefix.empty() ? "" : " ") + "Space";
    if (isOneCharacter(last)) return prefix + last;
    return prefix + (prefix.empty() ? "" : " ") + last;
}

const std::map<std::string, std::string, std::less<>>& KeyFace::glyphs() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"tab", "\u21E5"},    {"caps lock", "\u21EA"}, {"shift", "\u21E7"},  {"control", "\u2303"},
        {"option", "\u2325"}, {"command", "\u2318"},   {"return", "\u23CE"}, {"delete", "\u232B"},
        {"enter", "\u2324"},  {"clear", "\u2327"},     {"menu", "\u2263"},   {"help", "?"},
        {"space", ""},
    };
    return table;
}

std::vector<std::string> KeyFace::lines(const std::vector<std::string>& legends) {
    if (legends.size() == 2) {
        const std::string& base = legends[0];
        const std::string& shifted = legends[1];
        if (shifted == text::uppercased(base)) return {shifted};
        return {shifted, base};
    }
    if (legends.size() == 1) {
        const auto& table = glyphs();
        auto glyph = table.find(legends[0]);
        return {glyph != table.end() ? glyph->second : legends[0]};
    }
    return legends;
}

std::vector<std::string> KeyFace::shown(const std::vector<std::string>& legends,
                                        const std::optional<std::string>& label, bool named) {
    if (label && !label->empty()) return {*label};
    if (legends.empty()) return {};
    const std::string& first = legends.front();
    if (isOneCharacter(first)) {
        const std::u32string points = text::codePoints(first);
        const char32_t c = points.front();
        if (text::isLetter(c) || text::isNumber(c) || named) return {text::uppercased(first)};
        return {};
    }
    if (named) return lines({first});
    return {};
}

}  // namespace quorl
