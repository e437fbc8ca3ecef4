#include "QuorlCore/Practice/PracticeRequest.hpp"

#include <optional>
#include <unordered_set>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

constexpr std::string_view keyword = "practise:";

bool isPieceEdge(char c) {
    return c == ' ' || c == '.' || c == '*' || c == '`' || c == '"' || c == '\'';
}

/// True when `line` begins with "practise:" in any case. Only ASCII letters
/// lower-case to the keyword's letters (but for the Kelvin sign, which
/// becomes "k"), so a byte-wise comparison decides.
bool beginsWithKeyword(std::string_view line) {
    if (line.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return true;
}

/// The practise line, or none: the lines are examined from the last one.
std::optional<std::string_view> practiseLine(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t feed = text.rfind('\n', end - 1);
        const std::size_t begin = feed == std::string_view::npos ? 0 : feed + 1;
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            const std::string_view trimmed = text::trimmed(line);
            if (beginsWithKeyword(trimmed)) return line;
        }
        if (feed == std::string_view::npos) break;
        end = feed;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> PracticeRequest::letters(std::string_view text) {
    std::vector<std::string> result;
    const auto line = practiseLine(text);
    if (!line) return result;
    std::unordered_set<std::string> taken;
    std::string_view rest = line->substr(line->find(':') + 1);
    while (!rest.empty()) {
        const std::size_t cut = rest.find_first_of(", ");
        std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        while (!piece.empty() && isPieceEdge(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && isPieceEdge(piece.back())) piece.remove_suffix(1);
        if (piece.empty()) continue;
        std::string letter = text::normalizedNFC(text::lowercased(piece));
        if (text::characterCount(letter) != 1 || !text::isAlphabetic(text::codePoints(letter).front()))
            continue;
        if (taken.insert(letter).second) result.push_back(std::move(letter));
    }
    return result;
}

}  // namespace quorl
