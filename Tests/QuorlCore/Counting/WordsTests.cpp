#include "QuorlCore/Counting/Words.hpp"

#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace quorl {
namespace {

namespace fs = std::filesystem;

// A resource bundle in a fresh temporary folder, with word tables written by the test.
class WordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "Words");
        write("en", R"({"_note": "for translators", "greeting": "Hello", "only.en": "English only",
                        "files.one": "{n} file", "files.other": "{n} files", "count": 3})");
    }

    void write(const std::string& code, const std::string& text) {
        writeFile(root_ / "Words" / (code + ".json"), text);
    }
    static void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    ResourceBundle bundle() const { return ResourceBundle(root_.path()); }

    test::TempFolder root_;
};

TEST_F(WordsTest, LoadsALanguageWithEnglishBehindIt) {
    write("uk", R"({"greeting": "Привіт", "nested": {"a": "b"}, "list": ["x"], "flag": true, "none": null})");
    Words words = Words::load("uk", bundle());
    EXPECT_EQ(words.locale, "uk");
    EXPECT_EQ(words.own, (Words::Table{{"greeting", "Привіт"}}));
    EXPECT_EQ(words["greeting"], "Привіт");
    EXPECT_EQ(words["only.en"], "English only");
    EXPECT_EQ(words["missing.key"], "missing.key");
    EXPECT_TRUE(words.has("only.en"));
    EXPECT_FALSE(words.has("count"));
    EXPECT_FALSE(words.has("_note"));
}

TEST_F(WordsTest, EnglishAndCodesWithoutATableGiveEnglishAlone) {
    write("xx", "[1, 2]");
    write("yy", "{not json");
    for (const char* code : {"en", "fr", "xx", "yy", "EN"}) {
        SCOPED_TRACE(code);
        Words words = Words::load(code, bundle());
        EXPECT_EQ(words.locale, "en");
        EXPECT_EQ(words["greeting"], "Hello");
        EXPECT_TRUE(words.fallback.empty());
    }
    EXPECT_EQ(Words::load("en", bundle()).ownKeys(),
              (std::vector<std::string>{"files.one", "files.other", "greeting", "only.en"}));
}

TEST_F(WordsTest, ATableOfNotesOnlyLoadsEmpty) {
    write("de", R"({"_about": "nothing yet"})");
    Words words = Words::load("de", bundle());
    EXPECT_EQ(words.locale, "de");
    EXPECT_TRUE(words.own.empty());
    EXPECT_EQ(words["greeting"], "Hello");
}

TEST_F(WordsTest, ATableFarLargerThanAnyIsUnreadable) {
    // A table of words is some kilobytes: one past the bound, even well-formed, is not read.
    write("de", R"({"greeting": "Hallo", "padding": ")" + std::string(Words::maximumTableBytes, 'x') + "\"}");
    write("es", R"({"greeting": "Hola"})");
    test::writeSparseFile(root_ / "Words" / "uk.json", R"({"greeting": "Привіт"})");  // never read whole
    for (const char* code : {"de", "uk"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Words::readTable(code, bundle()));
        const Words words = Words::load(code, bundle());
        EXPECT_EQ(words.locale, "en");
        EXPECT_EQ(words["greeting"], "Hello");
    }
    EXPECT_EQ(Words::load("es", bundle())["greeting"], "Hola");
}

TEST_F(WordsTest, NoEnglishTableMeansEmptyEnglish) {
    fs::remove(root_ / "Words" / "en.json");
    write("de", R"({"greeting": "Hallo"})");
    EXPECT_EQ(Words::load("de", bundle()).fallback, Words::Table{});
    EXPECT_EQ(Words::load("fr", bundle()), (Words{"en", {}, {}}));
}

TEST_F(WordsTest, ACodeNeverReachesOutsideTheWordsFolder) {
    writeFile(root_ / "secret.json", R"({"greeting": "outside"})");
    fs::create_directories(root_ / "Words" / "sub");
    writeFile(root_ / "Words" / "sub" / "x.json", R"({"greeting": "nested"})");
    const std::string codes[] = {"../secret",
                                 "..",
                                 ".",
                                 "/",
                                 "",
                                 "sub/x",
                                 std::string("de\0/../../secret", 16),
                                 (root_ / "secret").string()};
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Words::readTable(code, bundle()).has_value());
        Words words = Words::load(code, bundle());
        EXPECT_EQ(words.locale, "en");
        EXPECT_EQ(words["greeting"], "Hello");
    }
}

