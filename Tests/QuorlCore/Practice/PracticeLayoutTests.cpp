#include "QuorlCore/Practice/PracticeLayout.hpp"

#include <gtest/gtest.h>

#include "QuorlCore/Practice/SeededRandom.hpp"

namespace quorl {
namespace {

using Letters = std::vector<std::string>;

const Legends latin{{0, {"a", "A"}}, {1, {"s", "S"}}, {2, {"d", "D"}}, {49, {"space"}}};
const Legends german{{0, {"a", "A"}}, {1, {"s", "S"}}, {41, {"ö", "Ö"}}, {27, {"ß", "?"}}};
const Legends upper{{0, {"A"}}, {1, {"S"}}};

const PracticeLayout::LegendsOf catalog = [](std::string_view id) -> std::optional<Legends> {
    if (id == "latin") return latin;
    if (id == "qwertz") return german;
    if (id == "upper") return upper;
    return std::nullopt;
};

TEST(PracticeLayoutTest, Types) {
    EXPECT_FALSE(PracticeLayout::types({}, latin));
    EXPECT_TRUE(PracticeLayout::types({"a", "s"}, upper));
    EXPECT_TRUE(PracticeLayout::types({"A", "d"}, latin));
    EXPECT_FALSE(PracticeLayout::types({"space"}, latin));
    EXPECT_FALSE(PracticeLayout::types({"e"}, latin));
    EXPECT_TRUE(PracticeLayout::types({"o\u0308"}, german));  // a decomposed ö is ö
    EXPECT_EQ(PracticeLayout::fitting({"upper", "none", "latin", "qwertz"}, {"a", "s"}, catalog),
              (Letters{"upper", "latin", "qwertz"}));
    EXPECT_EQ(PracticeLayout::own().at("uk"), "ukrainian");
    EXPECT_EQ(PracticeLayout::own().size(), 5u);
}

TEST(PracticeLayoutTest, Pick) {
    struct Case {
        const char* name;
        const char* language;
        Letters letters;
        std::optional<std::string> chosen;
        const char* settings;
        const char* expected;
    };
    const Case cases[] = {
        {"chosen types", "de", {"a", "s"}, "upper", "latin", "upper"},
        {"chosen cannot", "de", {"a", "d"}, "upper", "latin", "latin"},
        {"empty choice", "de", {"a"}, "", "latin", "latin"},
        {"unknown choice", "de", {"a"}, "dvorak", "latin", "latin"},
        {"neither: own layout", "de", {"ö", "d"}, "upper", "upper", "qwertz"},
        {"own layout missing from the catalog", "en", {"ö"}, std::nullopt, "upper", "upper"},
        {"no own layout", "fr", {"é"}, std::nullopt, "latin", "latin"},
        {"no letters", "de", {}, "upper", "latin", "qwertz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PracticeLayout::pick(c.language, c.letters, c.chosen, c.settings, catalog), c.expected);
    }
}

TEST(PracticeLayoutTest, ChoicesText) {
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(PracticeLayout::choices(";;de=qwertz;junk;=x;es=;en=qwerty"),
              (Map{{"de", "qwertz"}, {"en", "qwerty"}}));
    EXPECT_EQ(PracticeLayout::choices("==de==x=y;de=later"), (Map{{"de", "later"}}));
    EXPECT_EQ(PracticeLayout::choices("de==x"), (Map{{"de", "=x"}}));
    EXPECT_EQ(PracticeLayout::choices(" de = x "), (Map{{" de ", " x "}}));
    EXPECT_EQ(PracticeLayout::setting(std::nullopt, "de", ";;de=qwertz;junk;=x;es=;en=qwerty"), "en=qwerty");
    EXPECT_EQ(PracticeLayout::setting("spanish", "es", ""), "es=spanish");
    EXPECT_EQ(PracticeLayout::setting("", "es", "es=spanish"), "");
    EXPECT_EQ(PracticeLayout::setting("qwerty", "en", "uk=ukrainian;de=qwertz"),
              "de=qwertz;en=qwerty;uk=ukrainian");
    EXPECT_EQ(PracticeLayout::setting("x", "de", "de==x"), "de=x");
    // What could not be read back is not recorded; the text comes back canonical.
    EXPECT_EQ(PracticeLayout::setting("a;b", "de", "en=qwerty;"), "en=qwerty");
    EXPECT_EQ(PracticeLayout::setting("x", "d=e", "en=qwerty"), "en=qwerty");
    EXPECT_EQ(PracticeLayout::setting("x", "", "en=qwerty"), "en=qwerty");
}

TEST(PracticeLayoutTest, AnyTextReadsAndWritesBackCanonically) {
    const std::string alphabet = "=;de\xd0\xb6\xff\0 x";
    SeededRandom rng(42);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const auto length = rng.inClosedRange(0, 24);
        for (std::int64_t i = 0; i < length; ++i) text += alphabet[*rng.index(alphabet.size())];
        const std::string canonical = PracticeLayout::setting(std::nullopt, "zz", text);
        ASSERT_EQ(PracticeLayout::setting(std::nullopt, "zz", canonical), canonical) << text;
        ASSERT_EQ(PracticeLayout::choices(canonical), PracticeLayout::choices(text)) << text;
    }
}

}  // namespace
}  // namespace quorl
