#include "QuorlCore/Keyboard/KeylayoutImport.hpp"

#include <gtest/gtest.h>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Chords.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "Support/Throws.hpp"

namespace quorl {
namespace {

using Kind = KeylayoutImport::Failure::Kind;

/// A keyboard-layout document with the usual two selects (no modifiers,
/// then shift), the given key-map bodies and optional actions.
std::string document(const std::string& unshifted, const std::string& shifted,
                     const std::string& actions = "", const std::string& name = "Test",
                     const std::string& declaration = "1.0") {
    return "<?xml version=\"" + declaration +
           "\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE keyboard SYSTEM \"file://localhost/System/Library/DTDs/KeyboardLayout.dtd\">\n"
           "<keyboard group=\"126\" id=\"-1234\" name=\"" +
           name +
           "\" maxout=\"1\">\n"
           "  <layouts><layout first=\"0\" last=\"17\" modifiers=\"m\" mapSet=\"s\"/></layouts>\n"
           "  <modifierMap id=\"m\" defaultIndex=\"0\">\n"
           "    <keyMapSelect mapIndex=\"0\"><modifier keys=\"\"/></keyMapSelect>\n"
           "    <keyMapSelect mapIndex=\"1\"><modifier keys=\"anyShift caps?\"/></keyMapSelect>\n"
           "  </modifierMap>\n"
           "  <keyMapSet id=\"s\">\n"
           "    <keyMap index=\"0\">" +
           unshifted +
           "</keyMap>\n"
           "    <keyMap index=\"1\">" +
           shifted +
           "</keyMap>\n"
           "  </keyMapSet>\n" +
           (actions.empty() ? "" : "  <actions>" + actions + "</actions>\n") + "</keyboard>\n";
}

Kind failureOf(const std::string& data) {
    std::optional<Kind> kind;
    test::expectThrows<KeylayoutImport::Failure>(
        [&] { (void)KeylayoutImport::layout(data); },
        [&](const KeylayoutImport::Failure& failure) { kind = failure.kind(); });
    return kind.value_or(Kind::notAKeylayout);
}

TEST(KeylayoutImport, BuildsLegendsIdNameAndNotes) {
    Layout layout = KeylayoutImport::layout(
        document(R"(<key code="0" output="a"/><key code="18" output="1"/><key code="24" output="="/>)",
                 R"(<key code="0" output="A"/><key code="18" output="1"/><key code="24" output="+"/>)"));
    EXPECT_EQ(layout.id, "own-test");
    EXPECT_EQ(layout.name, "Test");
    EXPECT_EQ(layout.base, "qwerty");
    EXPECT_EQ(layout.notes, "Imported from Test.keylayout; the keys it does not name are QWERTY's.");
    // A digit whose shift map repeats it keeps one legend.
    EXPECT_EQ(layout.legends, (Legends{{0, {"a", "A"}}, {18, {"1"}}, {24, {"=", "+"}}}));
}

TEST(KeylayoutImport, NamesAndBuiltIds) {
    struct Case {
        std::string attribute;  // the keyboard element's name attribute, or none
        std::string name;
        std::string id;
    };
    const Case cases[] = {
        {"", "My Layout", "own-my-layout"},
        {"U.S.", "U.S.", "own-u-s-"},
        {"Été / Ñandú", "Été / Ñandú", "own-été---ñandú"},
        {"../../etc", "../../etc", "own-------etc"},
        {"A\u00a0B\u200bC", "A\u00a0B\u200bC", "own-a-b-c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        Layout layout =
            KeylayoutImport::layout(document(R"(<key code="0" output="a"/>)", "", "", c.attribute));
        EXPECT_EQ(layout.name, c.name);
        EXPECT_EQ(layout.id, c.id);
        EXPECT_TRUE(Layout::isSafeID(layout.id));
    }
    Layout given = KeylayoutImport::layout(document(R"(<key code="0" output="a"/>)", ""), "chosen id");
    EXPECT_EQ(given.id, "chosen id");  // a given id is used unchanged
    EXPECT_EQ(KeylayoutImport::layout(document(R"(<key code="0" output="a"/>)", "", "", "U.S.")).notes,
              "Imported from U.S..keylayout; the keys it does not name are QWERTY's.");
}

TEST(KeylayoutImport, LongNameGivesAnIdThatCanBeSaved) {
    // The id is cut at 120 characters, and at whole characters short enough
    // in bytes that "<id>.json" fits one file name.
    const auto repeated = [](std::string_view character, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += character;
        return text;
    };
    const struct {
        std::string name;
        std::string id;
    } cases[] = {
        {std::string(300, 'x'), "own-" + std::string(116, 'x')},
        {repeated("한", 300), "own-" + repeated("한", 82)},  // 3 bytes each
        {repeated("𝔸", 300), "own-" + repeated("𝔸", 61)},    // 4 bytes each
    };
    for (const auto& c : cases) {
        Layout layout = KeylayoutImport::layout(document(R"(<key code="0" output="a"/>)", "", "", c.name));
        EXPECT_EQ(layout.name, c.name);
        EXPECT_EQ(layout.id, c.id);
        EXPECT_LE(layout.id.size() + std::string_view(".json").size(), fileNameBytes);
        EXPECT_TRUE(Layout::isSafeID(layout.id));
    }
}

TEST(KeylayoutImport, OutputsThatGiveNoLegend) {
    Layout layout = KeylayoutImport::layout(document(
        R"(<key code="0" output="a"/>)"
        R"(<key code="1" output=""/>)"
        R"(<key code="2" output="&#13;"/>)"
        R"(<key code="3" output="&#x09;"/>)"
        R"(<key code="4" output="&#x41;"/>)"
        R"(<key code="5" output="x&#x200B;"/>)"
        R"(<key code="6" action="dead"/>)"
        R"(<key code="7" action="plain"/>)"
        R"(<key code="8" action="missing"/>)"
        R"(<key code="9" output="b"/>)"
        R"(<key code="49" output=" "/>)"
        R"(<key code="50" output="&#xA0;&#x2028;"/>)"
        R"(<key code="128" output="z"/>)",
        R"(<key code="0" output="&#x0008;"/><key code="9" output=" "/><key code="49" output=" "/>)",
        R"(<action id="dead"><when state="none" next="acute"/></action>)"
        R"(<action id="plain"><when state="none" output="p"/><when state="acute" output="q"/></action>)"));
    // 5 holds a format character; the shifted output of 0 is a control
    // character; white space alone (49, 50, the shifted 9) is no legend.
    EXPECT_EQ(layout.legends, (Legends{{0, {"a"}}, {4, {"A"}}, {7, {"p"}}, {9, {"b"}}}));
    // So the space bar keeps the name the base layout gives it.
    const Catalog catalog = Catalog::bundled().adding({layout});
    const Legends resolved = catalog.legends(layout.id);
    EXPECT_EQ(Chords::name(49, resolved), "space");
    EXPECT_EQ(Chords::compact(Chords::keys({Modifiers::command, 49}, resolved)), "⌘ Space");
}

TEST(KeylayoutImport, FirstDefinitionAndFirstKeyMapSetWin) {
    std::string data = document(R"(<key code="0" output="a"/><key code="0" output="b"/>)", "");
    data.replace(data.find("</keyboard>"), 0,
                 R"(<keyMapSet id="t"><keyMap index="0"><key code="1" output="s"/></keyMap></keyMapSet>)");
    EXPECT_EQ(KeylayoutImport::layout(data).legends, (Legends{{0, {"a"}}}));
}

TEST(KeylayoutImport, ChoosesKeyMapsBySelect) {
    struct Case {
        std::string selects;
        Legends expected;
    };
    const std::string maps = R"(<keyMapSet id="s">)"
                             R"(<keyMap index="0"><key code="0" output="0"/></keyMap>)"
                             R"(<keyMap index="1"><key code="0" output="1"/></keyMap>)"
                             R"(<keyMap index="2"><key code="0" output="2"/></keyMap>)"
                             R"(<keyMap index="3"><key code="0" output="3"/></keyMap>)"
                             "</keyMapSet>";
    const Case cases[] = {
        {R"(<keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect>)"
         R"(<keyMapSelect mapIndex="1"><modifier keys="anyShift caps?"/></keyMapSelect>)",
         {{0, {"0", "1"}}}},
        // "anyShift option" needs option too: never the shifted map; the fallback is 1.
        {R"(<keyMapSelect mapIndex="2"><modifier keys="command?"/></keyMapSelect>)"
         R"(<keyMapSelect mapIndex="3"><modifier keys="anyShift option"/></keyMapSelect>)",
         {{0, {"2", "1"}}}},
        {R"(<keyMapSelect mapIndex="3"><modifier keys="caps"/><modifier keys="rightShift"/></keyMapSelect>)"
         R"(<keyMapSelect mapIndex="2"><modifier keys="shift shift"/></keyMapSelect>)",
         {{0, {"0", "2"}}}},
        // Only optional words do not make a shift map.
        {R"(<keyMapSelect mapIndex="2"><modifier keys="anyShift?"/></keyMapSelect>)", {{0, {"2", "1"}}}},
        {"", {{0, {"0", "1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selects);
        std::string data =
            "<keyboard name=\"k\"><modifierMap>" + c.selects + "</modifierMap>" + maps + "</keyboard>";
        EXPECT_EQ(KeylayoutImport::layout(data).legends, c.expected);
    }
}

TEST(KeylayoutImport, VersionOneOneWithControlReferences) {
    std::string data =
        document(R"(<key code="0" output="&#x0008;"/><key code="1" output="&#98;"/>)", "", "", "Test", "1.1");
    EXPECT_EQ(KeylayoutImport::layout(data).legends, (Legends{{1, {"b"}}}));
}

TEST(KeylayoutImport, Failures) {
    struct Case {
        std::string label;
        std::string data;
        Kind kind;
    };
    const Case cases[] = {
        {"empty", "", Kind::notAKeylayout},
        {"not xml", "hello", Kind::notAKeylayout},
        {"unclosed", "<keyboard name=\"x\"><keyMapSet>", Kind::notAKeylayout},
        {"no keyboard", "<layout/>", Kind::notAKeylayout},
        {"bad bytes", "<keyboard name=\"\xff\"/>", Kind::notAKeylayout},
        {"no key maps", "<keyboard name=\"x\"/>", Kind::noKeys},
        {"only high codes", document(R"(<key code="128" output="a"/>)", ""), Kind::noKeys},
        {"only controls", document(R"(<key code="0" output="&#x7f;"/><key code="1"/>)", ""), Kind::noKeys},
        {"bad numbers", document(R"(<key code="x" output="a"/><key code="65536" output="a"/>)", ""),
         Kind::noKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(failureOf(c.data), c.kind);
    }
    EXPECT_EQ(KeylayoutImport::Failure(Kind::noKeys), KeylayoutImport::Failure(Kind::noKeys));
    EXPECT_FALSE(KeylayoutImport::Failure(Kind::noKeys) == KeylayoutImport::Failure(Kind::notAKeylayout));
}

TEST(KeylayoutImport, RefusesEntityDeclarationsAndNeverLoadsExternals) {
    const std::string keys =
        R"(<keyMapSet><keyMap index="0"><key code="0" output="&e;"/></keyMap></keyMapSet>)";
    struct Case {
        std::string label;
        std::string data;
    };
    std::string laughs = "<!DOCTYPE keyboard [<!ENTITY l0 \"ha\">";
    for (int level = 1; level <= 30; ++level) {
        std::string previous = "&l" + std::to_string(level - 1) + ";";
        laughs += "<!ENTITY l" + std::to_string(level) + " \"" + previous + previous + previous + previous +
                  previous + previous + previous + previous + previous + previous + "\">";
    }
    laughs += "]><keyboard name=\"&l30;\">" + keys + "</keyboard>";
    const Case cases[] = {
        {"billion laughs", laughs},
        {"internal", "<!DOCTYPE keyboard [<!ENTITY e \"a\">]><keyboard name=\"x\">" + keys + "</keyboard>"},
        {"external", "<!DOCTYPE keyboard [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><keyboard name=\"x\">" +
                         keys + "</keyboard>"},
        {"parameter",
         "<!DOCTYPE keyboard [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]>"
         "<keyboard name=\"x\"/>"},
        {"unparsed",
         "<!DOCTYPE keyboard [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]>"
         "<keyboard name=\"x\"/>"},
        {"undeclared", "<keyboard name=\"x\">" + keys + "</keyboard>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(failureOf(c.data), Kind::notAKeylayout);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST(KeylayoutImport, RefusesOversizedInput) {
    std::string data = document(R"(<key code="0" output="a"/>)", "");
    data.insert(data.find("<keyboard"), std::string(KeylayoutImport::maximumBytes - data.size(), ' '));
    EXPECT_EQ(KeylayoutImport::layout(data).legends.size(), 1u);  // exactly at the limit still reads
    data.insert(data.find("<keyboard"), " ");
    EXPECT_EQ(failureOf(data), Kind::notAKeylayout);
}

TEST(KeylayoutImportXml10, Rewrites) {
    struct Case {
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {R"(<?xml version="1.1" encoding="UTF-8"?>)", R"(<?xml version="1.0" encoding="UTF-8"?>)"},
        {R"(<?xml version='1.1'?>)", R"(<?xml version='1.1'?>)"},
        {R"(<?XML version="1.1"?>)", R"(<?XML version="1.1"?>)"},
        {"a&#x0008;b&#0;c&#31;d&#127;e&#x1F;f&#x7f;g", "abcdefg"},
        {"&#9;&#10;&#13;&#x09;&#x0A;&#x0d;&#32;&#x41;&#128;",
         "&#9;&#10;&#13;&#x09;&#x0A;&#x0d;&#32;&#x41;&#128;"},
        {"&#X08;&#x;&#;&#8&#x8g;&amp;&#&#8;", "&#X08;&#x;&#;&#8&#x8g;&amp;&#"},
        {"&#00000000000000000000000008;&#x000000000000000000000008;", ""},
        // Too large for a signed 64-bit integer: left in place.
        {"&#9223372036854775808;&#x8000000000000000;&#9223372036854775807;",
         "&#9223372036854775808;&#x8000000000000000;&#9223372036854775807;"},
        {"é&#1;", "é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(KeylayoutImport::xml10(c.input), c.output);
    }
    const std::string notUTF8 = "\xff&#8;<?xml version=\"1.1\"";
    EXPECT_EQ(KeylayoutImport::xml10(notUTF8), notUTF8);
}

}  // namespace
}  // namespace quorl
