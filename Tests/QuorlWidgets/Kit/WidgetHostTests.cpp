#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/Widget.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"

namespace quorl::kit {
namespace {

// A provider of one fixed entry, so the host can be driven without files.
struct FixedEntry {
    int value = 0;
};
struct FixedTimeline {
    std::vector<FixedEntry> entries;
};
json::Value timelineJSON(const FixedTimeline& timeline) {
    json::Value list = json::Value::array();
    for (const auto& e : timeline.entries) list.push_back(e.value);
    return json::Value{{"entries", list}};
}
struct FixedProvider {
    template <class Context, class Completion>
    void getTimeline(const Context&, Completion&& completion) const {
        completion(FixedTimeline{{{7}}});
    }
};

std::vector<WidgetConfiguration> widgets() {
    auto content = [](const FixedEntry& entry) {
        return Text(std::to_string(entry.value))
            .containerBackground(Style::tertiaryFill, ContainerBackgroundPlacement::widget);
    };
    return {StaticConfiguration("Seven", FixedProvider{}, content)
                .configurationDisplayName("Seven")
                .description("Shows seven.")
                .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemLarge})};
}

// A widget drawn somewhere no file can say: its display list cannot be written.
std::vector<WidgetConfiguration> astray() {
    auto content = [](const FixedEntry&) {
        return Text("far").offset(std::numeric_limits<double>::infinity(), 0);
    };
    return {StaticConfiguration("Astray", FixedProvider{}, content)
                .supportedFamilies({WidgetFamily::systemSmall})};
}

struct HostRun {
    int status;
    std::string out, errors;
};

HostRun run(std::vector<std::string> arguments, std::string_view language = "en",
            const std::vector<WidgetConfiguration>& bundle = widgets()) {
    std::ostringstream out, errors;
    const int status = WidgetBundle::run(bundle, arguments, EnvironmentValues{}, out, errors, language);
    return {status, out.str(), errors.str()};
}

TEST(WidgetHost, BadArgumentsSayWhatIsWrongAndExitWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"paint"}, "unknown command \"paint\""},
        {{"timeline"}, "timeline takes one kind"},
        {{"timeline", "Nine"}, "no widget of kind \"Nine\" (kinds: Seven)"},
        {{"render", "Seven", "--output", "x.png", "--family", "systemMedium"},
         "Seven does not come in systemMedium"},
        {{"render", "Seven", "--output", "x.png", "--family", "huge"}, "--family must be one of"},
        {{"render", "Seven", "--output", "x.png", "--scheme", "sepia"},
         "--scheme must be one of light, dark"},
        {{"render", "Seven", "--output", "x.png", "--mode", "tinted"}, "--mode must be one of"},
        {{"render", "Seven", "--output", "x.png", "--scale", "0"}, "--scale must be a number above 0"},
        {{"render", "Seven", "--output", "x.gif"}, "--output must end in .png, .svg or .json"},
        {{"render", "Seven"}, "render needs --output FILE"},
        {{"render", "Seven", "--colour", "red"}, "unknown option --colour"},
        {{"render", "Seven", "--output"}, "option --output needs a value"},
        {{"gallery", "extra"}, "gallery takes no arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const HostRun result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.errors.find("QuorlWidgets: " + c.message), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find("--help"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
}

TEST(WidgetHost, HelpGalleryAndTimeline) {
    const HostRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"gallery", "timeline KIND", "render KIND", "render-all FOLDER", "--scheme",
                             "--mode", "--scale", "--output", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    const HostRun gallery = run({"gallery"});
    EXPECT_EQ(gallery.status, 0);
    EXPECT_EQ(json::parse(gallery.out),
              json::parse(R"([{"kind":"Seven","name":"Seven","description":"Shows seven.",)"
                          R"("families":["systemSmall","systemLarge"]}])"));
    const HostRun timeline = run({"timeline", "Seven", "--family", "systemLarge"});
    EXPECT_EQ(timeline.status, 0);
    EXPECT_EQ(json::parse(timeline.out), json::parse(R"({"entries":[7]})"));
}

TEST(WidgetHost, RendersOneWidgetAndTheWholeGallery) {
    test::TempFolder folder;
    for (const char* name : {"w.png", "w.svg", "w.json"}) {
        const auto path = folder.path() / name;
        const HostRun result = run({"render", "Seven", "--family", "systemLarge", "--scheme", "dark",
                                    "--scale", "1", "--output", path.string()});
        ASSERT_EQ(result.status, 0) << result.errors;
        ASSERT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_EQ(json::parse(test::readFile(folder.path() / "w.json"))["size"], json::parse("[364,382]"));
    EXPECT_NE(test::readFile(folder.path() / "w.svg").find("<svg"), std::string::npos);

    const HostRun all = run({"render-all", (folder.path() / "gallery").string(), "--scale", "1"});
    ASSERT_EQ(all.status, 0) << all.errors;
    EXPECT_NE(all.out.find("12 pictures"), std::string::npos);
    const std::string index = test::readFile(folder.path() / "gallery" / "index.html");
    EXPECT_NE(index.find("Seven-systemLarge-dark-vibrant.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "gallery" / "Seven-systemSmall-light-accented.png"));
}

TEST(WidgetHost, FailuresAreMessagesAndExitWithOneNeverAnAbort) {
    test::TempFolder folder;
    test::writeFile(folder.path() / "file", "");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"render", "Astray", "--output", (folder.path() / "astray.json").string()}, "JSON"},
        {{"render", "Astray", "--output", (folder.path() / "file" / "w.png").string()}, "file"},
        {{"render-all", (folder.path() / "file" / "gallery").string()}, "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const HostRun result = run(c.arguments, "en", astray());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors.rfind("QuorlWidgets: ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "astray.json"));
}