TEST_F(WordsTest, ResolvesTheLanguageToLoad) {
    write("uk", R"({"greeting": "Привіт"})");
    write("de", R"({"greeting": "Hallo"})");
    write("ru", R"({"greeting": "Привет"})");
    write("fr", R"({"greeting": "Bonjour"})");  // present, but not a supported language
    EXPECT_EQ(Words::available(bundle()), (std::vector<std::string>{"en", "uk", "de", "ru"}));
    struct Case {
        const char* choice;
        std::vector<std::string> preferred;
        const char* expected;
    };
    const Case cases[] = {
        {"system", {"uk-UA", "en-US"}, "uk"},
        {"system", {"pt-BR", "DE_de"}, "de"},
        {"system", {}, "en"},
        {"ru", {"de-DE"}, "ru"},
        {"RU", {"de-DE"}, "de"},
        {"es", {"fr-FR"}, "en"},  // no Spanish table here, French is not offered
        {"fr", {"pt"}, "en"},
        {"system", {"UK"}, "uk"},
        {"system", {"-uk", "_de", ""}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(Words::resolve(c.choice, c.preferred, bundle()), c.expected);
    }
}

TEST(WordsPlaceholdersTest, FillsInOnePassLeftToRight) {
    const Words words{"en",
                      {{"board", "{board} with {layout}"},
                       {"vs", "{sign}{n}% vs. usual"},
                       {"twice", "{n} and {n}"},
                       {"braces", "{{n}} {n {x} {n"}},
                      {}};
    struct Case {
        const char* key;
        Words::Table values;
        const char* expected;
    };
    const Case cases[] = {
        {"vs", {{"sign", "+"}, {"n", "12"}}, "+12% vs. usual"},
        {"vs", {{"sign", ""}, {"n", "-7"}}, "-7% vs. usual"},
        {"vs", {{"n", "5"}}, "{sign}5% vs. usual"},
        {"vs", {}, "{sign}{n}% vs. usual"},
        {"twice", {{"n", "1"}, {"unused", "x"}}, "1 and 1"},
        // A value is inserted as it is: a name that itself looks like a placeholder stays.
        {"board", {{"board", "Split {layout}"}, {"layout", "QWERTY"}}, "Split {layout} with QWERTY"},
        {"board", {{"board", "{x}"}, {"layout", "{board}"}}, "{x} with {board}"},
        {"braces", {{"n", "7"}}, "{7} {n {x} {n"},
        {"missing", {{"n", "7"}}, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(words(c.key, c.values), c.expected);
    }
}

TEST(WordsPluralTest, FormsByLanguage) {
    struct Case {
        const char* locale;
        std::int64_t n;
        const char* form;
    };
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"ru", 1, "one"},
        {"ru", 21, "one"},
        {"ru", 101, "one"},
        {"ru", 2, "few"},
        {"ru", 3, "few"},
        {"ru", 4, "few"},
        {"ru", 22, "few"},
        {"ru", 104, "few"},
        {"ru", 0, "many"},
        {"ru", 5, "many"},
        {"ru", 11, "many"},
        {"ru", 12, "many"},
        {"ru", 14, "many"},
        {"ru", 111, "many"},
        {"ru", 112, "many"},
        {"ru", -1, "one"},
        {"ru", -2, "few"},
        {"uk", 1, "one"},
        {"uk", 13, "many"},
        {"uk", 23, "few"},
        {"uk", smallest, "many"},  // |n| = 9223372036854775808
        {"ru", smallest + 1, "many"},
        {"uk", largest, "many"},
        {"ru", -21, "one"},
        {"de", 1, "one"},
        {"de", 0, "other"},
        {"de", -1, "other"},
        {"de", 2, "other"},
        {"en", 21, "other"},
        {"es", smallest, "other"},
        {"UK", 2, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.n));
        EXPECT_EQ(Words::pluralForm(c.n, c.locale), c.form);
    }
}

TEST(WordsPluralTest, LooksUpTheFormAndFillsTheNumber) {
    const Words ukrainian{
        "uk",
        {{"files.one", "{n} файл"}, {"files.few", "{n} файли"}, {"files.many", "{n} файлів"}},
        {{"files.one", "{n} file"}, {"files.other", "{n} files"}, {"days.other", "{n} days"}}};
    const Words english{"en", {{"files.one", "{n} file"}, {"files.other", "{n} files in {where}"}}, {}};
    struct Case {
        const Words* words;
        const char* key;
        std::int64_t n;
        Words::Table values;
        const char* expected;
    };
    const Case cases[] = {
        {&ukrainian, "files", 1, {}, "1 файл"},
        {&ukrainian, "files", 3, {}, "3 файли"},
        {&ukrainian, "files", 1234, {}, "1\u00a0234 файли"},
        {&ukrainian, "files", 25, {}, "25 файлів"},
        {&ukrainian, "days", 2, {}, "2 days"},  // no "few" anywhere: falls back to "other"
        {&ukrainian, "weeks", 2, {}, "weeks.other"},
        {&english, "files", 1, {}, "1 file"},
        {&english, "files", 12345, {{"where", "days/"}}, "12,345 files in days/"},
        {&english, "files", 2, {{"n", "two"}}, "two files in {where}"},
        {&english, "files", -1, {}, "-1 files in {where}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.n));
        EXPECT_EQ(c.words->plural(c.key, c.n, c.values), c.expected);
    }
}

}  // namespace
}  // namespace quorl
