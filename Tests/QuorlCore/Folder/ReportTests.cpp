#include "QuorlCore/Folder/Report.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/DataFolderFiles.hpp"
#include "Support/Golden.hpp"

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/FaultyFileSystem.hpp"
#include "Support/TempFolder.hpp"
#include "Support/Throws.hpp"

namespace quorl {
namespace {

namespace fs = std::filesystem;

using test::readFile;

void expectGolden(const std::string& actual, const std::string& name) {
    test::expectGolden(actual, "QuorlCore/Folder/Golden/" + name);
}

Words words(std::string_view code) {
    return Words::load(code, ResourceBundle(QUORL_SOURCE_RESOURCES));
}

const Calendar utc = Calendar::utc();
const Locale english{"en"};
const Locale ukrainian{"uk"};

Tally::Chord chord(Modifiers modifiers, std::uint16_t code) {
    return Tally::Chord{modifiers, code};
}

/// Legends with the awkward cases: a legend "|" (which must not split a table
/// cell), an empty legend, a named key and a key without any legend (105).
const Legends legends = {
    {0, {"a", "A"}}, {1, {"s", "S"}}, {2, {"d", "D"}}, {3, {"f", "F"}}, {4, {"h", "H"}},
    {5, {"g", "G"}}, {6, {"z", "Z"}}, {7, {"x", "X"}}, {8, {"c", "C"}}, {9, {"v", "V"}},
    {42, {"|"}},     {48, {"Tab"}},   {49, {"space"}}, {50, {""}},      {51, {"delete"}},
};

/// A busy day: keys in three hours (one of them presses kept without a key
/// code), shortcuts, mouse use.
DayFile busyDay() {
    DayFile file;
    file.tally.add(std::uint16_t{0}, 9, 9000);
    file.tally.add(std::uint16_t{0}, 14, 3345);
    file.tally.add(std::uint16_t{48}, 9, 210);
    file.tally.add(std::uint16_t{42}, 14, 17);
    file.tally.add(std::uint16_t{50}, 14, 17);
    file.tally.add(std::uint16_t{105}, 23, 4);
    file.tally.addUnkeyed(45, 7);
    file.tally.add(chord(Modifiers::command, 1), 9, 40);
    file.tally.add(chord(Modifiers::command | Modifiers::shift, 42), 14, 3);
    file.tally.add(chord(Modifiers::control | Modifiers::option, 49), 14, 7);
    file.tally.add(chord(Modifiers::command, 50), 14, 2);
    file.tally.add(chord(Modifiers::control, 105), 23, 1);
    file.tally.add(Tally::MouseHour{300, 20, 1, 1500, 5'000'000}, 9);
    file.peakPerMinute = 412;
    return file;
}

Report dayReport() {
    Summary summary;
    summary.add(Day{2024, 3, 5}, busyDay());
    return Report{Report::Period::day, Day{2024, 3, 5}, summary, -1234,
                  "MacBook Pro 14",    "ABC {layout}",  legends};
}

/// A week over the end of February 2024 (a leap year) with quiet days, twelve
/// keys (two of them tied) and scrolling without clicks.
Report weekReport() {
    Summary summary;
    Day day{2024, 2, 26};
    for (std::int64_t i = 0; i < 7; ++i, day = day.adding(1, utc)) {
        DayFile file;
        if (i % 3 == 0) {
            for (std::uint16_t code = 0; code < 12; ++code) {
                const std::int64_t count = code == 3 ? 100 * 5 + i : 100 * (12 - code) + i;  // F ties with X
                file.tally.add(code, 10 + i, count);
            }
            file.tally.add(chord(Modifiers::command, 9), 11, 25);
            file.tally.add(chord(Modifiers::command, 8), 11, 25);
            file.peakPerMinute = 14 + i;
        }
        file.tally.add(Tally::MouseHour{0, 0, 0, 80, 900}, 12);
        summary.add(day, file);
    }
    return Report{Report::Period::week, Day{2024, 3, 3}, summary, std::nullopt,
                  "Moonlander",         std::nullopt,    legends};
}

TEST(ReportGolden, DayAndWeekInEnglishAndUkrainian) {
    expectGolden(dayReport().text(FileFormat::org, english, words("en"), utc), "2024-03-05-day.en.org");
    expectGolden(dayReport().text(FileFormat::markdown, ukrainian, words("uk"), utc), "2024-03-05-day.uk.md");
    expectGolden(weekReport().text(FileFormat::markdown, english, words("en"), utc), "2024-03-03-week.en.md");
    expectGolden(weekReport().text(FileFormat::org, ukrainian, words("uk"), utc), "2024-03-03-week.uk.org");
}

TEST(ReportPeriod, WordsAndDays) {
    std::string all;
    for (Report::Period::Value value : Report::Period::allCases) {
        const Report::Period period(value);
        all += std::string(period.rawValue()) + "=" + std::to_string(period.days()) + " ";
        EXPECT_EQ(Report::Period::fromRawValue(period.rawValue()), period);
    }
    EXPECT_EQ(all, "day=1 week=7 month=30 ");
    EXPECT_EQ(Report::Period::fromRawValue("Day"), std::nullopt);
    EXPECT_EQ(Report::Period::fromRawValue(""), std::nullopt);
    EXPECT_EQ(Report::Period::fromRawValue("year"), std::nullopt);
}

TEST(Report, FileNamesAndTitles) {
    const Words en = words("en");
    struct Case {
        Report::Period period;
        Day endingOn;
        std::string fileName;
        std::string title;
    };
    const Case cases[] = {
        {Report::Period::day, {2024, 3, 5}, "2024-03-05-day", "Typing on 2024-03-05"},
        {Report::Period::week, {2024, 3, 5}, "2024-03-05-week", "Typing from 2024-02-28 to 2024-03-05"},
        {Report::Period::week, {2024, 3, 3}, "2024-03-03-week", "Typing from 2024-02-26 to 2024-03-03"},
        {Report::Period::month, {2024, 3, 31}, "2024-03-31-month", "Typing from 2024-03-02 to 2024-03-31"},
        {Report::Period::week, {2025, 1, 2}, "2025-01-02-week", "Typing from 2024-12-27 to 2025-01-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const Report report{c.period, c.endingOn, {}, {}, {}, {}, {}};
        EXPECT_EQ(report.fileName(), c.fileName);
        EXPECT_EQ(report.title(en, utc), c.title);
    }
    // Calendar days, not multiples of 24 hours: a week over the spring change
    // of summer time in Europe.
    if (auto berlin = Calendar::inZone("Europe/Berlin")) {
        const Report report{Report::Period::week, {2024, 4, 2}, {}, {}, {}, {}, {}};
        EXPECT_EQ(report.title(en, *berlin), "Typing from 2024-03-27 to 2024-04-02");
    }
}

/// The figure lines of a document: its lines that begin with "- ".
std::vector<std::string> figures(const std::string& document) {
    std::vector<std::string> result;
    for (std::string_view line : text::lines(document)) {
        if (line.starts_with("- ")) result.emplace_back(line.substr(2));
    }
    return result;
}

TEST(Report, FigureLines) {
    DayFile scrolling;
    scrolling.tally.add(std::uint16_t{0}, 9, 12345);
    scrolling.tally.add(Tally::MouseHour{0, 0, 0, 30, 4000}, 9);
    scrolling.peakPerMinute = 14;
    DayFile clicking;
    clicking.tally.add(Tally::MouseHour{0, 0, 5, 0, 0}, 9);

    struct Case {
        const char* name;
        DayFile file;
        std::optional<std::int64_t> comparison;
        std::optional<std::string> board, layout;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"comparison 0, no mouse line without clicks, no board without layout",
         scrolling,
         0,
         "Moonlander",
         std::nullopt,
         {"Keystrokes: 12,345", "Per active hour: 12,345", "Busiest minute: 14 (about 2 wpm)",
          "Active hours: 1", "Compared with your usual: +0%"}},
        {"negative comparison, layout without board",
         scrolling,
         -12,
         std::nullopt,
         "ABC",
         {"Keystrokes: 12,345", "Per active hour: 12,345", "Busiest minute: 14 (about 2 wpm)",
          "Active hours: 1", "Compared with your usual: -12%"}},
        {"no key presses: zeros, middle clicks alone make the mouse line",
         clicking,
         std::nullopt,
         "{layout}",
         "{board}",
         {"Keystrokes: 0", "Per active hour: 0", "Busiest minute: 0 (about 0 wpm)", "Active hours: 0",
          "Mouse: clicks 5, scroll steps 0, pointer travel 0 m, keyboard share 0%",
          "Keyboard: {layout} with the {board} layout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Summary summary;
        summary.add(Day{2024, 3, 5}, c.file);
        const Report report{Report::Period::day, {2024, 3, 5}, summary, c.comparison, c.board, c.layout, {}};
        EXPECT_EQ(figures(report.text(FileFormat::markdown, english, words("en"), utc)), c.expected);
    }
}

TEST(Report, ALineBreakInANameStaysOnItsFigureLine) {
    const Report report{Report::Period::day, {2024, 3, 5},           Summary(), std::nullopt,
                        "K2\n* Injected",    "ABC\r\n# Also\u2028x", {}};
    for (FileFormat format : FileFormat::allCases) {
        SCOPED_TRACE(format.rawValue());
        const std::string document = report.text(format, english, words("en"), utc);
        EXPECT_EQ(figures(document).back(), "Keyboard: K2 * Injected with the ABC  # Also x layout");
        for (std::string_view line : text::lines(document)) {
            EXPECT_FALSE(line.starts_with("* Injected") || line.starts_with("# Also") || line == "x layout");
        }
    }
}

TEST(Report, EmptyDayKeepsEverySectionWithHeadersOnly) {
    const Report report{Report::Period::day, {2024, 3, 5}, Summary(), std::nullopt,
                        std::nullopt,        std::nullopt, {}};
    EXPECT_EQ(report.text(FileFormat::org, english, words("en"), utc),
              "#+title: Typing on 2024-03-05\n"
              "\n"
              "* At a glance\n"
              "\n"
              "- Keystrokes: 0\n"
              "- Per active hour: 0\n"
              "- Busiest minute: 0 (about 0 wpm)\n"
              "- Active hours: 0\n"
              "\n"
              "* By hour\n"
              "\n"
              "| Hour | Keystrokes |\n"
              "|------+------------|\n"
              "\n"
              "* Busiest keys\n"
              "\n"
              "| Key | Presses |\n"
              "|-----+---------|\n"
              "\n"
              "* Key combinations\n"
              "\n"
              "| Keys | Times |\n"
              "|------+-------|\n");
}

TEST(Report, MissingWordsShowTheirKeys) {
    const Words none{"en", {}, {}};
    const Report report{Report::Period::day, {2024, 3, 5}, Summary(), std::nullopt,
                        std::nullopt,        std::nullopt, {}};
    const std::string document = report.text(FileFormat::markdown, english, none, utc);
    EXPECT_TRUE(document.starts_with("# report.title_day\n\n## report.figures\n\n- report.keystrokes\n"));
    EXPECT_NE(document.find("| report.col.hour | report.col.keystrokes |"), std::string::npos);
}

/// The cells of the table below the heading line `heading` (header and rule
/// lines dropped), each cell trimmed.
std::vector<std::vector<std::string>> tableBelow(const std::string& document, std::string_view heading) {
    std::vector<std::vector<std::string>> rows;
    bool inSection = false;
    int tableLine = 0;
    for (std::string_view line : text::lines(document)) {
        if (line == heading) {
            inSection = true;
            continue;
        }
        if (!inSection) continue;
        if (!line.starts_with("|")) {
            if (tableLine > 0) break;
            continue;
        }
        if (++tableLine <= 2) continue;
        std::vector<std::string> cells;
        const auto pieces = text::split(line.substr(1, line.size() - 2), '|');
        for (std::string_view piece : pieces) cells.emplace_back(text::trimmed(piece));
        rows.push_back(cells);
    }
    return rows;
}

TEST(Report, NumbersFollowTheLocaleButHoursDoNot) {
    DayFile file;
    file.tally.add(std::uint16_t{0}, 9, 12345);
    Summary summary;
    summary.add(Day{2024, 3, 5}, file);
    const Report report{Report::Period::day, {2024, 3, 5}, summary, std::nullopt,
                        std::nullopt,        std::nullopt, {}};
    const std::string de = report.text(FileFormat::markdown, Locale{"de"}, words("de"), utc);
    EXPECT_EQ(tableBelow(de, "## Nach Stunden"),
              (std::vector<std::vector<std::string>>{{"09:00", "12.345"}}));
    EXPECT_NE(de.find("- Anschläge: 12.345\n"), std::string::npos) << de;
}

TEST(Report, KeyAndCombinationCells) {
    const std::string document = dayReport().text(FileFormat::markdown, english, words("en"), utc);
    const std::vector<std::vector<std::string>> keys = {
        {"A", "12,345"}, {"Tab", "210"}, {"key 42", "17"}, {"key 50", "17"}, {"key 105", "4"},
    };
    EXPECT_EQ(tableBelow(document, "## Busiest keys"), keys);
    const std::vector<std::vector<std::string>> combinations = {
        {"\u2318 S", "40"},     {"\u2303 \u2325 space", "7"}, {"\u21E7 \u2318 key 42", "3"},
        {"\u2318 key 50", "2"}, {"\u2303 key 105", "1"},
    };
    EXPECT_EQ(tableBelow(document, "## Key combinations"), combinations);
}

TEST(Report, TenBusiestKeysTiesByKeyCode) {
    const std::string document = weekReport().text(FileFormat::org, english, words("en"), utc);
    std::vector<std::string> labels;
    for (const auto& row : tableBelow(document, "* Busiest keys")) labels.push_back(row.at(0));
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "S", "D", "H", "G", "Z", "F", "X", "C", "V"}));
}

class ReportSaveTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::FaultyFileSystem files;

