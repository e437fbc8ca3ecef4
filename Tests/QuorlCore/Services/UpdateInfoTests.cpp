#include "QuorlCore/Services/UpdateInfo.hpp"

#include <string>

#include <gtest/gtest.h>

#include "Support/KeyboardFixtures.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;
using UpdatePlan::OSVersion;

std::string entry(const std::string& version, const std::string& extra = "") {
    return R"({"version": ")" + version + R"(", "build": 1)" + extra + "}";
}

TEST(UpdateInfoFeed, PicksTheFirstEntryKeyInOrder) {
    struct Case {
        std::string feed;
        std::string version;
    };
    const Case cases[] = {
        {R"({"quorl": )" + entry("4") + R"(, "Dorvane": )" + entry("2") + "}", "2"},
        {R"({"Dorvane": )" + entry("2") + R"(, "dorvane": )" + entry("1") + "}", "1"},
        {R"({"other": )" + entry("9") + R"(, "Tovrin": )" + entry("3") + "}", "3"},
        {entry("5"), "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        EXPECT_EQ(UpdateInfo::fromSite(c.feed).version, c.version);
    }
}

TEST(UpdateInfoFeed, RefusesWhatIsNotAnEntry) {
    EXPECT_THROW(UpdateInfo::fromSite(R"({"other": {"version": "1"}})"), UpdateInfo::NotListed);
    auto read = [](const std::string& text) { return UpdateInfo::fromSite(text); };
    test::expectDecodingError(read, "nope", Kind::dataCorrupted, "");
    test::expectDecodingError(read, "[1]", Kind::dataCorrupted, "");
    test::expectDecodingError(read, R"({"Brimlet": "1.0"})", Kind::dataCorrupted, "");
    test::expectDecodingError(read, R"({"quorl": null})", Kind::dataCorrupted, "");
    test::expectDecodingError(read, R"({"quorl": []})", Kind::typeMismatch, "");
    test::expectDecodingError(read, R"({"quorl": {"build": 1}})", Kind::keyNotFound, "version");
    test::expectDecodingError(read, R"({"quorl": {"version": 1, "build": 1}})", Kind::typeMismatch,
                              "version");
    test::expectDecodingError(read, R"({"quorl": {"version": "1"}})", Kind::keyNotFound, "build");
    test::expectDecodingError(read, R"({"quorl": {"version": "1", "build": true}})", Kind::typeMismatch,
                              "build");
    for (const char* text : {R"({"Brimlet": "1.0"})", "true"}) {
        try {
            UpdateInfo::fromSite(text);
        } catch (const json::DecodingError& error) {
            EXPECT_TRUE(std::string(error.what()) == "quorl is not an object" ||
                        std::string(error.what()) == "version.json is not an object")
                << error.what();
        }
    }
}

// The version is text shown to the user and the minimum is judged by
// `runs`: numbers past 64 bits in either never fail the entry. Such a minimum
// is no system this one can match, so it is never read as 0 (which would
// offer the update everywhere) and the update is not offered.
TEST(UpdateInfoFeed, VersionTextsWithNumbersPastSixtyFourBitsRead) {
    struct Case {
        const char* version;
        std::optional<std::string> minimum;
        bool offered;
    };
    const Case cases[] = {
        {"1.9223372036854775808", std::nullopt, true},
        {"99999999999999999999.0.-99999999999999999999", "14", true},
        {"1.4", "99999999999999999999", false},
        {"1.4", "14.9223372036854775808", false},
        {"1.4", "-9223372036854775809", false},
        {"1.4", "14.2b.9223372036854775807", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.minimum.value_or("none"));
        const std::string extra = c.minimum ? R"(, "minimum_macos": ")" + *c.minimum + R"(")" : "";
        const std::string feed =
            R"({"dorvane": {"version": ")" + std::string(c.version) + R"(", "build": 412)" + extra + "}}";
        const UpdateInfo info = UpdateInfo::fromSite(feed);
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.minimumMacOS, c.minimum);
        EXPECT_EQ(UpdatePlan::offer(info, 411, {15, 0, 0}), c.offered);
    }
    // The build is what the offer compares: one past 64 bits still fails.
    test::expectDecodingError([](const std::string& text) { return UpdateInfo::fromSite(text); },
                              R"({"version": "1", "build": -9223372036854775809})", Kind::valueOutOfRange,
                              "build");
}

TEST(UpdateInfoFeed, OptionalFieldsAreLenient) {
    const auto info = UpdateInfo::fromSite(R"({"dorvane": {
        "version": "1.4", "build": 412, "published": 5, "notes": "https://example.org/notes",
        "download": "not a url", "sha256": "ab", "minimum_macos": 14, "appstore": null,
        "links": {"terms": "https://example.org/terms", "bad": 3},
        "notices": [{"id": "a", "title": "A"}, {"id": "b"}, {"id": "c", "title": "C", "after_days": "x"},
                    {"id": "d", "title": "D"}],
        "unknown": {}}})");
    EXPECT_EQ(info.build, "412");
    EXPECT_EQ(info.buildNumber(), 412);
    EXPECT_FALSE(info.published);
    EXPECT_EQ(info.notesURL(), URL::address("https://example.org/notes"));
    EXPECT_FALSE(info.downloadURL());
    EXPECT_EQ(info.sha256, "ab");
    EXPECT_FALSE(info.minimumMacOS);
    EXPECT_FALSE(info.appStore);
    EXPECT_EQ(info.links, (std::map<std::string, std::string>{{"terms", "https://example.org/terms"}}));
    ASSERT_TRUE(info.notices);
    ASSERT_EQ(info.notices->size(), 2u);
    EXPECT_EQ((*info.notices)[0].id, "a");
    EXPECT_EQ((*info.notices)[1].id, "d");

    const auto loose =
        UpdateInfo::fromSite(R"({"version": "1", "build": "412b", "links": [], "notices": {}})");
    EXPECT_EQ(loose.build, "412b");
    EXPECT_EQ(loose.buildNumber(), 0);
    EXPECT_FALSE(loose.links);
    EXPECT_FALSE(loose.notices);
}

