#include "QuorlCore/Services/Feedback.hpp"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Platform/Digest.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

using Feedback::LogEntry;
using Feedback::Outcome;

TEST(FeedbackBody, TrimsAndLeavesOutEmptyNames) {
    const auto body =
        Feedback::payload(" \n It crashed / twice \n\t", "  ", " Ann\n", Feedback::bugMeta("practice"));
    EXPECT_EQ(Feedback::encode(body),
              R"({"body":"It crashed / twice","email":"Ann\n","meta":{"kind":"bug","page":"practice"}})");
    const auto named = Feedback::payload("x", "\u2003Bo\u00a0", "", {});
    EXPECT_EQ(Feedback::encode(named), R"({"body":"x","meta":{},"name":"Bo"})");
    EXPECT_EQ(
        Feedback::bugMeta("dashboard", Feedback::WindowSize{900, 600}),
        (std::map<std::string, std::string>{{"kind", "bug"}, {"page", "dashboard"}, {"window", "900x600"}}));
    EXPECT_THROW(Feedback::encode(json::Value(std::string("\xff"))), json::WriteError);
}

TEST(FeedbackExcerpt, DropsWatchLinesAndKeepsTheNewest) {
    std::vector<LogEntry> entries;
    for (int i = 0; i < 60; ++i) entries.push_back({"line " + std::to_string(i), "L" + std::to_string(i)});
    entries.push_back({"key \xE2\x80\x94 counted", "watch"});
    entries.push_back({"keyboard changed", "kept"});
    std::string expected;
    for (int i = 11; i < 60; ++i) expected += "L" + std::to_string(i) + "\n";
    expected += "kept";
    EXPECT_EQ(Feedback::excerpt(entries), expected);
    EXPECT_EQ(Feedback::excerpt({}), "");
    EXPECT_EQ(Feedback::excerpt({{"click \xE2\x80\x94 counted", "w"}}), "");
}

TEST(FeedbackExcerpt, ByteLimitDropsOldLinesAndCutsOneLongLineCleanly) {
    const std::string a(4000, 'a'), b(4000, 'b'), c(4000, 'c');
    EXPECT_EQ(Feedback::excerpt({{"1", a}, {"2", b}, {"3", c}}), c);
    const std::string longLine = std::string(3856, 'x') + std::string(6144, 'y');
    EXPECT_EQ(Feedback::excerpt({{"1", longLine}}), std::string(6144, 'y'));
    // "€" takes three bytes; a cut one byte into one leaves two stray bytes.
    std::string euros;
    for (int i = 0; i < 3000; ++i) euros += "\xE2\x82\xAC";
    euros += "a";
    const std::string cut = Feedback::excerpt({{"1", euros}});
    EXPECT_TRUE(text::isValidUTF8(cut));
    EXPECT_TRUE(cut.starts_with("\xEF\xBF\xBD\xEF\xBF\xBD\xE2\x82\xAC")) << cut.substr(0, 12);
    EXPECT_EQ(cut.size(), 6144u + 4);
}

TEST(FeedbackSignature, HmacOfTimestampDotBody) {
    EXPECT_EQ(Feedback::signature("secret", 0, ""), digest::hex(digest::hmacSha256("secret", "0.")));
    EXPECT_EQ(Feedback::signature("key", -12, "{\"a\":1}"),
              digest::hex(digest::hmacSha256("key", "-12.{\"a\":1}")));
    // RFC 4231 case 2, with the message split as timestamp "." body.
    EXPECT_EQ(digest::hex(digest::hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Feedback::signature("k", 1, "x").size(), 64u);
}

TEST(FeedbackOutcome, ByStatus) {
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t status;
        std::optional<std::int64_t> wait;
        Outcome outcome;
    };
    const Case cases[] = {
        {204, std::nullopt, Outcome::sent()},
        {200, 30, Outcome::sent()},
        {429, 90, Outcome::pause(2)},
        {429, 60, Outcome::pause(1)},
        {429, 61, Outcome::pause(2)},
        {429, 1, Outcome::pause(1)},
        {429, 0, Outcome::pause(1)},
        {429, -5, Outcome::pause(1)},
        {429, huge, Outcome::pause(huge / 60 + 1)},
        {429, std::nullopt, Outcome::pause(std::nullopt)},
        {503, std::nullopt, Outcome::noAnswer(503)},
        {0, std::nullopt, Outcome::noAnswer(0)},
        {404, std::nullopt, Outcome::refused(404, "gone")},
        {301, std::nullopt, Outcome::refused(301, "gone")},
        {-1, std::nullopt, Outcome::refused(-1, "gone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(Feedback::outcome(c.status, "gone", c.wait), c.outcome);
    }
}

}  // namespace
}  // namespace quorl
