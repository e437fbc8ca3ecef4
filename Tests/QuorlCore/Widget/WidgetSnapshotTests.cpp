#include "QuorlCore/Widget/WidgetSnapshot.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/FakeEnvironment.hpp"
#include "Support/Golden.hpp"
#include "Support/SnapshotFixtures.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

WidgetSnapshot minimalSnapshot() {
    WidgetSnapshot snapshot;
    snapshot.day = "2026-09-20";
    snapshot.language = "en";
    return snapshot;
}

TEST(WidgetSnapshotEncoding, FullSnapshotMatchesGoldenFile) {
    const std::string data = test::fullSnapshot().data();
    test::expectGolden(data, "QuorlCore/Widget/Golden/widget.json");
    EXPECT_NE(data.back(), '\n');
    EXPECT_NE(data.find("Keyboard / ANSI"), std::string::npos) << "slashes are written unescaped";
}

TEST(WidgetSnapshotEncoding, AbsentOptionalsAreLeftOut) {
    EXPECT_EQ(minimalSnapshot().data(),
              R"({"byHour":[],"day":"2026-09-20","heat":[],"language":"en","today":0,"week":[]})");
    WidgetSnapshot::HeatKey key{1, 2, 1.5, 1, 0, std::nullopt, std::nullopt, std::nullopt, 4};
    EXPECT_EQ(json::write(key.toJSON()), R"({"h":1,"r":0,"step":4,"w":1.5,"x":1,"y":2})");
}

TEST(WidgetSnapshotEncoding, NonFiniteNumberGivesNoBytes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto change : {+[](WidgetSnapshot&s, double v) { s.heat[0].x = v; },
                        +[](WidgetSnapshot&s, double v) { s.heat[1].rx = v; },
                        +[](WidgetSnapshot&s, double v) { s.heat[1].second->h = v; },
                        +[](WidgetSnapshot&s, double v) { s.bounds->w = v; }}) {
        for (double value : {nan, inf, -inf}) {
            WidgetSnapshot snapshot = test::fullSnapshot();
            change(snapshot, value);
            EXPECT_EQ(snapshot.data(), "");
        }
    }
}

TEST(WidgetSnapshotDecoding, RoundTripsEveryField) {
    for (const WidgetSnapshot& snapshot : {test::fullSnapshot(), minimalSnapshot()}) {
        auto decoded = WidgetSnapshot::decode(snapshot.data());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, snapshot);
        EXPECT_EQ(decoded->data(), snapshot.data());
    }
}

TEST(WidgetSnapshotDecoding, AcceptsAnyKeyOrderNullOptionalsEscapedSlashesAndExtraKeys) {
    auto decoded = WidgetSnapshot::decode(
        R"({"week":[{"today":true,"label":"Mon","keystrokes":3,"x":1}],"today":3,"mapColor":null,
            "language":"en","heat":[{"y":0,"x":0,"w":1,"step":1,"second":null,"ry":null,"rx":null,"r":0,"h":1}],
            "day":"2026-09-20","comparison":null,"byHour":[1,2.0],"bounds":null,"boardName":"A\/B","extra":{}})");
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->comparison);
    EXPECT_FALSE(decoded->mapColor);
    EXPECT_FALSE(decoded->bounds);
    EXPECT_FALSE(decoded->heat[0].second);
    EXPECT_EQ(decoded->boardName, "A/B");
    EXPECT_EQ(decoded->byHour, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(decoded->week, (std::vector<WidgetSnapshot::DayBar>{{"Mon", 3, true}}));
}

