#pragma once
// Saved reports: a human-readable account of one day, week or month (figures,
// activity by hour or by day, the busiest keys and key combinations) written
// as a Markdown or Org document in the user's language.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Folder/Summary.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Locale.hpp"

namespace quorl {

struct Report {
    /// The span a report covers.
    struct Period {
        enum Value : std::uint8_t { day, week, month };
        Value value = day;

        constexpr Period() = default;
        constexpr Period(Value v) : value(v) {}  // NOLINT: a case converts to its period
        constexpr auto operator<=>(const Period&) const = default;

        static constexpr std::array<Value, 3> allCases{day, week, month};

        /// "day", "week" or "month": the word in the report's file name.
        std::string_view rawValue() const;
        /// Exactly "day", "week" or "month" (case-sensitive); none otherwise.
        static std::optional<Period> fromRawValue(std::string_view raw);
        /// The number of days covered: 1, 7 or 30.
        std::int64_t days() const;
    };

    Period period;
    /// The last day of the period.
    Day endingOn;
    /// The totals printed: the summary of the period's days ending on `endingOn`.
    Summary summary;
    /// A percentage against the usual, printed with its sign when given.
    std::optional<std::int64_t> comparison;
    /// The board's and the layout's names, shown as given.
    std::optional<std::string> board;
    std::optional<std::string> layout;
    /// The legends of the layout in use, which name the keys.
    Legends legends;

    bool operator==(const Report&) const = default;

    /// The file stem: the day text of `endingOn`, "-" and the period's word
    /// ("2024-03-05-week").
    std::string fileName() const;

    /// The title: "report.title_day" with the day, or "report.title_range"
    /// from the period's first day (counted back in `calendar`) to `endingOn`.
    std::string title(const Words& words, const Calendar& calendar = Calendar::current()) const;

    /// The whole document in `format`: title, figures, the activity table, the
    /// busiest keys and the key combinations, in the language of `words`, with
    /// every count written in the number style of `locale`. Every section is
    /// written, an empty table with its header only; the text ends with the
    /// last table line. Never fails.
    std::string text(FileFormat format, const Locale& locale, const Words& words,
                     const Calendar& calendar = Calendar::current()) const;
};

}  // namespace quorl

template <>
struct std::hash<quorl::Report::Period> {
    std::size_t operator()(quorl::Report::Period p) const noexcept { return p.value; }
};
