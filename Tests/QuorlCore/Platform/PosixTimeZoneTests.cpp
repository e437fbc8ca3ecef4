#include "QuorlCore/Platform/PosixTimeZone.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl {
namespace {

constexpr std::int64_t hour = 3600;

TEST(PosixTimeZoneTest, ReadsTheRulesOfZoneFiles) {
    // Instants are UTC seconds since 1970: 2040-01-15 12:00 and 2040-07-01 12:00.
    constexpr std::int64_t january = 2210241600, july = 2224756800;
    struct Case {
        const char* rule;
        std::int64_t winter, summer;
    };
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", hour, 2 * hour},
        {"EST5EDT,M3.2.0,M11.1.0", -5 * hour, -4 * hour},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 11 * hour, 10 * hour},
        {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, hour},
        {"IST-2IDT,M3.4.4/26,M10.5.0", 2 * hour, 3 * hour},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -2 * hour, -1 * hour},
        {"<+0545>-5:45", 5 * hour + 45 * 60, 5 * hour + 45 * 60},
        {"NZST-12NZDT-13:45,J60/2,300", 12 * hour, 13 * hour + 45 * 60},
        {"<+13>-13", 13 * hour, 13 * hour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto zone = PosixTimeZone::parse(c.rule);
        ASSERT_TRUE(zone.has_value());
        EXPECT_EQ(zone->offsetAt(january), c.winter);
        EXPECT_EQ(zone->offsetAt(july), c.summer);
    }
}

TEST(PosixTimeZoneTest, ChangesFallOnTheRulesDays) {
    const auto berlin = PosixTimeZone::parse("CET-1CEST,M3.5.0,M10.5.0/3").value();
    // 2040-03-25 01:00 UTC and 2040-10-28 01:00 UTC.
    EXPECT_EQ(berlin.offsetAt(2216250000 - 1), hour);
    EXPECT_EQ(berlin.offsetAt(2216250000), 2 * hour);
    EXPECT_EQ(berlin.offsetAt(2234998800 - 1), 2 * hour);
    EXPECT_EQ(berlin.offsetAt(2234998800), hour);
    EXPECT_EQ(berlin.changeAtOrBefore(2224756800), 2216250000);
    EXPECT_EQ(PosixTimeZone::parse("JST-9").value().changeAtOrBefore(2224756800), std::nullopt);
    // "J60" is March 1 in every year; "59" is February 29 in a leap year, and
    // the end of summer time is given in summer time (an hour ahead).
    const auto julian = PosixTimeZone::parse("AAA0BBB,J60/0,59/0").value();
    EXPECT_EQ(julian.changeAtOrBefore(2214172800), 2214172800);      // 2040-03-01 00:00
    EXPECT_EQ(julian.changeAtOrBefore(2214172800 - 1), 2214086400 - hour);  // 2040-02-28 23:00 UTC
}

TEST(PosixTimeZoneTest, RefusesWhatIsNoRule) {
    for (const char* text :
         {"", "EST", "E5", "EST5EDT", "EST5EDT,M3.2.0", "EST5EDT,M13.2.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0",
          "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J365", "EST5EDT,366,J365", "EST25", "<AB>3", "<ABC3",
          "EST5EDT,M3.2.0/168,M11.1.0", "EST5:60", "EST5 ", "EST5EDT,M3.2.0,M11.1.0,"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PosixTimeZone::parse(text).has_value());
    }
}

TEST(PosixTimeZoneTest, ReadsTheTailOfAZoneFileAndNothingFromATornOne) {
    const std::string bytes = FileSystem::real().readBytes("/usr/share/zoneinfo/America/New_York");
    const auto tail = PosixTimeZone::fromZoneFile(bytes);
    ASSERT_TRUE(tail.has_value());
    EXPECT_EQ(tail->rule.offsetAt(2224756800), -4 * hour);
    // The last transition the file lists: 2037-11-01 06:00 UTC.
    EXPECT_EQ(tail->lastTransition, 2140668000);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        if (PosixTimeZone::fromZoneFile(std::string_view(bytes).substr(0, size))) FAIL() << size;
    }
    std::string wrongVersion = bytes;
    wrongVersion[4] = '\0';
    EXPECT_FALSE(PosixTimeZone::fromZoneFile(wrongVersion).has_value());
}

}  // namespace
}  // namespace quorl
