#include "QuorlCore/Services/SiteNotice.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Window = SiteNotice::Window;

SiteNotice notice(std::optional<std::string> from, std::optional<std::string> until) {
    SiteNotice n;
    n.id = "n";
    n.title = "T";
    n.from = std::move(from);
    n.until = std::move(until);
    return n;
}

std::optional<Window> window(const std::string& from, const std::string& until, const Day& day) {
    return notice(from.empty() ? std::nullopt : std::optional(from),
                  until.empty() ? std::nullopt : std::optional(until))
        .window(day);
}

TEST(SiteNoticeReading, StrictPerNotice) {
    const auto n =
        SiteNotice::fromJSON(json::parse(R"({"id": "x", "title": "T", "text": null, "audience": ["beta"],
        "snooze_days": 7, "after_days": 0, "translations": {"de": {"title": "D", "text": null}}, "other": 1})"));
    EXPECT_EQ(n.audience, (std::vector<std::string>{"beta"}));
    EXPECT_EQ(n.snoozeDays, 7);
    EXPECT_EQ(n.afterDays, 0);
    EXPECT_FALSE(n.text);
    ASSERT_TRUE(n.translations);
    EXPECT_EQ(n.translations->at("de"), (SiteNotice::Words{"D", std::nullopt, std::nullopt}));
    for (const char* bad :
         {R"({"title": "T"})", R"({"id": "x", "title": 1})",
          R"({"id": "x", "title": "T", "snooze_days": "7"})",
          R"({"id": "x", "title": "T", "audience": "all"})", R"({"id": "x", "title": "T", "audience": [1]})",
          R"({"id": "x", "title": "T", "translations": {"de": "D"}})",
          R"({"id": "x", "title": "T", "translations": {"de": {"title": 2}}})", "[]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SiteNotice::fromJSON(json::parse(bad)), json::DecodingError);
    }
}

TEST(SiteNoticeWindow, YearlyAndFixedDays) {
    struct Case {
        const char* name;
        std::string from;
        std::string until;
        Day day;
        std::optional<Window> window;
    };
    const Case cases[] = {
        {"over new year, december",
         "12-20",
         "01-05",
         {2026, 12, 24},
         Window{Day{2026, 12, 20}, Day{2027, 1, 5}}},
        {"over new year, january",
         "12-20",
         "01-05",
         {2027, 1, 3},
         Window{Day{2026, 12, 20}, Day{2027, 1, 5}}},
        {"over new year, after the end", "12-20", "01-05", {2027, 1, 6}, std::nullopt},
        {"over new year, before the start", "12-20", "01-05", {2027, 12, 19}, std::nullopt},
        {"only from", "12-01", "", {2026, 12, 31}, Window{Day{2026, 12, 1}, Day{2026, 12, 31}}},
        {"only until", "", "01-15", {2026, 1, 15}, Window{Day{2026, 1, 1}, Day{2026, 1, 15}}},
        {"only until, after", "", "01-15", {2026, 1, 16}, std::nullopt},
        {"february 29 in 2027", "02-01", "02-29", {2027, 2, 10}, Window{Day{2027, 2, 1}, Day{2027, 2, 28}}},
        {"february 29 in 2028", "02-01", "02-29", {2028, 2, 29}, Window{Day{2028, 2, 1}, Day{2028, 2, 29}}},
        {"april 31", "04-31", "05-02", {2026, 4, 30}, Window{Day{2026, 4, 30}, Day{2026, 5, 2}}},
        {"mixed forms are fixed",
         "12-01",
         "2026-12-31",
         {2026, 3, 1},
         Window{std::nullopt, Day{2026, 12, 31}}},
        {"mixed forms, past the end", "12-01", "2026-12-31", {2027, 1, 1}, std::nullopt},
        {"fixed", "2026-05-01", "2026-05-03", {2026, 5, 3}, Window{Day{2026, 5, 1}, Day{2026, 5, 3}}},
        {"fixed, before", "2026-05-01", "2026-05-03", {2026, 4, 30}, std::nullopt},
        {"no bounds", "", "", {1999, 1, 1}, Window{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window(c.from, c.until, c.day), c.window);
    }
    EXPECT_EQ(notice("12-20", "01-05").hiddenKey({2027, 1, 3}), "n@2026");
    EXPECT_EQ(notice("12-20", "01-05").hiddenKey({2026, 12, 24}), "n@2026");
    EXPECT_EQ(notice(std::nullopt, std::nullopt).hiddenKey({2026, 1, 1}), "n");
    // Years at the ends of the range do not overflow.
    const Day last{std::numeric_limits<std::int64_t>::max(), 12, 24};
    EXPECT_TRUE(notice("12-20", "01-05").window(last));
}

TEST(SiteNoticeAudience, WordsAndLanguages) {
    SiteNotice n = notice(std::nullopt, std::nullopt);
    const Day day{2026, 1, 1};
    EXPECT_TRUE(n.applies(day, "anyone"));
    n.audience = std::vector<std::string>{};
    EXPECT_TRUE(n.applies(day, "anyone"));
    n.audience = std::vector<std::string>{"beta"};
    EXPECT_FALSE(n.applies(day, "anyone"));
    EXPECT_TRUE(n.applies(day, "beta"));
    n.audience = std::vector<std::string>{"beta", "all"};
    EXPECT_TRUE(n.applies(day, "anyone"));

    n.text = "text";
    n.label = "label";
    n.translations = std::map<std::string, SiteNotice::Words>{{"de", {"Titel", std::nullopt, std::nullopt}}};
    EXPECT_EQ(n.words("de"), (SiteNotice::Shown{"Titel", "text", "label"}));
    EXPECT_EQ(n.words("de-AT"), (SiteNotice::Shown{"T", "text", "label"}));
}

TEST(SiteNoticeLinks, OnlyWebMailAndOwnLinksAreOffered) {
    SiteNotice n = notice(std::nullopt, std::nullopt);
    struct Case {
        const char* link;
        bool offered;
    };
    const Case cases[] = {{"https://example.org/x", true},   {"HTTP://example.org", true},
                          {"javascript:alert(1)", false},    {"file:///etc/passwd", false},
                          {"mailto:a@example.org", true},    {"relative/page", false},
                          {"https://bad host", false},       {"dorvane://practice?letters=e,t", true},
                          {"dorvane://ai?q=my%20week", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        n.link = c.link;
        EXPECT_EQ(n.url().has_value(), c.offered);
        if (c.offered) {
            EXPECT_EQ(n.url()->text(), c.link);
        }
    }
    n.image = "https://example.org/i.png";
    EXPECT_EQ(n.imageURL(), URL::address("https://example.org/i.png"));
}

// Images and feed pages take web addresses only: http or https with a host
// and no user information (pages: https exactly). A link may also write to a
// mail address or open one of the application's own places.
TEST(SiteNoticeLinks, EachAddressTakesItsOwnKinds) {
    struct Case {
        const char* address;
        bool link;
        bool image;
        bool page;
    };
    const Case cases[] = {
        {"https://example.org/x", true, true, true},
        {"http://example.org/i.png", true, true, false},
        {"javascript:alert(1)", false, false, false},
        {"file:///etc/passwd", false, false, false},
        {"data:image/png;base64,AAAA", false, false, false},
        {"https://user:pw@example.org/", false, false, false},
        {"https://user@example.org/", false, false, false},
        {"https:evil", false, false, false},
        {"https:///path", false, false, false},
        {"mailto:help@example.org", true, false, false},
        {"MAILTO:help@example.org,team@example.org?subject=Hi", true, false, false},
        {"mailto:nobody", false, false, false},
        {"mailto:@example.org", false, false, false},
        {"mailto:help@", false, false, false},
        {"mailto://help@example.org", false, false, false},
        // An address that decodes to a line break or another control could add a header.
        {"mailto:a%0D%0ABcc:%20spy@example.org", false, false, false},
        {"mailto:%0A@example.org", false, false, false},
        {"mailto:a@example.org%00", false, false, false},
        {"mailto:a%E2%80%A8b@example.org", false, false, false},
        {"mailto:a%C2%85b@example.org", false, false, false},
        {"mailto:caf%C3%A9@example.org", true, false, false},
        {"mailto:help@example.org?subject=Hi%0D%0ABcc:%20spy@example.org", false, false, false},
        {"mailto:help@example.org?cc=a@example.org%0ABcc:spy@example.org", false, false, false},
        {"mailto:help@example.org?x%0A=1", false, false, false},
        {"mailto:help@example.org?subject=Hi&body=Line%0D%0ANext", true, false, false},
        {"dorvane://practice?letters=e,t", true, false, false},
        {"DORVANE-DEV://settings/ai", true, false, false},
        {"dorvane://about", true, false, false},
        {"dorvane://settings/privacy", false, false, false},
        {"dorvane://help", false, false, false},
        {"other://practice?letters=e,t", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SiteNotice n = notice(std::nullopt, std::nullopt);
        n.link = c.address;
        n.image = c.address;
        EXPECT_EQ(n.url().has_value(), c.link);
        EXPECT_EQ(n.imageURL().has_value(), c.image);
        const SiteLinks links{{{"terms", c.address}}};
        EXPECT_EQ(links.terms().text() == c.address, c.page);
    }
}

class SiteNoticeSnooze : public ::testing::Test {
protected:
    Calendar calendar = *Calendar::inZone("Europe/Berlin");
    Instant at(const Day& day, std::int64_t hour, std::int64_t minute) const {
        return *calendar.instant(DateParts{day.year, day.month, day.day, hour, minute, 0, 0, 0});
    }
};

TEST_F(SiteNoticeSnooze, HiddenUntilComesBackAtMidnightOrNever) {
    const Day d{2026, 3, 10};
    SiteNotice n = notice(std::nullopt, std::nullopt);
    n.snoozeDays = 7;
    EXPECT_EQ(n.hiddenUntil(at(d, 23, 50), d, calendar), at({2026, 3, 17}, 0, 0));
    n.until = "2026-03-12";
    EXPECT_EQ(n.hiddenUntil(at(d, 23, 50), d, calendar), std::nullopt);
    n.until = "2026-03-16";
    EXPECT_EQ(n.hiddenUntil(at(d, 23, 50), d, calendar), at({2026, 3, 17}, 0, 0));
    n.until.reset();
    n.snoozeDays.reset();
    EXPECT_EQ(n.hiddenUntil(at(d, 8, 0), d, calendar), at({2026, 3, 11}, 0, 0));
    for (std::int64_t days : {0, -3}) {
        n.snoozeDays = days;
        EXPECT_EQ(n.hiddenUntil(at(d, 8, 0), d, calendar), std::nullopt);
    }
}

TEST_F(SiteNoticeSnooze, HugeSnoozesDoNotOverflow) {
    const Day d{2026, 3, 10};
    SiteNotice n = notice(std::nullopt, std::nullopt);
    for (std::int64_t days : {std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(days);
        n.snoozeDays = days;
        auto until = n.hiddenUntil(at(d, 8, 0), d, calendar);
        ASSERT_TRUE(until);
        EXPECT_GT(*until, at(d, 8, 0));
        n.until = "2027-01-01";
        EXPECT_EQ(n.hiddenUntil(at(d, 8, 0), d, calendar), std::nullopt);
        n.until.reset();
    }
}

TEST(SiteNoticeChoice, FirstVisibleNoticeInOrder) {
    const Day today{2026, 5, 2};
    const Instant now = Instant::fromSecondsSince1970(1'777'700'000);
    SiteNotice later = notice(std::nullopt, std::nullopt);
    later.id = "later";
    SiteNotice fresh = notice(std::nullopt, std::nullopt);
    fresh.id = "fresh";
    fresh.afterDays = 0;
    const std::vector<SiteNotice> notices{later, fresh};
    auto pick = [&](std::int64_t days, const SiteNotice::HiddenTable& hidden,
                    const std::vector<std::string>& audience = {"everyone"}) -> std::string {
        const SiteNotice* found = SiteNotice::first(notices, audience, today, days, hidden, now);
        return found ? found->id : "";
    };
    EXPECT_EQ(pick(2, {}), "fresh");
    EXPECT_EQ(pick(3, {}), "later");
    EXPECT_EQ(pick(3, {}, {}), "");
    EXPECT_EQ(pick(3, {{"later", 0}}), "fresh");
    EXPECT_EQ(pick(3, {{"later", now.secondsSince1970() + 1}}), "fresh");
    EXPECT_EQ(pick(3, {{"later", now.secondsSince1970() - 1}}), "later");
    EXPECT_EQ(pick(0, {{"fresh", 0}}), "");
}

TEST(SiteNoticeDaysUsed, CountsChangesOfDay) {
    MemorySettings settings;
    const Day d{2026, 5, 2};
    EXPECT_EQ(SiteNotice::daysUsed(d, settings), 1);
    EXPECT_EQ(SiteNotice::daysUsed(d, settings), 1);
    EXPECT_EQ(SiteNotice::daysUsed({2026, 5, 3}, settings), 2);
    EXPECT_EQ(SiteNotice::daysUsed(d, settings), 3);
    EXPECT_EQ(settings.value("notices.lastDay"), SettingsValue{std::string("2026-05-02")});
    SiteNotice::countAsLongUsed(d, settings);
    EXPECT_EQ(settings.value("notices.daysUsed"), SettingsValue{std::int64_t{999}});
    EXPECT_EQ(SiteNotice::daysUsed(d, settings), 999);
    settings.set("notices.daysUsed", std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(SiteNotice::daysUsed({2026, 5, 4}, settings), std::numeric_limits<std::int64_t>::max());
}

TEST(SiteLinksTest, FeedPagesNeedHttpsElseTheSitesFolder) {
    const SiteLinks links{{{"terms", "https://example.org/terms"},
                           {"privacy", "http://example.org/privacy"},
                           {"help", "not a url"},
                           {"news", "HTTPS://example.org/news"}}};
    EXPECT_EQ(links.terms().text(), "https://example.org/terms");
    EXPECT_EQ(links.privacy().text(), SiteLinks::site().text() + "privacy/");
    EXPECT_EQ(links.page("help").text(), SiteLinks::site().text() + "help/");
    EXPECT_EQ(links.page("news").text(), SiteLinks::site().text() + "news/");
    EXPECT_EQ(links.page("missing").text(), SiteLinks::site().text() + "missing/");
    EXPECT_EQ(SiteLinks::site().scheme, "https");
    EXPECT_TRUE(SiteLinks::site().text().ends_with("/dorvane/"));
    EXPECT_EQ(SiteLinks::shared().text(),
              SiteLinks::site().text() + "?utm_source=dorvane-app&utm_medium=share");
    EXPECT_EQ(SiteLinks::maker().text(), "https://" + std::string(SiteLinks::makerHost));
}

TEST(BrandTest, MakerLogoIsInTheBundle) {
    auto logo = Brand::makerLogo(ResourceBundle(QUORL_SOURCE_RESOURCES));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->filename(), "maker.svg");
    test::TempFolder empty;
    EXPECT_FALSE(Brand::makerLogo(ResourceBundle(empty.path())));
}

}  // namespace
}  // namespace quorl
