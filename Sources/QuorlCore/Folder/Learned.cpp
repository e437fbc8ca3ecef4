#include "QuorlCore/Folder/Learned.hpp"

#include <vector>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

json::Value LearnedKey::toJSON() const {
    return json::Value{{"key", key}, {"shift", shift}};
}

LearnedKey LearnedKey::fromJSON(const json::Value& value, std::string_view path) {
    json::asObject(value, path);
    LearnedKey learned;
    learned.key = json::requiredString(value, "key", path);
    learned.shift = json::requiredBool(value, "shift", path);
    return learned;
}

}  // namespace quorl

namespace quorl::Learned {
namespace {

/// Key id -> key code of the board's keys that carry a code; the first key
/// of a repeated id keeps it.
std::map<std::string, std::uint16_t, std::less<>> keyCodes(const Board& board) {
    std::map<std::string, std::uint16_t, std::less<>> codes;
    for (const Board::Key& key : board.keys) {
        if (key.keyCode) codes.emplace(key.id, *key.keyCode);
    }
    return codes;
}

struct Candidate {
    std::string character;
    std::uint16_t code = 0;
    bool shift = false;
};

}  // namespace

bool isLetter(std::string_view text) {
    if (text.empty()) return false;
    // The first code point alone: at most four bytes.
    std::u32string first = text::codePoints(text.substr(0, 4));
    return text::isLetter(first.front());
}

std::string firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    return text::characters(text).front();
}

Legends legends(const Legends& input, const LearnedKeys& learned, const Board& board) {
    const auto codes = keyCodes(board);
    std::vector<Candidate> candidates;  // ascending by character, as the map holds them
    for (const auto& [character, key] : learned) {
        auto found = codes.find(key.key);
        if (found == codes.end() || isLetter(character)) continue;
        candidates.push_back({character, found->second, key.shift});
    }
    if (candidates.empty()) return input;

    Legends result = input;
    for (auto& [code, texts] : result) {
        for (std::string& text : texts) {
            bool singleLetter = isLetter(text) && text::characterCount(text) == 1;
            std::string lower = singleLetter ? text::lowercased(text) : std::string();
            for (const Candidate& candidate : candidates) {
                if (candidate.code == code) continue;
                if (candidate.character == text ||
                    (singleLetter && lower == text::lowercased(candidate.character))) {
                    text.clear();
                    break;
                }
            }
        }
    }
    for (const Candidate& candidate : candidates) {
        std::vector<std::string>& list = result[candidate.code];
        if (candidate.shift) {
            std::string first = list.empty() ? std::string() : list.front();
            list = {std::move(first), candidate.character};
        } else {
            std::vector<std::string> placed{candidate.character};
            if (list.size() > 1) placed.push_back(list[1]);
            list = std::move(placed);
        }
    }
    return result;
}

std::map<std::string, Placement> byCharacter(const LearnedKeys& learned, const Board& board) {
    const auto codes = keyCodes(board);
    std::map<std::string, Placement> result;
    for (const auto& [character, key] : learned) {
        if (character.empty() || isLetter(character)) continue;
        auto found = codes.find(key.key);
        if (found == codes.end()) continue;
        result[firstCharacter(character)] = Placement{found->second, key.shift};
    }
    return result;
}

}  // namespace quorl::Learned
