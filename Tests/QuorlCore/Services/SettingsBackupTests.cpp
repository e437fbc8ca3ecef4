#include "QuorlCore/Services/SettingsBackup.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSettings.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {

void PrintTo(const SettingsBackup::Problem& problem, std::ostream* out) {
    *out << problem.what() << " [" << problem.layoutID() << "]";
}

namespace {

using Problem = SettingsBackup::Problem;
const Day madeOn{2026, 3, 5};

Layout ownLayout(std::string id) {
    Layout layout;
    layout.id = std::move(id);
    layout.name = "Mine";
    layout.base = "qwerty";
    layout.legends = {{0, {"a", "A"}}, {12, {"q"}}};
    return layout;
}

FolderConfig folderConfig() {
    FolderConfig config;
    config.format = FileFormat::markdown;
    config.board = "mac-laptop-ansi";
    config.layout = "own-colemak";
    config.labels = {{"mac-laptop-ansi", {{"k12", "Q/"}}}};
    config.namedKeys = true;
    config.learned = {
        {"mac-laptop-ansi@own-colemak", {{";", LearnedKey{"k41", false}}, {":", {"k41", true}}}}};
    return config;
}

/// A valid backup file, with `member` replaced by `replacement` (or removed when it is empty).
std::string backupText(const std::string& member = {}, const std::string& replacement = {}) {
    json::Value document = json::parse(R"({
        "kind": "dorvane.backup", "version": 1, "made": "2026-03-05", "board": "b", "layout": "l",
        "labels": {"b": {"k1": "x"}}, "named_keys": false, "learned": {"b@l": {";": {"key": "k41", "shift": true}}},
        "layouts": [{"id": "own", "name": "Own", "legends": {"0": ["a"]}}],
        "settings": {"practice.length": 45, "ai.enabled": false, "practice.textSize": 0.5, "language": "uk"}})");
    if (!member.empty()) {
        if (replacement.empty()) {
            document.erase(member);
        } else {
            document[member] = json::parse(replacement);
        }
    }
    return json::write(document, {.doublesKeepAFraction = true});
}

std::string withABadLayout(const std::string& text) {
    json::Value document = json::parse(text);
    document["layouts"][0]["id"] = ".own";
    return json::write(document);
}

std::string newer(const std::string& text) {
    json::Value document = json::parse(text);
    document["version"] = 2;
    return json::write(document);
}

Problem problemOf(const std::string& bytes) {
    std::optional<Problem> problem;
    test::expectThrows<Problem>([&] { SettingsBackup::read(bytes); },
                                [&](const Problem& thrown) { problem = thrown; });
    return problem.value_or(Problem::newer(-1));
}

TEST(SettingsBackupTest, CarriesThirtySevenKeysAndTheOpenedLetters) {
    const auto& keys = SettingsBackup::keys();
    EXPECT_EQ(keys.size(), 37u);
    for (const char* key : {"dock.hidden", "ai.localURL", "practice.remind.count", "practice.showBoard",
                            "leftOut.rows", "fingers.excluded", "panel.chartByDay"}) {
        EXPECT_TRUE(keys.contains(key)) << key;
    }
    EXPECT_FALSE(keys.contains("rename.carried"));
    EXPECT_FALSE(keys.contains("notices.daysUsed"));

    MemorySettings store;
    store.set("practice.opened.en", std::int64_t{6});
    store.set("notices.daysUsed", std::int64_t{3});
    const auto carried = SettingsBackup::keys(store, {"practice.opened.uk.jcuken", "other"});
    EXPECT_EQ(carried.size(), 39u);
    EXPECT_TRUE(carried.contains("practice.opened.en"));
    EXPECT_TRUE(carried.contains("practice.opened.uk.jcuken"));
    EXPECT_FALSE(carried.contains("other"));
}

TEST(SettingsBackupTest, GathersTheFolderLayoutsAndTypedSettings) {
    MemorySettings store;
    store.set("practice.length", std::int64_t{45});
    store.set("practice.opened.en", std::int64_t{6});
    store.set("notices.daysUsed", std::int64_t{3});  // not carried
    const SettingsBackup backup =
        SettingsBackup::make(folderConfig(), {ownLayout("own-colemak")}, store, madeOn);
    EXPECT_EQ(backup.kind, "dorvane.backup");
    EXPECT_EQ(backup.version, 1);
    EXPECT_EQ(backup.made, "2026-03-05");
    EXPECT_EQ(backup.board, "mac-laptop-ansi");
    EXPECT_EQ(backup.layout, "own-colemak");
    EXPECT_EQ(backup.labels, folderConfig().labels);
    EXPECT_TRUE(backup.namedKeys);
    EXPECT_EQ(backup.learned, folderConfig().learned);
    EXPECT_EQ(backup.layouts, std::vector<Layout>{ownLayout("own-colemak")});
    EXPECT_EQ(backup.settings,
              (std::map<std::string, SettingsBackup::Setting>{{"practice.length", std::int64_t{45}},
                                                              {"practice.opened.en", std::int64_t{6}}}));
}