TEST(WidgetSnapshotDecoding, RefusesEveryDeviation) {
    const std::string good = test::fullSnapshot().data();
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{"},
        {"empty", ""},
        {"an array", "[" + good + "]"},
        {"missing week", replaced(R"(,"week":[{"keystrokes":800,"label":"сб","today":false},)"
                                  R"({"keystrokes":1234,"label":"Sun","today":true}])",
                                  "")},
        {"missing language", replaced(R"("language":"uk",)", "")},
        {"null day", replaced(R"("day":"2026-09-20")", R"("day":null)")},
        {"pink", replaced(R"("teal")", R"("pink")")},
        {"colour case", replaced(R"("teal")", R"("Teal")")},
        {"today as text", replaced(R"("today":1234)", R"("today":"1234")")},
        {"today fraction", replaced(R"("today":1234)", R"("today":1234.5)")},
        {"today beyond 64 bits", replaced(R"("today":1234)", R"("today":9223372036854775808)")},
        {"bar today as number", replaced(R"("today":true)", R"("today":1)")},
        {"hour as text", replaced(R"("byHour":[0)", R"("byHour":["0")")},
        {"rect without h", replaced(R"({"h":6.25,)", "{")},
        {"heat key without step", replaced(R"("step":5,)", "")},
        {"week element not an object", replaced(R"("week":[)", R"("week":[1,)")},
        {"heat not an array", replaced(R"("heat":[)", R"("heat":"x","heatList":[)")},
        {"comparison as bool", replaced(R"("comparison":-12)", R"("comparison":false)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WidgetSnapshot::decode(c.text));
    }
}

TEST(WidgetSnapshotLocation, GroupContainerElseApplicationSupport) {
    test::TempFolder home;
    const auto environment = test::FakeEnvironment::withHome(home.path());
    const auto fallback = home / "Library/Application Support/Dorvane/widget.json";
    EXPECT_EQ(WidgetSnapshot::url(std::nullopt, environment), fallback);
    EXPECT_EQ(WidgetSnapshot::url("group.quorl", environment), fallback) << "no container yet";
    std::filesystem::create_directories(home / "Library/Group Containers/group.quorl");
    EXPECT_EQ(WidgetSnapshot::url("group.quorl", environment),
              home / "Library/Group Containers/group.quorl/widget.json");
    for (const char* unsafe : {"", ".", "..", "a/b"}) {
        SCOPED_TRACE(unsafe);
        EXPECT_EQ(WidgetSnapshot::url(std::string(unsafe), environment), fallback);
    }
    EXPECT_FALSE(WidgetSnapshot::url(std::nullopt, test::FakeEnvironment{}));
}

TEST(WidgetSnapshotWriting, CreatesTheFolderAndReplacesTheFileWhole) {
    test::TempFolder home;
    const auto location = home / "Library/Application Support/Dorvane/widget.json";
    WidgetSnapshot::write(minimalSnapshot().data(), location);
    EXPECT_EQ(test::readFile(location), minimalSnapshot().data());
    const std::string full = test::fullSnapshot().data();
    WidgetSnapshot::write(full, location);
    EXPECT_EQ(test::readFile(location), full);
    EXPECT_EQ(test::entryNames(location.parent_path()), (std::set<std::string>{"widget.json"}));
}

TEST(WidgetSnapshotWriting, EmptyDataIsRefusedAndTheLastFileKept) {
    test::TempFolder home;
    const auto location = home / "widget.json";
    WidgetSnapshot::write(minimalSnapshot().data(), location);
    WidgetSnapshot broken = minimalSnapshot();
    broken.bounds = Board::Rect{std::nan(""), 0, 1, 1};
    EXPECT_THROW(WidgetSnapshot::write(broken.data(), location), WidgetSnapshot::EmptyData);
    EXPECT_EQ(test::readFile(location), minimalSnapshot().data());
}

// The widget reads at most `maximumFileBytes`: a longer file is refused
// before anything is written, and the last one stays for the widget to show.
TEST(WidgetSnapshotWriting, DataPastWhatTheWidgetReadsIsRefusedAndTheLastFileKept) {
    WidgetSnapshot crowded = minimalSnapshot();
    crowded.week.assign(20000, WidgetSnapshot::DayBar{"Mon", 123456, false});
    struct Case {
        std::string name;
        std::string data;
        bool written;
    };
    const Case cases[] = {
        {"at the bound", std::string(WidgetSnapshot::maximumFileBytes, ' '), true},
        {"one byte past the bound", std::string(WidgetSnapshot::maximumFileBytes + 1, ' '), false},
        {"20,000 week bars", crowded.data(), false},
    };
    EXPECT_EQ(WidgetSnapshot::maximumFileBytes, std::size_t{512} * 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder home;
        const auto location = home / "Dorvane/widget.json";
        WidgetSnapshot::write(minimalSnapshot().data(), location);
        if (c.written) {
            WidgetSnapshot::write(c.data, location);
            EXPECT_EQ(test::readFile(location), c.data);
            continue;
        }
        try {
            WidgetSnapshot::write(c.data, location);
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
            EXPECT_EQ(error.path1(), location);
        }
        EXPECT_EQ(test::readFile(location), minimalSnapshot().data());
        EXPECT_EQ(test::entryNames(location.parent_path()), (std::set<std::string>{"widget.json"}));
        // Nothing is created either.
        EXPECT_THROW(WidgetSnapshot::write(c.data, home / "elsewhere/widget.json"), FileError);
        EXPECT_FALSE(std::filesystem::exists(home / "elsewhere"));
    }
}

TEST(WidgetSnapshotWriting, FileErrorsReachTheCaller) {
    test::TempFolder home;
    test::writeFile(home / "Dorvane", "a file where the folder belongs");
    EXPECT_THROW(WidgetSnapshot::write("{}", home / "Dorvane/widget.json"), FileError);
}

}  // namespace
}  // namespace quorl
