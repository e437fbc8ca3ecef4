#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Output = AssistantTools::Output;

class SummaryToolTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    Store store() const {
        Store::Services services;
        services.calendar = Calendar::utc();
        return Store(folder.path(), FileFormat::org, std::nullopt, services);
    }
    AssistantTools tools(Legends legends = {}) const {
        return AssistantTools(folder.path(), {}, store(), Day{2026, 9, 20}, std::move(legends));
    }
    void write(const Day& day, const Tally& tally, std::int64_t peak = 0) const {
        DayFile file;
        file.tally = tally;
        file.peakPerMinute = peak;
        store().write(file, day);
    }
    Output summary(std::optional<std::string> from, std::optional<std::string> to) const {
        AssistantTools::Arguments arguments;
        if (from) arguments["from"] = *from;
        if (to) arguments["to"] = *to;
        return tools().run("summary", arguments);
    }
    static std::string firstLine(const Output& output) {
        return std::string(text::lines(output.text).front());
    }
};

TEST_F(SummaryToolTest, AWeekWithoutTyping) {
    const auto output = summary(std::nullopt, std::nullopt);
    EXPECT_EQ(output, (Output{"Period 2026-09-14 to 2026-09-20: 7 days, 0 with typing.\n"
                              "Keystrokes 0; active hours 0; per active hour 0; busiest minute 0.\n"
                              "Clicks 0; mouse moved 0 m.\n"
                              "By hour of the day, 0 to 23: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                              "Most pressed keys: none\n"
                              "Most used shortcuts: none\n"
                              "Per day: ",
                              false,
                              {}}));
}

TEST_F(SummaryToolTest, Periods) {
    struct Case {
        std::optional<std::string> from;
        std::optional<std::string> to;
        std::string first;
    };
    for (const Case& c : {
             Case{std::nullopt, std::string("2026-09-10"),
                  "Period 2026-09-04 to 2026-09-10: 7 days, 0 with typing."},
             Case{std::string("2026-09-18"), std::nullopt,
                  "Period 2026-09-18 to 2026-09-20: 3 days, 0 with typing."},
             Case{std::string("2026-09-20"), std::string("2026-09-20"),
                  "Period 2026-09-20 to 2026-09-20: 1 days, 0 with typing."},
             Case{std::nullopt, std::string(" \t2026-09-10\u3000"),
                  "Period 2026-09-04 to 2026-09-10: 7 days, 0 with typing."},
             Case{std::string("yesterday"), std::string("2026-9-20"),
                  "Period 2026-09-14 to 2026-09-20: 7 days, 0 with typing."},
             Case{std::string("2025-08-17"), std::string("2026-09-20"),
                  "Period 2025-08-17 to 2026-09-20: 400 days, 0 with typing."},
             Case{std::string("2025-08-16"), std::string("2026-09-20"),
                  "Period 2025-08-17 to 2026-09-20: 400 days, 0 with typing (cut to the last 400)."},
             Case{std::string("1990-01-01"), std::string("2026-09-20"),
                  "Period 2025-08-17 to 2026-09-20: 400 days, 0 with typing (cut to the last 400)."},
             // A day past its month's end stands for the month's last day.
             Case{std::string("2026-02-01"), std::string("2026-02-31"),
                  "Period 2026-02-01 to 2026-02-28: 28 days, 0 with typing."},
             Case{std::string("2026-02-31"), std::string("2026-02-31"),
                  "Period 2026-02-28 to 2026-02-28: 1 days, 0 with typing."},
             Case{std::string("2028-02-30"), std::string("2028-03-01"),
                  "Period 2028-02-29 to 2028-03-01: 2 days, 0 with typing."},
             Case{std::string("2026-04-31"), std::string("2026-05-31"),
                  "Period 2026-04-30 to 2026-05-31: 32 days, 0 with typing."},
         }) {
        SCOPED_TRACE(c.from.value_or("-") + " " + c.to.value_or("-"));
        const auto output = summary(c.from, c.to);
        EXPECT_FALSE(output.isError);
        EXPECT_EQ(firstLine(output), c.first);
    }
    EXPECT_EQ(summary("2026-09-20", "2026-09-14"), (Output{"\"from\" is after \"to\".", true, {}}));
    const AssistantTools noStore(folder.path(), {}, std::nullopt, Day{2026, 9, 20}, {});
    EXPECT_EQ(noStore.run("summary", {}), (Output{"Unknown tool: summary", true, {}}));
}

TEST_F(SummaryToolTest, ADayPastTheMonthsEndCountsNoDayOfTheNextMonth) {
    Tally typed;
    typed.add(std::uint16_t{0}, 9, 5);
    write(Day{2026, 2, 1}, typed);
    write(Day{2026, 2, 28}, typed);
    write(Day{2026, 3, 1}, typed);
    const auto output = summary("2026-02-01", "2026-02-31");
    const auto lines = text::lines(output.text);
    EXPECT_EQ(lines.front(), "Period 2026-02-01 to 2026-02-28: 28 days, 2 with typing.");
    EXPECT_EQ(lines.back(), "Per day: 2026-02-01 5, 2026-02-28 5");
}

