#include "QuorlWidgets/Provider.hpp"

#include <string>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/FakeEnvironment.hpp"
#include "Support/SnapshotFixtures.hpp"
#include "Support/TempFolder.hpp"

namespace quorl::widgets {
namespace {

std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleName</key><string>QuorlWidgets</string>)" +
           body + "</dict></plist>\n";
}

struct NoContext {};

// A home folder, an Info dictionary and a clock at 2026-09-20 12:00 in Kyiv.
class ProviderTest : public ::testing::Test {
protected:
    ProviderTest()
        : environment_(test::FakeEnvironment::withHome(home_.path())),
          calendar_(*Calendar::inZone("Europe/Kyiv")),
          noon_(*calendar_.instant(DateParts{2026, 9, 20, 12, 0, 0, 0, 0})),
          clock_(noon_) {}

    Provider::Services services() const {
        Provider::Services services;
        services.environment = &environment_;
        services.clock = &clock_;
        services.calendar = calendar_;
        services.infoDictionary = home_ / "Info.plist";
        return services;
    }

    void writeInfo(const std::string& body) { test::writeFile(home_ / "Info.plist", plist(body)); }

    std::filesystem::path fallback() const {
        return home_ / "Library/Application Support/Dorvane/widget.json";
    }
    std::filesystem::path container() const { return home_ / "Library/Group Containers/group.quorl"; }

    test::TempFolder home_;
    test::FakeEnvironment environment_;
    Calendar calendar_;
    Instant noon_;
    FixedClock clock_;
};

TEST_F(ProviderTest, GroupIDIsTheInfoKeysTextOnly) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"text", "<key>TovrinGroupID</key><string>group.quorl</string>", "group.quorl"},
        {"empty text", "<key>TovrinGroupID</key><string/>", ""},
        {"number", "<key>TovrinGroupID</key><integer>7</integer>", std::nullopt},
        {"array", "<key>TovrinGroupID</key><array><string>a</string></array>", std::nullopt},
        {"no key", "<key>Other</key><string>group.quorl</string>", std::nullopt},
        {"unreadable plist", "<key>TovrinGroupID</key><string>group.quorl", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeInfo(c.body);
        EXPECT_EQ(Provider::groupID(services()), c.expected);
    }
    std::filesystem::remove(home_ / "Info.plist");
    EXPECT_EQ(Provider::groupID(services()), std::nullopt);
}

TEST_F(ProviderTest, ReadsFromTheGroupContainerElseApplicationSupport) {
    test::writeFile(fallback(), test::fullSnapshot().data());
    WidgetSnapshot inContainer = test::fullSnapshot();
    inContainer.language = "de";
    std::filesystem::create_directories(container());
    test::writeFile(container() / "widget.json", inContainer.data());

    writeInfo("<key>TovrinGroupID</key><string>group.quorl</string>");
    EXPECT_EQ(Provider::read(services()), inContainer);

    for (const char* body : {"", "<key>TovrinGroupID</key><real>1.5</real>",
                             "<key>TovrinGroupID</key><string>group.missing</string>"}) {
        SCOPED_TRACE(body);
        writeInfo(body);
        EXPECT_EQ(Provider::read(services()), test::fullSnapshot());
    }
}

TEST_F(ProviderTest, KeepsOnlyAReadableSnapshotOfToday) {
    WidgetSnapshot noLanguage = test::fullSnapshot();
    std::string withoutLanguage = noLanguage.data();
    withoutLanguage.erase(withoutLanguage.find(R"("language":"uk",)"), 16);
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"yesterday", test::fullSnapshot("2026-09-19").data()},
        {"no leading zeros", test::fullSnapshot("2026-9-20").data()},
        {"no language", withoutLanguage},
        {"not JSON", "widget"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(fallback(), c.file);
        EXPECT_EQ(Provider::read(services()), std::nullopt);
    }
    test::writeFile(fallback(), test::fullSnapshot().data());
    EXPECT_EQ(Provider::read(services()), test::fullSnapshot());
}

TEST_F(ProviderTest, RefusesASnapshotFileBeyondTheBound) {
    const std::string snapshot = test::fullSnapshot().data();
    struct Case {
        const char* name;
        std::size_t size;  // the snapshot padded with white space to this size
        bool read;
    };
    const Case cases[] = {
        {"at the bound", Provider::maximumFileSize, true},
        {"one byte more", Provider::maximumFileSize + 1, false},
        {"far beyond", 16 * Provider::maximumFileSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(fallback(), snapshot + std::string(c.size - snapshot.size(), ' '));
        EXPECT_EQ(Provider::read(services()).has_value(), c.read);
    }
}

TEST_F(ProviderTest, TodayIsTheCalendarsDay) {
    test::writeFile(fallback(), test::fullSnapshot().data());
    // 23:30 on the 19th in UTC is already the 20th in Kyiv.
    clock_.set(*Calendar::utc().instant(DateParts{2026, 9, 19, 23, 30, 0, 0, 0}));
    EXPECT_EQ(Provider::read(services()), test::fullSnapshot());
    auto utc = services();
    utc.calendar = Calendar::utc();
    EXPECT_EQ(Provider::read(utc), std::nullopt);
}

TEST_F(ProviderTest, TimelineHoldsOneEntryAndReloadsFifteenMinutesLater) {
    const Provider provider(services());
    const Instant quarterPast = *calendar_.instant(DateParts{2026, 9, 20, 12, 15, 0, 0, 0});

    std::optional<Timeline> timeline;
    int calls = 0;
    provider.getTimeline(NoContext{}, [&](Timeline t) {
        ++calls;
        timeline = std::move(t);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeline, (Timeline{{Entry{noon_, std::nullopt}}, ReloadPolicy::after(quarterPast)}));

    test::writeFile(fallback(), test::fullSnapshot().data());
    EXPECT_EQ(provider.timeline(),
              (Timeline{{Entry{noon_, test::fullSnapshot()}}, ReloadPolicy::after(quarterPast)}));
}

TEST_F(ProviderTest, PlaceholderNeverReadsWhileSnapshotDoes) {
    test::writeFile(fallback(), test::fullSnapshot().data());
    const Provider provider(services());
    EXPECT_EQ(provider.placeholder(NoContext{}), (Entry{noon_, std::nullopt}));
    int calls = 0;
    provider.getSnapshot(NoContext{}, [&](const Entry& entry) {
        ++calls;
        EXPECT_EQ(entry, (Entry{noon_, test::fullSnapshot()}));
    });
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorl::widgets
