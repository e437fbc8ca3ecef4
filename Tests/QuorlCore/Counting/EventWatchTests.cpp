#include "QuorlCore/Counting/EventWatch.hpp"

#include <gtest/gtest.h>

#include "QuorlCore/Counting/EventOrigin.hpp"

namespace quorl {
namespace {

using Kind = EventWatch::Kind;
using Verdict = EventWatch::Verdict;

TEST(EventWatchTest, KindsReadAndWriteTheirWordsExactly) {
    const std::string_view words[] = {"key", "modifier", "click", "right click", "middle click"};
    for (std::size_t i = 0; i < EventWatch::allKinds.size(); ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(rawValue(EventWatch::allKinds[i]), words[i]);
        EXPECT_EQ(fromRawValue<Kind>(words[i]), EventWatch::allKinds[i]);
    }
    for (std::string_view other : {"", "Key", "otherClick", "right  click", "key "}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(fromRawValue<Kind>(other).has_value());
    }
}

TEST(EventWatchTest, LinesNameTheKindAndTheVerdict) {
    struct Case {
        Kind kind;
        Verdict verdict;
        std::string_view line;
    };
    const Case cases[] = {
        {Kind::key, Verdict::counted(), "key \xE2\x80\x94 counted"},
        {Kind::key, Verdict::repeated(), "key \xE2\x80\x94 held, a repeat \xE2\x80\x94 not counted"},
        {Kind::modifier, Verdict::secureInput(),
         "modifier \xE2\x80\x94 password field \xE2\x80\x94 not counted"},
        {Kind::click, Verdict::mouseOff(),
         "click \xE2\x80\x94 mouse counting is off \xE2\x80\x94 not counted"},
        {Kind::rightClick, Verdict::postedBy("Remote Helper"),
         "right click \xE2\x80\x94 posted by Remote Helper \xE2\x80\x94 not counted"},
        {Kind::otherClick, Verdict::counted(), "middle click \xE2\x80\x94 counted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = EventWatch::line(c.kind, c.verdict);
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(EventWatch::isWatchLine(line));
    }
}

TEST(EventWatchTest, WatchLinesNeedAKindWordAndTheSeparator) {
    struct Case {
        std::string_view line;
        bool watch;
    };
    const Case cases[] = {
        {"key \xE2\x80\x94 anything", true},
        {"click \xE2\x80\x94 ", true},
        {"middle click \xE2\x80\x94 counted", true},
        {"keyboard \xE2\x80\x94 counted", false},
        {"key - counted", false},
        {"key\xE2\x80\x94 counted", false},
        {"key  \xE2\x80\x94 counted", false},
        {"key", false},
        {"click \xE2\x80", false},
        {"", false},
        {" key \xE2\x80\x94 counted", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(EventWatch::isWatchLine(c.line), c.watch);
    }
}

TEST(EventWatchTest, VerdictsCompareByCaseAndPostingName) {
    EXPECT_EQ(Verdict::postedBy("a"), Verdict::postedBy("a"));
    EXPECT_NE(Verdict::postedBy("a"), Verdict::postedBy("b"));
    EXPECT_NE(Verdict::postedBy(""), Verdict::counted());
    EXPECT_EQ(Verdict::repeated(), Verdict::repeated());
    EXPECT_NE(Verdict::repeated(), Verdict::mouseOff());
}

TEST(EventOriginTest, AnyProcessIdButZeroMeansPosted) {
    EXPECT_FALSE(EventOrigin::isInjected(0));
    EXPECT_TRUE(EventOrigin::isInjected(412));
    EXPECT_TRUE(EventOrigin::isInjected(-1));
}

}  // namespace
}  // namespace quorl
