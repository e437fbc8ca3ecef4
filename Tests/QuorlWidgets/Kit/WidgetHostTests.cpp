#include <filesystem>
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

struct HostRun {
    int status;
    std::string out, errors;
};

HostRun run(std::vector<std::string> arguments) {
    std::ostringstream out, errors;
    const int status = WidgetBundle::run(widgets(), arguments, EnvironmentValues{}, out, errors);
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

}  // namespace
}  // namespace quorl::kit
