// The shipped letter models: their teaching orders against the languages'
// own layouts, their transitions, and the words they give.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/LetterModel.hpp"
#include "QuorlCore/Practice/PracticeLayout.hpp"

namespace quorl {
namespace {

struct Language {
    const char* code;
    const char* layout;
    std::size_t letters;
    const char* vowels;
};

const Language languages[] = {
    {"en", "qwerty", 26, "aeiouy"},  {"uk", "ukrainian", 33, "аеєиіїоуюя"}, {"de", "qwertz", 30, "aeiouäöüy"},
    {"es", "spanish", 28, "aeiouy"}, {"ru", "russian", 33, "аеёиоуыэюя"},
};

/// The cased letters the layout types from one key, lower-cased.
std::set<std::string> typedLetters(const Catalog& catalog, std::string_view layout) {
    std::set<std::string> letters;
    for (const auto& [code, legends] : catalog.legends(layout)) {
        for (const std::string& legend : legends) {
            if (text::characterCount(legend) != 1) continue;
            std::string lower = text::lowercased(legend);
            if (lower != text::uppercased(legend)) letters.insert(std::move(lower));
        }
    }
    return letters;
}

TEST(LetterModelDataTest, AllFiveLanguagesLoad) {
    EXPECT_EQ(LetterModel::available(), (std::vector<std::string>{"en", "uk", "de", "es", "ru"}));
    EXPECT_EQ(LetterModel::load("en").get(), LetterModel::load("en").get());
    EXPECT_FALSE(LetterModel::load("fr"));
    EXPECT_FALSE(LetterModel::load("../Words/en"));
}

TEST(LetterModelDataTest, OrdersMatchTheLayouts) {
    const Catalog catalog = Catalog::bundled();
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        auto model = LetterModel::load(language.code);
        ASSERT_TRUE(model);
        const auto& order = model->order();
        const std::set<std::string> distinct(order.begin(), order.end());
        EXPECT_EQ(distinct.size(), order.size());
        EXPECT_EQ(order.size(), language.letters);
        for (const std::string& letter : order) {
            EXPECT_EQ(text::characterCount(letter), 1u) << letter;
            EXPECT_EQ(text::lowercased(letter), letter);
            EXPECT_EQ(text::normalizedNFC(letter), letter);
            EXPECT_TRUE(text::isLetter(text::codePoints(letter).front())) << letter;
        }
        // Exactly the letters the language's own layout types from one key.
        EXPECT_EQ(distinct, typedLetters(catalog, PracticeLayout::own().at(language.code)));
        // The most useful letters come first: the first six hold a vowel.
        const std::u32string vowels = text::codePoints(language.vowels);
        bool vowel = false;
        for (std::size_t i = 0; i < 6; ++i) {
            vowel = vowel || vowels.find(text::codePoints(order[i]).front()) != std::u32string::npos;
        }
        EXPECT_TRUE(vowel);
    }
}

TEST(LetterModelDataTest, TransitionsResolve) {
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        auto model = LetterModel::load(language.code);
        ASSERT_TRUE(model);
        const std::set<std::string> letters(model->order().begin(), model->order().end());
        const auto& transitions = model->transitions();
        for (const auto& [context, nexts] : transitions) {
            const auto pair = text::characters(context);
            ASSERT_EQ(pair.size(), 2u) << context;
            EXPECT_TRUE(pair[0] == "^" ? (pair[1] == "^" || letters.count(pair[1]) == 1)
                                       : (letters.count(pair[0]) == 1 && letters.count(pair[1]) == 1))
                << context;
            EXPECT_FALSE(nexts.empty()) << context;
            for (const auto& [next, count] : nexts) {
                EXPECT_TRUE(next == "$" || letters.count(next) == 1) << context << " " << next;
                EXPECT_GT(count, 0);
            }
        }
        // Every context a draw can reach from the start has its entry.
        std::set<std::string> seen{"^^"};
        std::deque<std::pair<std::string, std::string>> queue{{"^", "^"}};
        while (!queue.empty()) {
            auto [first, second] = queue.front();
            queue.pop_front();
            auto found = transitions.find(first + second);
            ASSERT_NE(found, transitions.end()) << first << second;
            for (const auto& [next, count] : found->second) {
                if (next == "$" || !seen.insert(second + next).second) continue;
                queue.emplace_back(second, next);
            }
        }
        EXPECT_EQ(seen.size(), transitions.size());
    }
}

TEST(LetterModelDataTest, WordsLookLikeTheLanguage) {
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        auto model = LetterModel::load(language.code);
        ASSERT_TRUE(model);
        const std::set<std::string> open(model->order().begin(), model->order().end());
        const std::u32string vowels = text::codePoints(language.vowels);
        SeededRandom rng(2026);
        int withVowel = 0;
        constexpr int drawn = 300;
        for (int i = 0; i < drawn; ++i) {
            auto word = model->word(open, rng);
            ASSERT_TRUE(word);
            const auto characters = text::characters(*word);
            EXPECT_GE(characters.size(), 3u) << *word;
            EXPECT_LE(characters.size(), 8u) << *word;
            bool vowel = false;
            for (const std::string& c : characters) {
                EXPECT_EQ(open.count(c), 1u) << *word;
                vowel = vowel || vowels.find(text::codePoints(c).front()) != std::u32string::npos;
            }
            withVowel += vowel ? 1 : 0;
        }
        EXPECT_GE(withVowel, drawn * 95 / 100);
        // With the first six letters open a lesson still fills up.
        const std::set<std::string> first(model->order().begin(), model->order().begin() + 6);
        SeededRandom lessonRng(7);
        EXPECT_EQ(model->lesson(first, model->order()[5], 30, lessonRng).size(), 30u);
    }
}

}  // namespace
}  // namespace quorl
