#pragma once
// Practice days in the data folder: one file per day in each Mac's part,
// practice/YYYY-MM-DD.org or .md, read summed over every Mac, added to in this
// Mac's part only, and the summaries the trainer shows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Practice/LetterStats.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"

namespace quorl {

/// base/"practice"/<day>.<extension of the store's format>. Does not look at the disk.
std::filesystem::path practiceURL(const Store& store, const Day& day);

/// The day's practice over every part in parts order (merged), or for a
/// store of one folder its first copy that can be read (bytes that are not
/// UTF-8 read as U+FFFD), in the store's format first, then the other; a
/// legacy "tsv" copy is never read.
/// No readable copy gives the empty day. Never fails; may start downloads.
PracticeDay readPractice(const Store& store, const Day& day);

/// Merges `practice` into the day's file in this Mac's part and returns the
/// day's new content (without letters the file cannot hold, as
/// `PracticeDay::canHold` tells): reads that part's copy, merges, writes the whole file
/// atomically in the store's format (creating its folder), then removes the
/// copy in the other format, ignoring a failed removal. Other Macs' copies
/// are neither read nor touched. A copy that cannot be read is set aside
/// first and the day goes on from the rest (see `FileCopies`). Throws
/// `Store::UnreadableCopy` and writes nothing when a copy of the day in this
/// part is still only a placeholder before a readable one (its download is
/// requested), could not be read for a reason of the process, or an
/// unreadable one cannot be set aside; throws
/// `FileError` when the folder cannot be created or the file cannot be
/// written, or with `std::errc::file_too_large` when the day's file would
/// pass the `FileCopies::dataFileLimit` that its readers read (nothing is
/// written then); the previous file then stays. Throws `LinkInDataFolder`, having
/// changed nothing, when the part, its "practice" folder or a copy of the day
/// is a symbolic link inside the data folder.
PracticeDay addPractice(const Store& store, const PracticeDay& practice, const Day& day);

struct PracticeStreak {
    std::int64_t days = 0;
    bool todayDone = false;
    bool operator==(const PracticeStreak&) const = default;
};

/// The run of days that met the goal of `goalSeconds` (at least 1): today when
/// met, then each earlier day back to the first one that missed, reading at
/// most `limit` earlier days. An unmet today does not break the run. Never fails.
PracticeStreak practiceStreak(const Store& store, const Day& today, std::int64_t goalSeconds,
                              std::int64_t limit);

/// The letters of the `days` days (at least 1) ending on `today`, on `layout`
/// or on all layouts, added with `LetterStats` addition (so `days` counts the
/// days a letter was practised). Never fails.
LetterTable practiceRecent(const Store& store, const Day& today, std::int64_t days,
                           const std::optional<std::string>& layout);

/// The letters of every practice day of every part, added as in `practiceRecent`. Never fails.
LetterTable practiceTotals(const Store& store, const std::optional<std::string>& layout);

/// Every day with a practice file in some part, mapped to its practice over all parts. Never fails.
std::map<Day, PracticeDay> practiceDays(const Store& store);

struct PracticeBests {
    std::int64_t ever = 0;
    std::int64_t week = 0;
    bool operator==(const PracticeBests&) const = default;
};

/// The best speed of all days and of today and the six days before it, on
/// `layout` or on all layouts; 0 where there is none. Never fails.
PracticeBests practiceBests(const Store& store, const Day& today, const std::optional<std::string>& layout);

/// Converts this Mac's part of the data folder to the store's format: day
/// files, month roll-ups and practice days (see `Store::convert`). Returns the
/// number of files rewritten. Throws `FileError` at the first failed write,
/// folder creation or removal.
std::size_t convert(const Store& store);

}  // namespace quorl
