#include "QuorlCore/Practice/LetterModel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Support/DataFolderFiles.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Words = std::vector<std::string>;
using Letters = std::set<std::string>;

std::string fixtureText() {
    return test::readFile(std::filesystem::path(QUORL_TEST_DATA) / "QuorlCore/Practice/Models/fixture.json");
}

/// The small model of six letters that the golden texts below were computed
/// from, by an independent transcription of the drawing steps (not this code).
const LetterModel& fixture() {
    static const LetterModel model = *LetterModel::fromJSON("xx", fixtureText());
    return model;
}

const Letters allOpen{"e", "t", "a", "n", "s", "o"};

TEST(LetterModelTest, ReadsTheFixture) {
    const LetterModel& model = fixture();
    EXPECT_EQ(model.language(), "xx");
    EXPECT_EQ(model.order(), (Words{"e", "t", "a", "n", "s", "o"}));
    EXPECT_EQ(model.transitions().at("^^").at("s"), 5);
    EXPECT_EQ(model.transitions().at("at").at("$"), 4);
}

TEST(LetterModelTest, FileForms) {
    struct Case {
        const char* name;
        std::string json;
        bool loads;
    };
    const Case cases[] = {
        {"minimal", R"({"order":"ab","transitions":{}})", true},
        {"other members", R"({"order":"ab","transitions":{},"source":"x"})", true},
        {"not json", R"({"order":)", false},
        {"array", R"([1])", false},
        {"no order", R"({"transitions":{}})", false},
        {"order not a string", R"({"order":["a"],"transitions":{}})", false},
        {"no transitions", R"({"order":"ab"})", false},
        {"transitions not objects", R"({"order":"ab","transitions":{"^^":3}})", false},
        {"fractional count", R"({"order":"ab","transitions":{"^^":{"a":1.5}}})", false},
        {"count as text", R"({"order":"ab","transitions":{"^^":{"a":"1"}}})", false},
        {"negative count", R"({"order":"ab","transitions":{"^^":{"a":-1}}})", false},
        {"counts overflow", R"({"order":"ab","transitions":{"^^":{"a":9223372036854775807,"b":1}}})", false},
        {"count past int64", R"({"order":"ab","transitions":{"^^":{"a":9223372036854775808}}})", false},
        {"keys share a first character", R"({"order":"ab","transitions":{"^^":{"a":1,"ab":1}}})", false},
        {"order null", R"({"order":null,"transitions":{}})", false},
        {"transitions an array", R"({"order":"ab","transitions":[{}]})", false},
        {"count an object", R"({"order":"ab","transitions":{"^^":{"a":{"b":1}}}})", false},
        {"names nested in other members",
         R"({"x":{"order":1,"transitions":2},"order":"ab","transitions":{}})", true},
        {"nested too deep",
         R"({"order":"ab","transitions":{},"x":)" + std::string(600, '[') + std::string(600, ']') + "}",
         false},
        // Of members with one name the last counts.
        {"order repeated", R"({"order":1,"order":"ab","transitions":{}})", true},
        {"order repeated, last bad", R"({"order":"ab","order":1,"transitions":{}})", false},
        {"transitions repeated", R"({"order":"ab","transitions":{"^^":3},"transitions":{}})", true},
        {"transitions repeated, last bad", R"({"order":"ab","transitions":{},"transitions":3})", false},
        {"context repeated", R"({"order":"ab","transitions":{"^^":{"a":-1},"^^":{"a":1}}})", true},
        {"context repeated, last bad", R"({"order":"ab","transitions":{"^^":{"a":1},"^^":[]}})", false},
        {"count repeated", R"({"order":"ab","transitions":{"^^":{"a":-1,"b":1,"a":2}}})", true},
        {"count repeated, last bad", R"({"order":"ab","transitions":{"^^":{"a":1,"a":1.5}}})", false},
        {"white space after", std::string(R"({"order":"ab","transitions":{}})") + "\n ", true},
        {"bytes after a NUL", std::string(R"({"order":"ab","transitions":{}})") + '\0' + "x", false},
        {"a NUL after", std::string(R"({"order":"ab","transitions":{}})") + '\0', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LetterModel::fromJSON("xx", c.json).has_value(), c.loads);
    }
    // An empty key is skipped, a longer one stands for its first character,
    // and a decomposed letter is taken in NFC.
    auto model =
        LetterModel::fromJSON("xx", R"({"order":"e\u0301a","transitions":{"^^":{"":4,"bc":2,"e\u0301":1}}})");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->order(), (Words{"\u00e9", "a"}));
    EXPECT_EQ(model->transitions().at("^^"), (LetterModel::Counts{{"b", 2}, {"\u00e9", 1}}));
    // The last of repeated members counts; contexts that are one in NFC add up.
    model = LetterModel::fromJSON(
        "xx",
        R"({"order":"a","transitions":{"^^":{"a":1,"b":2,"a":5},"e\u0301a":{"a":1},"\u00e9a":{"a":2}}})");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transitions(),
              (LetterModel::Transitions{{"^^", {{"a", 5}, {"b", 2}}}, {"\u00e9a", {{"a", 3}}}}));
}

