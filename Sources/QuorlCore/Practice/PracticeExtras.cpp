#include "QuorlCore/Practice/PracticeExtras.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

// The comma three times and the period twice weight the draw.
constexpr std::array<std::string_view, 10> trailingMarks{",", ",", ",", ".", ".", "?", "!", ";", ":", "-"};
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> markPairs{
    {{"\"", "\""}, {"(", ")"}, {"'", "'"}}};

constexpr double numberChance = 0.22;
constexpr double digitFocusChance = 0.65;
constexpr double capitalChanceInText = 0.08;
constexpr double capitalChance = 0.3;
constexpr double focusPairChance = 0.3;
constexpr double pairChance = 0.06;
constexpr double markChance = 0.25;
constexpr double markFocusChance = 0.5;

template <class List>
bool holds(const List& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool endsSentence(std::string_view mark) {
    return mark == "." || mark == "?" || mark == "!";
}

std::string capitalised(const std::string& word) {
    auto characters = text::characters(word);
    if (characters.empty()) return word;
    std::string result = text::uppercased(characters.front());
    result.append(word, characters.front().size());
    return result;
}

}  // namespace

std::vector<std::string> PracticeExtras::apply(const std::vector<std::string>& words,
                                               const std::vector<std::string>& openDigits,
                                               const std::optional<std::string>& digitFocus,
                                               const std::vector<std::string>& givenMarks,
                                               const std::optional<std::string>& givenMarkFocus,
                                               SeededRandom& rng) const {
    if ((!capitals && !punctuation && !digits) || words.empty()) return words;

    // Marks are compared as characters, in their canonical composition, as
    // the rules compare letters (U+037E is ";").
    std::vector<std::string> openMarks;
    openMarks.reserve(givenMarks.size());
    for (const std::string& mark : givenMarks) openMarks.push_back(text::normalizedNFC(mark));
    std::optional<std::string> markFocus;
    if (givenMarkFocus) markFocus = text::normalizedNFC(*givenMarkFocus);

    std::vector<std::string_view> marksPool;
    for (std::string_view mark : trailingMarks) {
        if (holds(openMarks, mark)) marksPool.push_back(mark);
    }
    std::vector<std::pair<std::string_view, std::string_view>> pairsPool;
    for (const auto& pair : markPairs) {
        if (holds(openMarks, pair.first) && holds(openMarks, pair.second)) pairsPool.push_back(pair);
    }

    std::vector<std::string> output;
    output.reserve(words.size() * 2);
    bool sentenceStart = true;
    for (const std::string& original : words) {
        if (digits && !openDigits.empty() && rng.chance(numberChance)) {
            const auto n = static_cast<std::size_t>(rng.inClosedRange(1, 4));
            std::vector<std::string> number;
            number.reserve(n);
            for (std::size_t i = 0; i < n; ++i) number.push_back(openDigits[*rng.index(openDigits.size())]);
            if (digitFocus && rng.chance(digitFocusChance)) number[*rng.index(n)] = *digitFocus;
            std::string joined;
            for (const std::string& digit : number) joined += digit;
            output.push_back(std::move(joined));
        }

        std::string word = original;
        if (capitals) {
            const bool capital =
                punctuation ? (sentenceStart || rng.chance(capitalChanceInText)) : rng.chance(capitalChance);
            if (capital) word = capitalised(word);
        }

        bool markAdded = false;
        if (punctuation) {
            const std::pair<std::string_view, std::string_view>* wrap = nullptr;
            if (markFocus) {
                auto found = std::find_if(pairsPool.begin(), pairsPool.end(), [&](const auto& pair) {
                    return pair.first == *markFocus || pair.second == *markFocus;
                });
                if (found != pairsPool.end() && rng.chance(focusPairChance)) wrap = &*found;
            }
            if (wrap == nullptr && !pairsPool.empty() && rng.chance(pairChance)) {
                wrap = &pairsPool[*rng.index(pairsPool.size())];
            }
            if (wrap != nullptr) {
                word = std::string(wrap->first) + word + std::string(wrap->second);
            } else if (!marksPool.empty() && rng.chance(markChance)) {
                std::string_view mark;
                if (markFocus && holds(marksPool, *markFocus) && rng.chance(markFocusChance)) {
                    mark = *markFocus;
                } else {
                    mark = marksPool[*rng.index(marksPool.size())];
                }
                word += mark;
                sentenceStart = endsSentence(mark);
                markAdded = true;
            }
        }
        output.push_back(std::move(word));
        if (!markAdded) sentenceStart = false;
    }

    if (punctuation && holds(openMarks, ".") && !output.empty()) {
        std::string& last = output.back();
        const char end = last.empty() ? '\0' : last.back();
        if (end == ',' || end == ';' || end == ':' || end == '-') {
            last.back() = '.';
        } else if (end != '.' && end != '?' && end != '!') {
            last += '.';
        }
    }
    return output;
}

}  // namespace quorl
