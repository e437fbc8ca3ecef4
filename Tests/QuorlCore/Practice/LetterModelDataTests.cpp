// The shipped letter models: their teaching orders against the languages'
// own layouts, their transitions, and the words they give.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/LetterModel.hpp"
#include "QuorlCore/Practice/PracticeLayout.hpp"
#include "Support/Golden.hpp"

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

/// The model a file gives read the plain way: every context and letter in NFC,
/// each next-character key standing for its first character.
LetterModel::Transitions referenceTransitions(std::string_view bytes) {
    LetterModel::Transitions table;
    const auto document = json::tryParse(bytes);
    for (const auto& [context, nexts] : json::member(*document, "transitions")->items()) {
        auto& counts = table[text::normalizedNFC(context)];
        for (const auto& [key, count] : nexts.items()) {
            const auto characters = text::characters(text::normalizedNFC(key));
            if (!characters.empty()) counts[characters.front()] += count.get<std::int64_t>();
        }
    }
    return table;
}

TEST(LetterModelDataTest, ModelsHoldWhatTheFilesSay) {
    const ResourceBundle bundle = ResourceBundle::located();
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const auto bytes = bundle.read(language.code, "json", "Practice");
        ASSERT_TRUE(bytes);
        auto model = LetterModel::load(language.code);
        ASSERT_TRUE(model);
        const auto document = json::tryParse(*bytes);
        EXPECT_EQ(
            model->order(),
            text::characters(text::normalizedNFC(json::member(*document, "order")->get<std::string>())));
        EXPECT_EQ(model->transitions(), referenceTransitions(*bytes));
    }
}

/// Lessons of every shipped language, as the models gave them when the
/// golden file was written: the same seeds must keep giving the same words.
TEST(LetterModelDataTest, LessonsStayTheSame) {
    std::string out;
    for (const Language& language : languages) {
        auto model = LetterModel::load(language.code);
        ASSERT_TRUE(model);
        const auto& order = model->order();
        struct Case {
            const char* name;
            std::size_t open;
            std::optional<std::size_t> focus;  // index into the order
            std::int64_t count;
        };
        const Case cases[] = {
            {"first six", 6, std::nullopt, 30},
            {"first six, focus sixth", 6, 5, 30},
            {"first ten, focus rarest", 10, order.size() - 1, 15},
            {"all letters", order.size(), std::nullopt, 60},
            {"all letters, focus third", order.size(), 2, 30},
        };
        for (const Case& c : cases) {
            std::set<std::string> open(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c.open));
            std::optional<std::string> focus;
            if (c.focus) {
                focus = order[*c.focus];
                open.insert(*focus);
            }
            for (std::uint64_t seed : {1u, 2u, 3u, 2026u}) {
                SeededRandom rng(seed);
                const auto words = model->lesson(open, focus, c.count, rng);
                out += std::string(language.code) + " | " + c.name + " | seed " + std::to_string(seed) + " |";
                for (const std::string& word : words) out += " " + word;
                out += " | " + std::to_string(rng.state) + "\n";
            }
        }
    }
    test::expectGolden(out, "QuorlCore/Practice/Golden/lessons.txt");
}

}  // namespace
}  // namespace quorl