TEST(LetterModelTest, Pick) {
    const LetterModel::Counts counts{{"b", 1}, {"a", 1}};
    // Seed 3's first below(2) is 0, seed 0's is 1: the letters in code-point order.
    SeededRandom zero(3);
    EXPECT_EQ(LetterModel::pick(counts, zero), "a");
    SeededRandom one(0);
    EXPECT_EQ(LetterModel::pick(counts, one), "b");
    // Entries sort by their NFC form: a decomposed é sorts after z as é does.
    SeededRandom last(0);
    EXPECT_EQ(LetterModel::pick({{"e\u0301", 1}, {"z", 1}}, last), "\u00e9");

    SeededRandom untouched(5);
    EXPECT_EQ(LetterModel::pick({}, untouched), std::nullopt);
    EXPECT_EQ(LetterModel::pick({{"a", 0}, {"b", 0}}, untouched), std::nullopt);
    EXPECT_EQ(LetterModel::pick({{"a", -4}, {"b", 0}}, untouched), std::nullopt);
    EXPECT_EQ(untouched.state, 5u);  // nothing drawn
    SeededRandom big(1);
    EXPECT_TRUE(LetterModel::pick({{"a", INT64_MAX}, {"b", INT64_MAX}}, big));  // total held at the limit
}

TEST(LetterModelTest, GoldenWords) {
    SeededRandom rng(1);
    Words words;
    for (int i = 0; i < 6; ++i) words.push_back(*fixture().word(allOpen, rng));
    EXPECT_EQ(words, (Words{"sone", "stoat", "teason", "onat", "seast", "stons"}));
    EXPECT_EQ(rng.state, 0x935172286182d788u);
}

