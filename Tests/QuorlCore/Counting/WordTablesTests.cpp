// The shipped word tables: complete in every language, with the placeholders
// the code fills in.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

const std::vector<std::string> kPluralForms = {"one", "few", "many", "other"};

std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> names;
    std::size_t open = text.find('{');
    while (open != std::string::npos) {
        std::size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string::npos) break;
        if (text[close] == '}') names.insert(text.substr(open + 1, close - open - 1));
        open = text.find('{', text[close] == '}' ? close + 1 : close);
    }
    return names;
}

// The plural key a key names and its form ("files.few" -> "files", "few"),
// when English keeps that key as a plural (it has key + ".other").
std::optional<std::pair<std::string, std::string>> pluralParts(const Words::Table& english,
                                                               const std::string& key) {
    auto dot = key.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string base = key.substr(0, dot);
    std::string form = key.substr(dot + 1);
    if (std::find(kPluralForms.begin(), kPluralForms.end(), form) == kPluralForms.end()) return std::nullopt;
    if (!english.contains(base + ".other")) return std::nullopt;
    return std::make_pair(base, form);
}

// Everything wrong with one language's table against the English table.
std::vector<std::string> problems(const std::string& code, const Words::Table& table,
                                  const Words::Table& english) {
    std::vector<std::string> found;
    const bool slavic = code == "uk" || code == "ru";
    std::set<std::string> expected;
    for (const auto& [key, text] : english) {
        expected.insert(key);
        if (auto parts = pluralParts(english, key); parts && slavic && parts->second == "other") {
            expected.insert(parts->first + ".few");
            expected.insert(parts->first + ".many");
        }
    }
    for (const std::string& key : expected) {
        auto entry = table.find(key);
        if (entry == table.end()) {
            found.push_back(code + ": missing " + key);
            continue;
        }
        if (entry->second.empty()) found.push_back(code + ": empty " + key);
        if (!text::isValidUTF8(entry->second)) found.push_back(code + ": not UTF-8 " + key);
        // A plural form English lacks ("few", "many") carries the placeholders of English "other".
        auto parts = pluralParts(english, key);
        std::string model = english.contains(key) ? key : parts->first + ".other";
        if (placeholders(entry->second) != placeholders(english.at(model))) {
            found.push_back(code + ": placeholders of " + key + " differ from English " + model);
        }
    }
    for (const auto& entry : table) {
        if (!expected.contains(entry.first)) found.push_back(code + ": unknown key " + entry.first);
    }
    return found;
}

ResourceBundle shippedBundle() {
    return ResourceBundle(QUORL_SOURCE_RESOURCES);
}

TEST(WordTablesTest, EveryLanguageLoadsAndMatchesEnglish) {
    const auto english = Words::readTable("en", shippedBundle());
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(Words::available(shippedBundle()),
              std::vector<std::string>(Words::supportedLocales.begin(), Words::supportedLocales.end()));
    for (std::string_view code : Words::supportedLocales) {
        SCOPED_TRACE(std::string(code));
        const auto table = Words::readTable(code, shippedBundle());
        ASSERT_TRUE(table.has_value());
        for (const std::string& problem : problems(std::string(code), *table, *english))
            ADD_FAILURE() << problem;
    }
}

TEST(WordTablesTest, EnglishHoldsEveryKeyInUse) {
    const std::map<std::string, std::set<std::string>> used = {
        {"widget.waiting", {}},
        {"widget.today", {}},
        {"widget.today_about", {}},
        {"widget.hours", {}},
        {"widget.hours_about", {}},
        {"widget.heatmap", {}},
        {"widget.heatmap_about", {}},
        {"widget.week", {}},
        {"widget.week_about", {}},
        {"panel.vs_avg", {"n", "sign"}},
        {"chart.hour", {}},
        {"chart.day", {}},
        {"chart.keystrokes", {}},
        {"chart.keystrokes_by_hour", {}},
        {"heatmap.title", {}},
        {"report.title_day", {"day"}},
        {"report.title_range", {"from", "to"}},
        {"report.figures", {}},
        {"report.keystrokes", {"n"}},
        {"report.avg_hour", {"n"}},
        {"report.peak", {"n", "wpm"}},
        {"report.active_hours", {"n"}},
        {"report.vs_avg", {"n", "sign"}},
        {"report.mouse", {"clicks", "m", "scrolls", "share"}},
        {"report.keyboard", {"board", "layout"}},
        {"report.by_hour", {}},
        {"report.by_day", {}},
        {"report.busiest_keys", {}},
        {"report.combinations", {}},
        {"report.col.hour", {}},
        {"report.col.day", {}},
        {"report.col.key", {}},
        {"report.col.keys", {}},
        {"report.col.keystrokes", {}},
        {"report.col.presses", {}},
        {"report.col.times", {}},
        {"ai.featured.today", {}},
        {"ai.featured.hands", {}},
        {"ai.featured.practice", {}},
        {"ai.start.week", {}},
        {"ai.start.improve", {}},
        {"ai.start.fingers", {}},
        {"ai.start.hours", {}},
        {"ai.error.key", {}},
        {"ai.error.rate", {}},
        {"ai.error.busy", {}},
        {"consent.counted.1", {}},
        {"consent.counted.2", {}},
        {"consent.counted.3", {}},
        {"consent.counted.4", {}},
        {"consent.never.1", {}},
        {"consent.never.2", {}},
        {"consent.never.3", {}},
        {"consent.where", {}},
        {"consent.crash", {}},
        {"consent.permission", {}},
    };
    const auto english = Words::readTable("en", shippedBundle());
    ASSERT_TRUE(english.has_value());
    for (const auto& [key, names] : used) {
        SCOPED_TRACE(key);
        auto entry = english->find(key);
        ASSERT_NE(entry, english->end());
        EXPECT_EQ(placeholders(entry->second), names) << entry->second;
    }
}

TEST(WordTablesTest, TheCheckCatchesWhatItShould) {
    const Words::Table english = {
        {"a", "{n} of {m}"}, {"files.one", "{n} file"}, {"files.other", "{n} files"}};
    EXPECT_TRUE(problems("uk",
                         {{"a", "{m}: {n}"},
                          {"files.one", "{n} файл"},
                          {"files.few", "{n} файли"},
                          {"files.many", "{n} файлів"},
                          {"files.other", "{n} файлу"}},
                         english)
                    .empty());
    EXPECT_EQ(problems("ru", {{"a", "{n} {m}"}, {"files.one", "{n}"}, {"files.other", "{n}"}}, english),
              (std::vector<std::string>{"ru: missing files.few", "ru: missing files.many"}));
    EXPECT_EQ(problems("de", {{"a", "{n} von {M}"}, {"files.one", "{n}"}, {"files.other", "{n}"}, {"b", "x"}},
                       english),
              (std::vector<std::string>{"de: placeholders of a differ from English a", "de: unknown key b"}));
    EXPECT_EQ(
        problems("es", {{"a", "{n} {n}"}, {"files.one", "un archivo"}, {"files.other", "{n}"}}, english),
        (std::vector<std::string>{"es: placeholders of a differ from English a",
                                  "es: placeholders of files.one differ from English files.one"}));
}

}  // namespace
}  // namespace quorl