    Store store(FileFormat format, std::optional<std::string> mac = std::nullopt) const {
        Store::Services services;
        services.files = &files;
        services.calendar = utc;
        return Store(folder.path(), format, std::move(mac), services);
    }
};

TEST_F(ReportSaveTest, WritesAtTheRootInTheStoreFormat) {
    const Report report = dayReport();
    const fs::path org = store(FileFormat::org, "studio").save(report, english, words("en"));
    EXPECT_EQ(org, folder / "reports/2024-03-05-day.org");
    EXPECT_EQ(readFile(org), report.text(FileFormat::org, english, words("en"), utc));
    EXPECT_FALSE(fs::exists(folder / "studio/reports"));

    const fs::path md = store(FileFormat::markdown).save(report, ukrainian, words("uk"));
    EXPECT_EQ(md, folder / "reports/2024-03-05-day.md");
    EXPECT_EQ(readFile(md), report.text(FileFormat::markdown, ukrainian, words("uk"), utc));
    EXPECT_TRUE(fs::exists(org)) << "the copy in the other format stays";

    Report later = report;
    later.comparison = 7;
    store(FileFormat::markdown).save(later, english, words("en"));
    EXPECT_EQ(readFile(md), later.text(FileFormat::markdown, english, words("en"), utc));
}

TEST_F(ReportSaveTest, FailuresAreThrownAndWriteNothing) {
    files.fail(test::FaultyFileSystem::Operation::createDirectories, folder / "reports");
    EXPECT_THROW(store(FileFormat::org).save(dayReport(), english, words("en")), FileError);
    EXPECT_FALSE(fs::exists(folder / "reports"));
    files.heal();

    const fs::path saved = store(FileFormat::org).save(dayReport(), english, words("en"));
    const std::string before = readFile(saved);
    files.fail(test::FaultyFileSystem::Operation::write, saved, std::errc::no_space_on_device);
    test::expectThrows<FileError>(
        [&] {
            store(FileFormat::org).save(weekReport(), english, words("en"));  // another file: written
            Report again = dayReport();
            again.comparison = 1;
            store(FileFormat::org).save(again, english, words("en"));
        },
        [&](const FileError& error) {
            EXPECT_EQ(error.code(), std::errc::no_space_on_device);
            EXPECT_EQ(error.path1(), saved);
        });
    EXPECT_EQ(readFile(saved), before);
    EXPECT_TRUE(fs::exists(folder / "reports/2024-03-03-week.org"));
}

}  // namespace
}  // namespace quorl
