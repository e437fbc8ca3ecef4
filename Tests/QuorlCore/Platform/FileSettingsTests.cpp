#include "QuorlCore/Platform/FileSettings.hpp"

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Json.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const FileSystem& files = FileSystem::real();

TEST(FileSettingsTest, ValuesReadBackWithTheirTypes) {
    TempFolder temp;
    const fs::path folder = temp / "Preferences";
    {
        FileSettings store = FileSettings::open(folder, "com.dorvane.counts");
        EXPECT_TRUE(store.keys().empty());
        EXPECT_FALSE(files.exists(store.url()));  // nothing written before a change
        store.set("practice.sound", true);
        store.set("practice.length", std::int64_t{45});
        store.set("practice.textSize", 2.0);
        store.set("practice.boardWidth", 0.75);
        store.set("language", std::string("uk"));
        store.set("gone", std::string("x"));
        store.remove("gone");
        store.remove("never there");
        EXPECT_EQ(store.url(), folder / "com.dorvane.counts.json");
    }
    const FileSettings again = FileSettings::open(folder, "com.dorvane.counts");
    EXPECT_EQ(again.keys(), (std::vector<std::string>{"language", "practice.boardWidth", "practice.length",
                                                      "practice.sound", "practice.textSize"}));
    EXPECT_EQ(again.value("practice.sound"), SettingsValue(true));
    EXPECT_EQ(again.value("practice.length"), SettingsValue(std::int64_t{45}));
    EXPECT_EQ(again.value("practice.textSize"), SettingsValue(2.0));  // a whole double stays a double
    EXPECT_EQ(again.value("practice.boardWidth"), SettingsValue(0.75));
    EXPECT_EQ(again.value("language"), SettingsValue(std::string("uk")));
    EXPECT_EQ(again.value("gone"), std::nullopt);
    EXPECT_EQ(files.readBytes(again.url()), R"({
  "language" : "uk",
  "practice.boardWidth" : 0.75,
  "practice.length" : 45,
  "practice.sound" : true,
  "practice.textSize" : 2.0
}
)");
}

TEST(FileSettingsTest, KeepsObjectsOfOtherTypesItDoesNotUse) {
    TempFolder temp;
    std::ofstream(temp / "app.json") << R"({"list": [1, "a"], "when": {"date": 1}, "none": null, "n": 3})";
    FileSettings store = FileSettings::open(temp.path(), "app");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"list", "n", "none", "when"}));
    EXPECT_TRUE(store.holds("list"));
    EXPECT_EQ(store.value("list"), std::nullopt);
    EXPECT_FALSE(store.holds("other"));
    store.set("n", std::int64_t{4});
    store.set("when", std::string("now"));  // replaces the other object
    store.remove("none");
    EXPECT_EQ(json::parse(files.readBytes(store.url())),
              json::parse(R"({"list": [1, "a"], "when": "now", "n": 4})"));
}

TEST(FileSettingsTest, AFailedWriteChangesNeitherTheStoreNorTheFile) {
    TempFolder temp;
    FileSettings store = FileSettings::open(temp.path(), "app");
    store.set("kept", std::int64_t{1});
    const std::string before = files.readBytes(store.url());
    EXPECT_THROW(store.set("bad", std::numeric_limits<double>::quiet_NaN()), json::WriteError);
    EXPECT_THROW(store.set("bad", std::string("\xff")), json::WriteError);

    test::FaultyFileSystem faulty;
    FileSettings failing = FileSettings::open(temp.path(), "app", faulty);
    faulty.fail(test::FaultyFileSystem::Operation::write, failing.url());
    EXPECT_THROW(failing.set("kept", std::int64_t{2}), FileError);
    EXPECT_THROW(failing.remove("kept"), FileError);
    for (const FileSettings* each : {&store, &failing}) {
        EXPECT_EQ(each->keys(), std::vector<std::string>{"kept"});
        EXPECT_EQ(each->value("kept"), SettingsValue(std::int64_t{1}));
    }
    EXPECT_EQ(files.readBytes(store.url()), before);
}

TEST(FileSettingsTest, NeitherReadsNorWritesAFileFarLargerThanAny) {
    TempFolder temp;
    test::writeSparseFile(temp / "app.json", "{}");  // never read whole
    test::expectThrows<FileError>(
        [&] { (void)FileSettings::open(temp.path(), "app"); },
        [](const FileError& error) { EXPECT_EQ(error.code(), std::errc::file_too_large); });

    // What it writes it reads back: a value that would make the file too large is refused.
    fs::remove(temp / "app.json");
    FileSettings store = FileSettings::open(temp.path(), "app");
    store.set("small", std::string("kept"));
    test::expectThrows<FileError>(
        [&] { store.set("huge", std::string(FileSettings::maximumFileBytes, 'x')); },
        [](const FileError& error) { EXPECT_EQ(error.code(), std::errc::file_too_large); });
    EXPECT_FALSE(store.holds("huge"));
    EXPECT_EQ(FileSettings::open(temp.path(), "app").keys(), std::vector<std::string>{"small"});
}

TEST(FileSettingsTest, RefusesABrokenFileAndAnUnsafeDomain) {
    TempFolder temp;
    for (const char* text : {"{", "[]", "\"x\"", ""}) {
        SCOPED_TRACE(text);
        std::ofstream(temp / "app.json", std::ios::trunc) << text;
        test::expectThrows<FileSettings::Unreadable>(
            [&] { (void)FileSettings::open(temp.path(), "app"); },
            [&](const FileSettings::Unreadable& error) { EXPECT_EQ(error.path(), temp / "app.json"); });
    }
    EXPECT_EQ(files.readBytes(temp / "app.json"), "");  // left as it was
    for (const char* domain : {"", "..", "a/b"}) {
        EXPECT_THROW((void)FileSettings::open(temp.path(), domain), std::invalid_argument) << domain;
    }
}

}  // namespace
}  // namespace quorl
