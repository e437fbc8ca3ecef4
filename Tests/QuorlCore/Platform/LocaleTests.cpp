#include "QuorlCore/Platform/Locale.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

class FakeEnvironment : public Environment {
public:
    explicit FakeEnvironment(std::map<std::string, std::string> variables)
        : variables_(std::move(variables)) {}
    std::optional<std::string> variable(std::string_view name) const override {
        auto found = variables_.find(std::string(name));
        if (found == variables_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::string> variables_;
};

TEST(LocaleTest, GroupsIntegersTheLocalesWay) {
    struct Case {
        const char* locale;
        std::int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"en", 1234, "1,234"},
        {"en_US", 1234567, "1,234,567"},
        {"en", -1234, "-1,234"},
        {"en", 0, "0"},
        {"de", 1234567, "1.234.567"},
        {"uk", 1234, "1\u00a0234"},
        {"uk-UA", 1234567, "1\u00a0234\u00a0567"},
        {"ru", 1234, "1\u00a0234"},
        // Spanish and Polish group only from five digits on.
        {"es", 1234, "1234"},
        {"es", 12345, "12.345"},
        {"es_ES", -1234567, "-1.234.567"},
        {"pl", 1234, "1234"},
        {"pl", 12345, "12\u00a0345"},
        {"en", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        EXPECT_EQ(Locale{c.locale}.integer(c.value), c.expected);
    }
}

TEST(LocaleTest, WholeNumberDropsTheFraction) {
    EXPECT_EQ(Locale{"en"}.wholeNumber(1234.4), "1,234");
    EXPECT_EQ(Locale{"de"}.wholeNumber(1234.6), "1.235");
    EXPECT_EQ(Locale{"en"}.wholeNumber(0.2), "0");
    EXPECT_EQ(Locale{"es"}.wholeNumber(1234.4), "1234");
    EXPECT_EQ(Locale{"es"}.wholeNumber(12345.4), "12.345");
}

TEST(LocaleTest, HourPatternAndDayPeriods) {
    auto english = Locale{"en_US"}.hourPattern();
    ASSERT_TRUE(english.has_value());
    EXPECT_NE(english->find('a'), std::string::npos) << *english;
    auto german = Locale{"de"}.hourPattern();
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->find('a'), std::string::npos) << *german;
    EXPECT_EQ(Locale{"en"}.amSymbol(), "AM");
    EXPECT_EQ(Locale{"en"}.pmSymbol(), "PM");
    EXPECT_NE(Locale{"uk"}.amSymbol(), "AM");
}

TEST(LocaleTest, AbbreviatedWeekdayInTheGivenZone) {
    // 2026-09-20 22:30 UTC: still Sunday in UTC, already Monday in Tokyo.
    const Instant late = Instant::fromSecondsSince1970(1789943400);
    EXPECT_EQ(Locale{"en_US"}.abbreviatedWeekday(late, "UTC"), "Sun");
    EXPECT_EQ(Locale{"en_US"}.abbreviatedWeekday(late, "Asia/Tokyo"), "Mon");
    EXPECT_EQ(Locale{"de_DE"}.abbreviatedWeekday(late, "Asia/Tokyo"), "Mo");
    EXPECT_EQ(Locale{"en_US"}.abbreviatedWeekday(late, "Nowhere/Atlantis"), "Sun");
}

TEST(LocaleTest, OddIdentifiersStillFormat) {
    // An identifier holding NUL or unknown to the locale data gets the root data.
    EXPECT_FALSE(Locale{std::string("en\0x", 4)}.integer(5).empty());
    EXPECT_EQ(Locale{"zz_QQ"}.integer(7), "7");
    EXPECT_EQ(Locale{""}.integer(7), "7");
    // Identifiers that are no locale at all never reach ICU's locale data:
    // the root locale's numbers and day periods, and no hour pattern.
    for (const char* bogus : {"abcdefghijklmnop", "not a locale", "en_US@calendar=gregorian;;;"}) {
        SCOPED_TRACE(bogus);
        const Locale locale{bogus};
        EXPECT_EQ(locale.integer(1234), "1,234");
        EXPECT_EQ(locale.wholeNumber(2.6), "3");
        EXPECT_EQ(locale.hourPattern(), std::nullopt);
        EXPECT_EQ(locale.amSymbol(), "AM");
        EXPECT_EQ(locale.pmSymbol(), "PM");
    }
}

TEST(LocaleTest, CurrentLocaleFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> variables;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
        {{{"LC_ALL", "uk_UA.UTF-8@euro"}, {"LANG", "de_DE.UTF-8"}}, "uk_UA"},
        {{{"LC_ALL", ""}, {"LANG", "es_ES"}}, "es_ES"},
        {{{"LANG", "C.UTF-8"}}, "en_US_POSIX"},
        {{{"LANG", "POSIX"}}, "en_US_POSIX"},
        {{}, "en_US_POSIX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Locale::current(FakeEnvironment(c.variables)).identifier, c.expected);
    }
}

TEST(LocaleTest, PreferredLanguagesFromTheEnvironment) {
    EXPECT_EQ(
        Locale::preferredLanguages(FakeEnvironment({{"LANGUAGE", "uk_UA:en"}, {"LANG", "en_US.UTF-8"}})),
        (std::vector<std::string>{"uk-UA", "en", "en-US"}));
    EXPECT_EQ(Locale::preferredLanguages(FakeEnvironment({{"LANGUAGE", "de::de"}, {"LANG", "de.UTF-8"}})),
              (std::vector<std::string>{"de"}));
    EXPECT_EQ(Locale::preferredLanguages(FakeEnvironment({})), (std::vector<std::string>{"en-US-POSIX"}));
}

TEST(LocaleTest, CachedDataIsSafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            const char* locales[] = {"en", "de", "uk", "ru"};
            std::string last;
            for (int round = 0; round < 200; ++round) {
                last = Locale{locales[(i + static_cast<std::size_t>(round)) % 4]}.integer(1000);
                Locale{locales[i % 4]}.pmSymbol();
            }
            results[i] = last;
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_FALSE(result.empty());
}

}  // namespace
}  // namespace quorl