TEST(UpdatePlanTest, RunsAndOffer) {
    struct Case {
        std::optional<std::string> minimum;
        OSVersion os;
        bool runs;
    };
    const Case cases[] = {
        {"14", {14, 0, 0}, true},
        {"14", {13, 9, 9}, false},
        {"14.2", {14, 1, 5}, false},
        {"13..1", {13, 1, 0}, true},
        {"13..1", {13, 0, 9}, false},
        {"x", {0, 0, 0}, true},
        {std::nullopt, {1, 0, 0}, true},
        {"14.2.1.9", {14, 2, 1}, true},
        {"99999999999999999999", {999, 0, 0}, false},
        // Pieces after the third are ignored, whatever their size.
        {"14.0.0.99999999999999999999", {15, 0, 0}, true},
        {"14.0.0.99999999999999999999", {14, 0, 0}, true},
        {"14.0.0.99999999999999999999", {13, 9, 9}, false},
        {"14.2.1.-99999999999999999999.9223372036854775808", {14, 2, 1}, true},
        {"14..2...1.99999999999999999999", {14, 2, 0}, false},
        {"14..2...1.99999999999999999999", {14, 2, 1}, true},
        {"14.0.99999999999999999999.1", {99, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum.value_or("none"));
        EXPECT_EQ(UpdatePlan::runs(c.minimum, c.os), c.runs);
    }
    UpdateInfo info;
    info.version = "1.4";
    info.build = "412";
    info.minimumMacOS = "14.0";
    EXPECT_TRUE(UpdatePlan::offer(info, 411, {14, 0, 0}));
    EXPECT_FALSE(UpdatePlan::offer(info, 412, {14, 0, 0}));
    EXPECT_FALSE(UpdatePlan::offer(info, 411, {13, 6, 0}));
    info.build = "soon";
    EXPECT_FALSE(UpdatePlan::offer(info, 0, {15, 0, 0}));
}

TEST(UpdatePlanTest, CanReplaceTeamIDAndChannel) {
    EXPECT_FALSE(UpdatePlan::canReplace("/Volumes/Dorvane/Dorvane.app", true));
    EXPECT_FALSE(UpdatePlan::canReplace("/private/var/folders/x/AppTranslocation/1/d/Dorvane.app", true));
    EXPECT_TRUE(UpdatePlan::canReplace("/volumes/Dorvane.app", true));
    EXPECT_FALSE(UpdatePlan::canReplace("/Applications/Dorvane.app", false));

    EXPECT_EQ(UpdatePlan::teamID("Executable=/x\nTeamIdentifier=AB12CD34EF\nTeamIdentifier=ZZ\n"),
              "AB12CD34EF");
    EXPECT_EQ(UpdatePlan::teamID("TeamIdentifier=not set\n"), std::nullopt);
    EXPECT_EQ(UpdatePlan::teamID("\n\nTeamIdentifier=\nTeamIdentifier=X"), std::nullopt);
    EXPECT_EQ(UpdatePlan::teamID("Identifier=x"), std::nullopt);

    EXPECT_EQ(Channel::fromInfoValue("AppStore"), Channel::appStore);
    EXPECT_EQ(Channel::fromInfoValue("APPSTORE"), Channel::appStore);
    EXPECT_EQ(Channel::fromInfoValue("app store"), Channel::direct);
    EXPECT_EQ(Channel::fromInfoValue(std::nullopt), Channel::direct);
    EXPECT_EQ(Channel::fromRawValue("appstore"), Channel::appStore);
    EXPECT_EQ(Channel::fromRawValue("AppStore"), std::nullopt);
    EXPECT_EQ(Channel(Channel::direct).rawValue(), "direct");
    EXPECT_EQ(UpdatePlan::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(UpdatePlanTest, SwapScriptQuotesPathsAndRefusesIdsThatNeverEnd) {
    EXPECT_EQ(UpdatePlan::swapScript(4242, "/Applications/Dor'vane.app", "/tmp/new $(x)/Dorvane.app"),
              "while kill -0 4242 2>/dev/null; do sleep 0.2; done\n"
              "rm -rf '/Applications/.Dor'\\''vane.app.old'\n"
              "if mv '/Applications/Dor'\\''vane.app' '/Applications/.Dor'\\''vane.app.old'; then\n"
              "  if mv '/tmp/new $(x)/Dorvane.app' '/Applications/Dor'\\''vane.app'; then rm -rf "
              "'/Applications/.Dor'\\''vane.app.old'; else mv '/Applications/.Dor'\\''vane.app.old' "
              "'/Applications/Dor'\\''vane.app'; fi\n"
              "fi\n"
              "open '/Applications/Dor'\\''vane.app'");
    for (std::int32_t pid : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(pid);
        EXPECT_THROW(UpdatePlan::swapScript(pid, "/Applications/Dorvane.app", "/tmp/Dorvane.app"),
                     UpdatePlan::InvalidProcessID);
    }
}

}  // namespace
}  // namespace quorl