// Counts near the int64 limit are held there, and the keyboard's share is
// taken of the true sum.
TEST_F(SummaryToolTest, SumsAtTheLimitStayHeldAndShared) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    Tally full;
    full.add(std::uint16_t{0}, 9, most);
    Tally::MouseHour mouse;
    mouse.clicks = most;
    mouse.moved = most;
    full.add(mouse, 9);
    mouse.clicks = 0;
    full.add(mouse, 10);
    write(Day{2026, 9, 20}, full);
    const std::string answer = summary("2026-09-20", std::nullopt).text;
    const auto lines = text::lines(answer);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2],
              "Clicks 9223372036854775807; mouse moved 2434970217729661 m; keyboard 50% of the work.");
}

TEST_F(SummaryToolTest, FiguresOfAPeriod) {
    Tally first;
    first.add(std::uint16_t{0}, 9, 1);    // "a": named A
    first.add(std::uint16_t{49}, 10, 1);  // no legend list: "key 49"
    first.add(std::uint16_t{36}, 11, 1);  // "return": written as it is
    Tally::MouseHour mouse;
    mouse.clicks = 2;
    mouse.right = 1;
    mouse.moved = 6000;
    first.add(mouse, 9);
    first.add(Tally::Chord{Modifiers::command | Modifiers::shift, 1}, 9, 4);
    first.add(Tally::Chord{Modifiers::control, 36}, 9, 2);
    write(Day{2026, 9, 14}, first, 41);
    Tally second;
    second.addUnkeyed(3, 23);
    mouse.moved = 4000;
    second.add(mouse, 23);
    write(Day{2026, 9, 19}, second, 7);

    const auto output = tools({{0, {"a", "A"}}, {1, {"s"}}, {36, {"return"}}, {49, {}}}).run("summary", {});
    EXPECT_EQ(output.text,
              "Period 2026-09-14 to 2026-09-20: 7 days, 2 with typing.\n"
              "Keystrokes 6; active hours 4; per active hour 1; busiest minute 41.\n"
              "Clicks 6; mouse moved 2 m; keyboard 50% of the work.\n"
              "By hour of the day, 0 to 23: 0 0 0 0 0 0 0 0 0 1 1 1 0 0 0 0 0 0 0 0 0 0 0 3\n"
              "Most pressed keys: A 17%, return 17%, key 49 17%\n"
              "Most used shortcuts: ⇧⌘S 4, ⌃⏎ 2\n"
              "Per day: 2026-09-14 3, 2026-09-19 3");
}

TEST_F(SummaryToolTest, PercentagesCapsAndThePerDayLine) {
    Tally clicksOnly;
    Tally::MouseHour mouse;
    mouse.middle = 1;
    clicksOnly.add(mouse, 3);
    write(Day{2026, 9, 20}, clicksOnly);
    EXPECT_NE(
        summary("2026-09-20", std::nullopt).text.find("Clicks 1; mouse moved 0 m; keyboard 0% of the work."),
        std::string::npos);

    // 1 of 200 keystrokes is 1%, 1 of 201 is 0%; 13 keys and 11 shortcuts
    // show the 12 and 10 busiest.
    Tally busy;
    busy.add(std::uint16_t{100}, 0, 1);
    busy.add(std::uint16_t{101}, 0, 188);
    for (std::uint16_t code = 0; code < 11; ++code) {
        busy.add(std::uint16_t(code + 1), 0, 1);
        busy.add(Tally::Chord{Modifiers::command, code}, 0, 20 - code);
    }
    write(Day{2026, 9, 19}, busy);
    const std::string busyDay = summary("2026-09-19", "2026-09-19").text;
    const auto lines = text::lines(busyDay);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(
        lines[4],
        "Most pressed keys: key 101 94%, key 1 1%, key 2 1%, key 3 1%, key 4 1%, key 5 1%, key 6 1%, key 7 "
        "1%, key 8 1%, key 9 1%, key 10 1%, key 11 1%");
    EXPECT_TRUE(lines[5].ends_with("⌘ key 8 12, ⌘ key 9 11")) << lines[5];
    busy.add(std::uint16_t{101}, 0, 1);
    write(Day{2026, 9, 19}, busy);
    EXPECT_NE(summary("2026-09-19", "2026-09-19").text.find(", key 11 0%"), std::string::npos);

    // 62 typing days keep the per-day line, 63 drop it.
    Tally one;
    one.add(std::uint16_t{0}, 12, 1);
    for (int i = 0; i < 62; ++i) write(Day{2026, 7, 1}.adding(i, Calendar::utc()), one);
    EXPECT_EQ(text::lines(summary("2026-07-01", "2026-08-31").text).size(), 7u);
    write(Day{2026, 9, 1}, one);
    const std::string longer = summary("2026-07-01", "2026-09-01").text;
    const auto withoutPerDay = text::lines(longer);
    ASSERT_EQ(withoutPerDay.size(), 6u);
    EXPECT_EQ(withoutPerDay[0], "Period 2026-07-01 to 2026-09-01: 63 days, 63 with typing.");
}

}  // namespace
}  // namespace quorl
