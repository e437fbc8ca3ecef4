#include "QuorlCore/Services/Changelog.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/KeyboardFixtures.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;
using Release = Changelog::Release;

Release release(std::string version,
                std::map<std::string, std::vector<std::string>> notes = {{"en", {"x"}}}) {
    return Release{std::move(version), std::nullopt, std::move(notes)};
}

std::vector<std::string> versions(const std::vector<Release>& releases) {
    std::vector<std::string> result;
    for (const Release& r : releases) result.push_back(r.version);
    return result;
}

TEST(ChangelogCompare, DottedNumbersPieceByPiece) {
    struct Case {
        const char* a;
        const char* b;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {"1.10", "1.9", std::strong_ordering::greater},
        {"1.2", "1.2.0", std::strong_ordering::equal},
        {"2.0b", "2.0", std::strong_ordering::equal},
        {"1..3", "1.3", std::strong_ordering::equal},
        {"", "0.0", std::strong_ordering::equal},
        {"1.-1", "1", std::strong_ordering::less},
        {"+2", "2", std::strong_ordering::equal},
        {"1.99999999999999999999", "1.0", std::strong_ordering::greater},
        {"9223372036854775808", "0", std::strong_ordering::greater},
        {"1.9223372036854775808", "1.9223372036854775807", std::strong_ordering::greater},
        {"-99999999999999999999", "-1", std::strong_ordering::less},
        {"-99999999999999999999", "-99999999999999999998", std::strong_ordering::less},
        {"0009223372036854775808", "+9223372036854775808", std::strong_ordering::equal},
        {"-0", "0", std::strong_ordering::equal},
        {"1.2.3", "1.2.4", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Changelog::compare(c.a, c.b), c.order);
    }
}

TEST(ChangelogDecoding, SingleApplicationDropsBadReleasesAndSorts) {
    const auto changelog = Changelog::decode(R"({"name": 5, "releases": [
        {"version": "1.0", "notes": {"en": ["first"]}},
        {"version": "1.1", "date": null, "notes": {"en": ["b"]}, "extra": true},
        {"version": 2, "notes": {}},
        {"version": "3.0", "notes": {"en": [1]}},
        {"version": "4.0", "date": 7, "notes": {}},
        {"notes": {}},
        "text",
        {"version": "1.10", "date": "today", "notes": {"de": ["c"]}},
        {"version": "1.1.0", "notes": {}}
    ]})");
    EXPECT_FALSE(changelog.name);
    EXPECT_EQ(versions(changelog.releases), (std::vector<std::string>{"1.10", "1.1", "1.1.0", "1.0"}));
    EXPECT_EQ(changelog.releases[0].date, "today");
    EXPECT_TRUE(Changelog::decode(R"({"releases": []})").releases.empty());
}

// A version's numbers may be of any size: such a release is kept, ordered by
// its value, picked by `since` and carried through the plain form.
TEST(ChangelogDecoding, ReleasesWithNumbersPastSixtyFourBitsAreKeptInOrder) {
    const auto changelog = Changelog::decode(R"({"releases": [
        {"version": "1.10", "notes": {}},
        {"version": "1.9223372036854775808", "notes": {"en": ["big"]}},
        {"version": "2.0", "notes": {}},
        {"version": "1.99999999999999999999", "notes": {}},
        {"version": "1.-99999999999999999999", "notes": {}}
    ]})");
    EXPECT_EQ(versions(changelog.releases),
              (std::vector<std::string>{"2.0", "1.99999999999999999999", "1.9223372036854775808", "1.10",
                                        "1.-99999999999999999999"}));
    EXPECT_EQ(versions(changelog.since("1.10", "1.99999999999999999999")),
              (std::vector<std::string>{"1.99999999999999999999", "1.9223372036854775808"}));
    EXPECT_EQ(Changelog::fromJSON(json::parse(json::write(changelog.toJSON()))), changelog);
}

TEST(ChangelogDecoding, MultiApplicationMatchesTheWordIgnoringCase) {
    const std::string text = R"({"Brimlet2": {"releases": []}, "DorVane": {"name": "D", "releases": [
        {"version": "1.0", "notes": {}}]}})";
    const auto changelog = Changelog::decode(text);
    EXPECT_EQ(changelog.name, "D");
    EXPECT_EQ(versions(changelog.releases), (std::vector<std::string>{"1.0"}));
    try {
        Changelog::decode(text, "brimlet");
        ADD_FAILURE();
    } catch (const json::DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::keyNotFound);
        EXPECT_EQ(error.path(), "releases");
        EXPECT_STREQ(error.what(), "no brimlet in the changelog");
    }
}

