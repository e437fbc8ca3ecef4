#pragma once
// One day's counts as recorded on one Mac, and its Org or Markdown document.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/Tally.hpp"

namespace quorl {

struct DayFile {
    Tally tally;
    std::int64_t peakPerMinute = 0;
    std::int64_t pausedMinutes = 0;
    std::optional<std::string> board;
    std::optional<std::string> layout;
    std::map<std::string, std::string> otherMeta;

    bool operator==(const DayFile&) const = default;

    /// Reads a day-file document (any case of headings, legacy tab-separated
    /// rows and the legacy "Meta" section included). Never fails: rows and
    /// sections it does not understand are skipped one by one.
    static DayFile fromText(std::string_view text);

    /// The whole document for `day` in `format`. Metadata values are kept
    /// inside their cells ("|" and line breaks become spaces).
    std::string text(FileFormat format, const Day& day) const;

    /// Adds one drained stretch of counting: the tally is merged, the peak is
    /// the larger one, and positive paused minutes are added.
    void merge(const Tally& counted, std::int64_t peak, std::int64_t paused);
};

}  // namespace quorl