TEST(LetterModelTest, GoldenLessons) {
    struct Case {
        const char* name;
        std::uint64_t seed;
        Letters open;
        std::optional<std::string> focus;
        std::int64_t count;
        Words expected;
        std::uint64_t state;
    };
    const Case cases[] = {
        {"no focus",
         7,
         allOpen,
         std::nullopt,
         6,
         {"nes", "oasone", "tonset", "son", "noteast", "tenat"},
         0x3fcd1e15e67972fbu},
        {"focus n, four letters",
         3,
         {"e", "t", "a", "n"},
         "n",
         9,
         {"ant", "aneata", "teat", "ant", "neat", "ant", "tenaneat", "ant", "eat"},
         0xaa66d2c7ddf743f3u},
        {"focus o",
         5,
         allOpen,
         "o",
         12,
         {"noteast", "notes", "tone", "oat", "noteat", "nes", "aeons", "stone", "tes", "ones", "oast",
          "tenat"},
         0xb9f456792488869au},
        // No word can hold z: after count × 30 attempts every word is kept.
        {"focus never drawn", 4, {"e", "t", "a"}, "z", 4, {"eat", "tea", "eat", "tea"}, 0x5c858e7f414d5bb2u},
        // The start context offers no open letter: nothing is drawn at all.
        {"nothing open", 2, {"x"}, std::nullopt, 3, {}, 2},
        {"count 0", 2, allOpen, std::nullopt, 0, {}, 2},
        {"negative count", 2, allOpen, "e", -3, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom rng(c.seed);
        EXPECT_EQ(fixture().lesson(c.open, c.focus, c.count, rng), c.expected);
        EXPECT_EQ(rng.state, c.state);
    }
}

TEST(LetterModelTest, WordRules) {
    SeededRandom rng(99);
    for (int i = 0; i < 200; ++i) {
        auto word = fixture().word({"e", "t", "a", "n"}, rng);
        ASSERT_TRUE(word);
        EXPECT_GE(word->size(), 3u);
        EXPECT_LE(word->size(), 8u);
        EXPECT_EQ(word->find_first_not_of("etan"), std::string::npos) << *word;
    }
    // Every word of a lesson with a focus holds it but for each third one.
    SeededRandom lessonRng(17);
    const Words lesson = fixture().lesson(allOpen, "o", 30, lessonRng);
    ASSERT_EQ(lesson.size(), 30u);
    for (std::size_t i = 0; i < lesson.size(); ++i) {
        if (i % 3 != 2) {
            EXPECT_NE(lesson[i].find('o'), std::string::npos) << i << " " << lesson[i];
        }
    }
    // A context without an entry ends the try; a model without "$" never finishes a word.
    LetterModel endless("xx", {"a"}, {{"^^", {{"a", 1}}}, {"^a", {{"a", 1}}}, {"aa", {{"a", 1}}}});
    SeededRandom endlessRng(1);
    EXPECT_EQ(endless.word({"a"}, endlessRng), std::nullopt);
}

/// A file system that counts the files looked for.
class CountingFileSystem : public FileSystem {
public:
    bool exists(const std::filesystem::path& path) const override {
        ++lookups;
        return FileSystem::exists(path);
    }
    mutable std::atomic<int> lookups{0};
};

TEST(LetterModelCacheTest, LoadsOnceAndRemembersAbsence) {
    test::TempFolder folder;
    test::writeFile(folder / "Practice/xx.json", fixtureText());
    test::writeFile(folder / "Practice/bad.json", "{");
    test::writeSparseFile(folder / "Practice/huge.json", fixtureText());  // never read whole
    CountingFileSystem files;
    LetterModelCache cache(ResourceBundle(folder.path(), files));

    auto first = cache.load("xx");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, fixture());
    EXPECT_EQ(cache.load("xx").get(), first.get());  // a hit shares the one model
    EXPECT_EQ(files.lookups, 1);

    for (const char* code : {"zz", "bad", "huge"}) {
        SCOPED_TRACE(code);
        const int before = files.lookups;
        EXPECT_FALSE(cache.load(code));
        EXPECT_FALSE(cache.load(code));
        EXPECT_EQ(files.lookups, before + 1);  // looked for once
    }
    // Codes that are not plain lower-case codes never form a path.
    for (const char* code : {"", "../xx", "Practice/xx", "XX", "x x", "en-US", "toolongcode", "."}) {
        SCOPED_TRACE(code);
        const int before = files.lookups;
        EXPECT_FALSE(cache.load(code));
        EXPECT_EQ(files.lookups, before);
    }
    EXPECT_FALSE(cache.load(std::string_view("xx\0", 3)));
    EXPECT_TRUE(cache.available().empty());  // none of the five languages in this bundle
}

TEST(LetterModelCacheTest, ThreadsShareTheCache) {
    test::TempFolder folder;
    test::writeFile(folder / "Practice/xx.json", fixtureText());
    LetterModelCache cache{ResourceBundle(folder.path())};
    std::vector<std::thread> threads;
    std::atomic<int> loaded{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k) {
                if (auto model = cache.load("xx"); model && *model == fixture()) ++loaded;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(loaded, 400);
}

}  // namespace
}  // namespace quorl