TEST(SettingsBackupTest, GatheringKeepsTypesAndSkipsOtherObjects) {
    test::TempFolder folder;
    test::writeFile(folder / "app.json", R"({"practice.textSize": 0.5, "practice.showBoard": true,
        "practice.remind.count": 3, "practice.language": "uk", "practice.board": [1, 2],
        "practice.layouts": {"date": "2026-03-05T10:00:00Z"}, "panel.dayView": null})");
    const FileSettings store = FileSettings::open(folder.path(), "app");
    const SettingsBackup backup = SettingsBackup::make(FolderConfig(), {}, store, madeOn);
    EXPECT_EQ(backup.settings,
              (std::map<std::string, SettingsBackup::Setting>{{"practice.textSize", 0.5},
                                                              {"practice.showBoard", true},
                                                              {"practice.remind.count", std::int64_t{3}},
                                                              {"practice.language", std::string("uk")}}));
}

TEST(SettingsBackupTest, TheFileIsPrettySortedAndEndsWithOneLineFeed) {
    SettingsBackup backup = SettingsBackup::make(folderConfig(), {}, MemorySettings(), madeOn);
    backup.settings = {{"practice.textSize", 2.0}, {"ai.localURL", std::string("http://127.0.0.1/v1")}};
    backup.learned.clear();
    backup.labels.clear();
    EXPECT_EQ(backup.data(), R"({
  "board" : "mac-laptop-ansi",
  "kind" : "dorvane.backup",
  "labels" : {},
  "layout" : "own-colemak",
  "layouts" : [],
  "learned" : {},
  "made" : "2026-03-05",
  "named_keys" : true,
  "settings" : {
    "ai.localURL" : "http://127.0.0.1/v1",
    "practice.textSize" : 2.0
  },
  "version" : 1
}
)");
}

TEST(SettingsBackupTest, WritingThenReadingGivesTheSameBackupWithItsTypes) {
    MemorySettings store;
    store.set("practice.textSize", 2.0);  // whole, still a double
    store.set("practice.boardWidth", 0.75);
    store.set("practice.length", std::int64_t{45});
    store.set("practice.sound", false);
    store.set("leftOut.keys", std::string("12,13"));
    store.set("practice.opened.ru", std::int64_t{-3});
    const SettingsBackup backup = SettingsBackup::make(
        folderConfig(), {ownLayout("own-colemak"), ownLayout("нова.розкладка_2")}, store, madeOn);
    const std::string bytes = backup.data();
    const SettingsBackup again = SettingsBackup::read(bytes);
    EXPECT_EQ(again, backup);
    EXPECT_EQ(again.data(), bytes);
}

TEST(SettingsBackupTest, AValueJSONCannotHoldIsAWriteError) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SettingsBackup backup;
        backup.settings = {{"practice.textSize", bad}};
        EXPECT_THROW((void)backup.data(), json::WriteError);
    }
}

TEST(SettingsBackupTest, ALayoutReadingWouldRefuseIsNeverWritten) {
    std::string hangul;
    for (int i = 0; i < 84; ++i) hangul += "\ud55c";
    for (const std::string& id : {std::string(".own"), std::string(121, 'a'), hangul}) {
        SCOPED_TRACE(id);
        SettingsBackup backup;
        backup.layouts = {ownLayout("fine"), ownLayout(id)};
        test::expectThrows<Problem>(
            [&] { (void)backup.data(); },
            [&](const Problem& problem) { EXPECT_EQ(problem, Problem::badLayout(id)); });
    }
}