// The text of a gallery page that a screen reader reads: alt texts and the
// text between tags, without tags marked hidden from it. Expects no nesting
// inside a hidden element.
std::string readAloud(const std::string& html) {
    std::string spoken;
    bool hidden = false;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            if (!hidden) spoken += html[at];
            ++at;
            continue;
        }
        const std::size_t end = html.find('>', at);
        const std::string tag = html.substr(at, end - at + 1);
        if (tag.find("aria-hidden=\"true\"") != std::string::npos)
            hidden = true;
        else if (hidden && tag.rfind("</", 0) == 0)
            hidden = false;
        if (const auto alt = tag.find(" alt=\""); alt != std::string::npos)
            spoken += tag.substr(alt + 6, tag.find('"', alt + 6) - alt - 6) + "\n";
        at = end + 1;
    }
    return spoken;
}

TEST(WidgetHost, GalleryPageSpeaksItsLanguageAndNamesEachPictureOnce) {
    struct Case {
        std::string language;
        std::string html;     // how the page begins
        std::string caption;  // how a caption begins
    };
    const Case cases[] = {
        {"uk", "<html lang=\"uk\">", "<figcaption><span lang=\"en\">light, fullColor</span>"},
        {"en", "<html lang=\"en\">", "<figcaption><span>light, fullColor</span>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::TempFolder folder;
        ASSERT_EQ(run({"render-all", folder.path().string(), "--scale", "1"}, c.language).status, 0);
        const std::string index = test::readFile(folder.path() / "index.html");
        EXPECT_NE(index.find(c.html), std::string::npos) << index;
        EXPECT_NE(index.find(c.caption), std::string::npos) << index;
        EXPECT_NE(index.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
                  std::string::npos);
        // Twelve pictures of a widget that says "7": each is read once, by its alt text.
        const std::string spoken = readAloud(index);
        EXPECT_EQ(std::count(spoken.begin(), spoken.end(), '7'), 12) << spoken;
        EXPECT_NE(index.find("alt=\"7"), std::string::npos);
    }
}

// The declarations of `selector`'s rule in the page's style sheet, or none.
std::optional<std::string> cssRule(const std::string& html, const std::string& selector) {
    const std::size_t open = html.find("<style>"), close = html.find("</style>");
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    const std::string sheet = html.substr(open + 7, close - open - 7);
    for (std::size_t at = 0; at < sheet.size();) {
        const std::size_t brace = sheet.find('{', at), end = sheet.find('}', brace);
        if (brace == std::string::npos || end == std::string::npos) break;
        if (sheet.substr(at, brace - at) == selector) return sheet.substr(brace + 1, end - brace - 1);
        at = end + 1;
    }
    return std::nullopt;
}

TEST(WidgetHost, GalleryPicturesKeepTheirSizeWhereThereIsRoomAndScaleDownToANarrowPage) {
    test::TempFolder folder;
    ASSERT_EQ(run({"render-all", folder.path().string(), "--scale", "1"}).status, 0);
    const std::string index = test::readFile(folder.path() / "index.html");
    // Each picture gives its own size, so its proportions hold as it scales.
    EXPECT_NE(index.find("width=\"364\" height=\"382\""), std::string::npos);
    struct Case {
        std::string selector;
        std::vector<std::string> declarations;
    };
    const Case cases[] = {
        {"img", {"max-width:100%", "height:auto"}},
        {"figure", {"max-width:calc(100% - 16px)", "margin:8px"}},
        {"figcaption", {"overflow-wrap:anywhere"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        const auto rule = cssRule(index, c.selector);
        ASSERT_TRUE(rule) << index;
        for (const auto& declaration : c.declarations)
            EXPECT_NE(rule->find(declaration), std::string::npos) << *rule;
    }
    // Nothing holds the page wider than a narrow screen.
    EXPECT_EQ(index.find("min-width"), std::string::npos);
    EXPECT_EQ(index.find(";width:"), std::string::npos);
    EXPECT_EQ(index.find("{width:"), std::string::npos);
}

}  // namespace
}  // namespace quorl::kit