TEST(ChangelogDecoding, RefusesOnlyTheWrongShape) {
    auto decode = [](const std::string& text) { return Changelog::decode(text); };
    test::expectDecodingError(decode, "not json", Kind::dataCorrupted, "");
    test::expectDecodingError(decode, "[]", Kind::dataCorrupted, "");
    test::expectDecodingError(decode, R"({"releases": {}})", Kind::typeMismatch, "releases");
    test::expectDecodingError(decode, R"({"dorvane": []})", Kind::typeMismatch, "");
    test::expectDecodingError(decode, R"({"dorvane": {"name": "x"}})", Kind::keyNotFound, "releases");
    try {
        Changelog::decode("[1]");
    } catch (const json::DecodingError& error) {
        EXPECT_STREQ(error.what(), "changelog is not an object");
    }
}

TEST(ChangelogBundled, ShippedNotesReadAndAMissingFileIsFileNotFound) {
    const auto shipped = Changelog::bundled(ResourceBundle(QUORL_SOURCE_RESOURCES));
    ASSERT_FALSE(shipped.releases.empty());
    for (const Release& r : shipped.releases) EXPECT_FALSE(r.lines("en").empty()) << r.version;

    test::TempFolder empty;
    try {
        Changelog::bundled(ResourceBundle(empty.path()));
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    test::writeFile(empty / "Notes/changelog.json", "{");
    EXPECT_THROW(Changelog::bundled(ResourceBundle(empty.path())), json::DecodingError);
    test::writeSparseFile(empty / "Notes/changelog.json", "{}");  // never read whole
    try {
        Changelog::bundled(ResourceBundle(empty.path()));
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
}

TEST(ChangelogSelection, SinceAndRelease) {
    const Changelog changelog(
        std::nullopt, {release("1.0"), release("1.0.0"), release("1.1"), release("1.1.5"), release("1.2"),
                       release("1.2.0"), release("1.3")});
    EXPECT_EQ(versions(changelog.releases),
              (std::vector<std::string>{"1.3", "1.2", "1.2.0", "1.1.5", "1.1", "1.0", "1.0.0"}));
    EXPECT_EQ(versions(changelog.since(std::nullopt, "1.2")), (std::vector<std::string>{"1.2"}));
    EXPECT_EQ(versions(changelog.since("1.0", "1.2")),
              (std::vector<std::string>{"1.2", "1.2.0", "1.1.5", "1.1"}));
    ASSERT_NE(changelog.release("1.2.0"), nullptr);
    EXPECT_EQ(changelog.release("1.2.0")->version, "1.2.0");
    EXPECT_EQ(changelog.release("1.4"), nullptr);
}

TEST(ChangelogSelection, LinesFallBackByLanguage) {
    struct Case {
        std::map<std::string, std::vector<std::string>> notes;
        const char* language;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{{"en", {"e"}}, {"pt", {"p"}}}, "pt_BR", {"p"}},    {{{"uk", {"u"}}, {"de", {"d"}}}, "pt_BR", {"d"}},
        {{{"en", {"e"}}, {"de", {"d"}}}, "de-AT", {"d"}},    {{{"en", {"e"}}, {"de", {"d"}}}, "EN", {"e"}},
        {{{"pt-BR", {"b"}}, {"pt", {"p"}}}, "pt-BR", {"b"}}, {{}, "en", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(release("1", c.notes).lines(c.language), c.lines);
    }
}

TEST(ChangelogMerge, OtherWinsAndNamesFallBack) {
    Release ours = release("1.1", {{"en", {"ours"}}});
    Release theirs = release("1.1", {{"en", {"theirs"}}});
    const Changelog mine(std::string("mine"), {release("1.0"), ours, release("1.0", {{"en", {"second"}}})});
    const Changelog other(std::nullopt, {theirs, release("2.0"), release("2.0", {{"en", {"last"}}})});
    const Changelog merged = mine.merged(other);
    EXPECT_EQ(merged.name, "mine");
    EXPECT_EQ(versions(merged.releases), (std::vector<std::string>{"2.0", "1.1", "1.0"}));
    EXPECT_EQ(merged.releases[0].lines("en"), (std::vector<std::string>{"last"}));
    EXPECT_EQ(merged.releases[1].lines("en"), (std::vector<std::string>{"theirs"}));
    EXPECT_EQ(merged.releases[2].lines("en"), (std::vector<std::string>{"x"}));
    EXPECT_EQ(other.merged(Changelog(std::string("n"), {})).name, "n");
}

TEST(ChangelogPlainForm, RoundTripsAndReadsStrictly) {
    Changelog changelog(std::string("D"),
                        {release("1.0"), Release{"2.0", "2026-01-01", {{"de", {"a", "b"}}}}});
    const std::string text = json::write(changelog.toJSON());
    EXPECT_EQ(text,
              R"({"name":"D","releases":[{"date":"2026-01-01","notes":{"de":["a","b"]},"version":"2.0"},)"
              R"({"notes":{"en":["x"]},"version":"1.0"}]})");
    EXPECT_EQ(Changelog::fromJSON(json::parse(text)), changelog);
    EXPECT_THROW(Changelog::fromJSON(json::parse(R"({"releases":[{"version":"1"}]})")), json::DecodingError);
}

}  // namespace
}  // namespace quorl
