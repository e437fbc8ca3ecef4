#include "QuorlCore/Practice/PracticeLayout.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

std::string folded(std::string_view character) {
    return text::normalizedNFC(text::lowercased(character));
}

bool typesWith(const std::vector<std::string>& letters, const std::optional<Legends>& legends) {
    return legends && PracticeLayout::types(letters, *legends);
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& PracticeLayout::own() {
    static const std::map<std::string, std::string, std::less<>> layouts{
        {"en", "qwerty"}, {"uk", "ukrainian"}, {"ru", "russian"}, {"de", "qwertz"}, {"es", "spanish"}};
    return layouts;
}

bool PracticeLayout::types(const std::vector<std::string>& letters, const Legends& legends) {
    if (letters.empty()) return false;
    std::set<std::string, std::less<>> typed;
    for (const auto& [code, texts] : legends) {
        for (const std::string& legend : texts) {
            if (text::characterCount(legend) == 1) typed.insert(folded(legend));
        }
    }
    return std::all_of(letters.begin(), letters.end(),
                       [&](const std::string& letter) { return typed.count(folded(letter)) == 1; });
}

std::vector<std::string> PracticeLayout::fitting(const std::vector<std::string>& ids,
                                                 const std::vector<std::string>& letters,
                                                 const LegendsOf& legends) {
    std::vector<std::string> result;
    for (const std::string& id : ids) {
        if (typesWith(letters, legends(id))) result.push_back(id);
    }
    return result;
}

std::string PracticeLayout::pick(std::string_view language, const std::vector<std::string>& letters,
                                 const std::optional<std::string>& chosen, const std::string& settings,
                                 const LegendsOf& legends) {
    if (chosen && !chosen->empty() && typesWith(letters, legends(*chosen))) return *chosen;
    if (typesWith(letters, legends(settings))) return settings;
    if (auto found = own().find(language); found != own().end() && legends(found->second))
        return found->second;
    return settings;
}

std::map<std::string, std::string> PracticeLayout::choices(std::string_view text) {
    std::map<std::string, std::string> entries;
    for (std::string_view piece : text::splitNonEmpty(text, ';')) {
        const std::size_t nameStart = piece.find_first_not_of('=');
        if (nameStart == std::string_view::npos) continue;
        piece.remove_prefix(nameStart);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals + 1 == piece.size()) continue;
        entries.insert_or_assign(std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)));
    }
    return entries;
}

std::string PracticeLayout::setting(const std::optional<std::string>& layout, std::string_view language,
                                    std::string_view text) {
    auto entries = choices(text);
    const bool writable = !language.empty() && language.find_first_of("=;") == std::string_view::npos &&
                          (!layout || layout->find(';') == std::string::npos);
    if (writable) {
        if (!layout || layout->empty()) {
            entries.erase(std::string(language));
        } else {
            entries.insert_or_assign(std::string(language), *layout);
        }
    }
    std::vector<std::pair<std::string, std::string>> sorted(entries.begin(), entries.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return text::compareCodePoints(a.first, b.first) < 0;
    });
    std::string result;
    for (const auto& [name, value] : sorted) {
        if (!result.empty()) result += ';';
        result += name;
        result += '=';
        result += value;
    }
    return result;
}

}  // namespace quorl