TEST(SettingsBackupTest, ReadingRefusesWhatIsNoBackup) {
    struct Case {
        const char* why;
        std::string bytes;
        Problem problem;
    };
    const std::string longID(121, 'a');
    const Case cases[] = {
        {"not JSON", "{", Problem::notABackup()},
        {"not an object", "[]", Problem::notABackup()},
        {"another kind", backupText("kind", R"("dorvane.settings")"), Problem::notABackup()},
        {"no learned", backupText("learned"), Problem::notABackup()},
        {"learned of another shape", backupText("learned", R"({"b@l": {";": {"key": "k41"}}})"),
         Problem::notABackup()},
        {"a null member", backupText("board", "null"), Problem::notABackup()},
        {"a version with a fraction", backupText("version", "1.0"), Problem::notABackup()},
        {"a version in a string", backupText("version", R"("1")"), Problem::notABackup()},
        {"a label that is no text", backupText("labels", R"({"b": {"k1": 1}})"), Problem::notABackup()},
        {"named keys as a number", backupText("named_keys", "1"), Problem::notABackup()},
        {"a null setting", backupText("settings", R"({"language": null})"), Problem::notABackup()},
        {"a list setting", backupText("settings", R"({"language": ["uk"]})"), Problem::notABackup()},
        {"a layout that does not decode",
         backupText("layouts", R"([{"id": "own", "name": "Own", "legends": {"x": ["a"]}}])"),
         Problem::notABackup()},
        {"a settings member that is no object", backupText("settings", "[]"), Problem::notABackup()},
        {"no settings", backupText("settings"), Problem::notABackup()},
        {"a bad setting before a bad layout", withABadLayout(backupText("settings", R"({"language": null})")),
         Problem::notABackup()},
        {"newer", backupText("version", "2"), Problem::newer(2)},
        {"newer before a bad layout", withABadLayout(backupText("version", "7")), Problem::newer(7)},
        {"newer with a null setting", newer(backupText("settings", R"({"language": null})")),
         Problem::newer(2)},
        {"newer with settings of another shape", newer(backupText("settings", R"([["language", "uk"]])")),
         Problem::newer(2)},
        {"newer without settings", newer(backupText("settings")), Problem::newer(2)},
        // A version past 64 bits is newer still, read as the largest there is.
        {"newer past 63 bits", backupText("version", "9223372036854775808"), Problem::newer(INT64_MAX)},
        {"newer past 64 bits", backupText("version", "18446744073709551616"), Problem::newer(INT64_MAX)},
        {"newer as a whole double", backupText("version", "1e30"), Problem::newer(INT64_MAX)},
        {"a version with a fraction", backupText("version", "2.5"), Problem::notABackup()},
        {"bytes after a NUL", backupText() + std::string(1, '\0') + "x", Problem::notABackup()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(problemOf(c.bytes), c.problem);
    }
    // 84 Hangul syllables or 63 double-struck letters: 120 characters at most,
    // but a file name past 255 bytes.
    std::string hangul;
    for (int i = 0; i < 84; ++i) hangul += "\ud55c";
    std::string doubleStruck;
    for (int i = 0; i < 63; ++i) doubleStruck += "\U0001D538";
    for (const std::string& id : {std::string(), std::string(".own"), std::string("a/b"), std::string("a b"),
                                  longID, hangul, doubleStruck}) {
        SCOPED_TRACE(id);
        json::Value layouts = json::Value::array();
        layouts.push_back(ownLayout("fine").toJSON());
        layouts.push_back(ownLayout(id).toJSON());
        EXPECT_EQ(problemOf(backupText("layouts", json::write(layouts))), Problem::badLayout(id));
    }
}

TEST(SettingsBackupTest, ReadingTypesSettingsAndAcceptsOlderVersions) {
    const SettingsBackup backup = SettingsBackup::read(backupText("version", "0"));
    EXPECT_EQ(backup.version, 0);
    EXPECT_EQ(backup.settings,
              (std::map<std::string, SettingsBackup::Setting>{{"practice.length", std::int64_t{45}},
                                                              {"ai.enabled", false},
                                                              {"practice.textSize", 0.5},
                                                              {"language", std::string("uk")}}));
    const std::string id = "ж" + std::string(118, 'a') + "_";  // 120 characters
    json::Value layouts = json::Value::array();
    layouts.push_back(ownLayout(id).toJSON());
    EXPECT_EQ(SettingsBackup::read(backupText("layouts", json::write(layouts))).layouts.front().id, id);
    // Members it does not know are ignored.
    EXPECT_NO_THROW(SettingsBackup::read(backupText("comment", R"("made by hand")")));
    // A whole number with a fraction stays a double, also at the edges of int64.
    const auto typed = SettingsBackup::read(backupText(
        "settings", R"({"a": 2.0, "b": 1e3, "c": 9223372036854775807, "d": 18446744073709551615})"));
    EXPECT_EQ(typed.settings.at("a"), SettingsBackup::Setting(2.0));
    // An integer may stand for a double where the key has no default.
    EXPECT_EQ(SettingsBackup::read(backupText("settings", R"({"practice.textSize": 2})"))
                  .settings.at("practice.textSize"),
              SettingsBackup::Setting(std::int64_t{2}));
    EXPECT_EQ(typed.settings.at("b"), SettingsBackup::Setting(1000.0));
    EXPECT_EQ(typed.settings.at("c"), SettingsBackup::Setting(std::int64_t{INT64_MAX}));
    EXPECT_EQ(typed.settings.at("d"), SettingsBackup::Setting(18446744073709551615.0));
}

// Every carried key, holding each form a store can give it, goes through
// make, data, read and restore. A Boolean or a number under a Boolean or
// integer default is restored as it is, for the store to convert; a value of
// another kind than its key's default is left out, so that key goes back to
// its default, and the rest of the backup restores.
TEST(SettingsBackupTest, EveryCarriedKeyRoundTripsInEachForm) {
    const std::set<std::string> textKeys{"menubar.figure", "language", "appearance.theme",
                                         "appearance.mapColor", "practice.soundStyle"};
    const std::set<std::string> numberKeys{"dock.hidden",     "mouse.count",           "menubar.icon",
                                           "updates.auto",    "practice.dailyMinutes", "practice.sound",
                                           "practice.length", "practice.soundVolume",  "practice.targetWPM",
                                           "practice.remind", "practice.remind.count", "ai.enabled"};
    struct Form {
        const char* name;
        SettingsBackup::Setting value;
        bool isText;
    };
    const Form forms[] = {
        {"a Boolean", true, false},      {"an integer", std::int64_t{1}, false}, {"a fraction", 65.5, false},
        {"a whole double", 70.0, false}, {"a text", std::string("lots"), true},
    };
    std::set<std::string> keys = SettingsBackup::keys();
    keys.insert("practice.opened.en");
    const std::string other = "practice.opened.uk";
    for (const std::string& key : keys) {
        for (const Form& form : forms) {
            SCOPED_TRACE(key + " holding " + form.name);
            MemorySettings source;
            source.set(key, form.value);
            source.set(other, std::int64_t{9});
            const SettingsBackup made = SettingsBackup::make(folderConfig(), {}, source, madeOn);
            std::optional<SettingsBackup> read;
            ASSERT_NO_THROW(read = SettingsBackup::read(made.data()));
            EXPECT_EQ(*read, made);

            MemorySettings target;
            target.set(key, std::string("before"));
            read->restore(target);
            const bool leftOut =
                (textKeys.contains(key) && !form.isText) || (numberKeys.contains(key) && form.isText);
            EXPECT_EQ(target.value(key), leftOut ? std::nullopt : std::optional(form.value));
            EXPECT_EQ(target.value(other), SettingsValue(std::int64_t{9}));
        }
    }
}

TEST(SettingsBackupTest, AppliedReplacesTheFolderSettingsButNotTheFormat) {
    const SettingsBackup backup = SettingsBackup::make(folderConfig(), {}, MemorySettings(), madeOn);
    FolderConfig before;
    before.format = FileFormat::org;
    before.board = "other";
    FolderConfig expected = folderConfig();
    expected.format = FileFormat::org;
    EXPECT_EQ(backup.applied(before), expected);
}

TEST(SettingsBackupTest, RestoreWritesCarriedKeysAndRemovesTheOthers) {
    SettingsBackup backup;
    backup.settings = {{"practice.length", std::int64_t{45}},
                       {"practice.opened.uk", std::int64_t{9}},  // only in the backup: written
                       {"rename.carried", true}};                // not carried: never written
    MemorySettings store;
    store.set("ai.provider", std::string("claude"));   // carried, not in the backup: removed
    store.set("practice.opened.en", std::int64_t{6});  // likewise
    store.set("notices.daysUsed", std::int64_t{3});    // not carried: untouched
    backup.restore(store);
    EXPECT_EQ(store.keys(),
              (std::vector<std::string>{"notices.daysUsed", "practice.length", "practice.opened.uk"}));
    EXPECT_EQ(store.value("practice.length"), SettingsValue(std::int64_t{45}));
}

}  // namespace
}  // namespace quorl
