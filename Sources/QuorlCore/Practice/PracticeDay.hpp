#pragma once
// One day of typing practice (or one finished lesson): letter statistics over
// all layouts and per layout, time, lessons and best speeds, with the merge of
// two records of one day and the practice day file in Markdown or Org.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Practice/LetterStats.hpp"

namespace quorl {

struct PracticeDay {
    // Letters are compared as characters: wherever they enter (a merge, a
    // file), they are taken in their canonical composition (NFC). Layout
    // names are taken as the file holds them (`layoutKey`).

    /// Every letter practised this day, all layouts together.
    LetterTable letters;
    /// The same statistics per layout name; the empty name holds letters
    /// whose layout was not recorded.
    std::map<std::string, LetterTable> byLayout;
    /// Seconds practised.
    std::int64_t seconds = 0;
    /// Lessons finished.
    std::int64_t lessons = 0;
    /// The layout practised last; none when not recorded.
    std::optional<std::string> layout;
    /// The day's best speed in words per minute, all layouts together; 0 = none.
    std::int64_t best = 0;
    /// The day's best speed per layout name.
    std::map<std::string, std::int64_t> bests;
    /// The rows of the Day section that are none of the above, by key, as
    /// the file holds them: a rewrite keeps them.
    std::map<std::string, std::string> otherMeta;

    bool operator==(const PracticeDay&) const = default;

    /// `letters` with no layout; otherwise that layout's letters (under the
    /// name or its `layoutKey`), empty when it has none.
    LetterTable lettersOn(const std::optional<std::string>& layoutName) const;
    /// `best` with no layout; otherwise that layout's best (under the name or
    /// its `layoutKey`), 0 when it has none.
    std::int64_t bestOn(const std::optional<std::string>& layoutName) const;

    /// Merges a table of the same day into `into`, each letter of `source`
    /// taken in its canonical composition: a letter in both gets the sums of
    /// presses, misses, timed and milliseconds and the larger `days`; a new
    /// letter is inserted as it is. Sums are held at the int64 limits.
    static void add(const LetterTable& source, LetterTable& into);

    /// Adds another record of the same day into this one: letters per layout
    /// and overall, seconds and lessons summed, `other`'s layout taken when it
    /// has one, the larger best speeds kept, `other`'s other rows added where
    /// this day has none of that key. Both days' letters are taken in
    /// their canonical composition and their layout names as `layoutKey`
    /// gives them. Merging the empty day changes nothing.
    void merge(const PracticeDay& other);

    /// True when the day file can hold `letter`: one character that a table
    /// cell keeps exactly. "|", white space and line breaks cannot be held.
    static bool canHold(std::string_view letter);
    /// A layout name as the day file holds it, and so the name under which
    /// merges file a layout: every "|" and line break becomes a space and
    /// white space at either end is dropped ("a|b" is held as "a b").
    static std::string layoutKey(std::string_view name);

    /// The practice day file for `day`: the title "Practice YYYY-MM-DD" and
    /// the sections Letters and Day. Letters are written in their canonical
    /// composition (canonically equal ones as one letter); a letter the file
    /// cannot hold (`canHold`) is left out, and layout names are written as
    /// `layoutKey` gives them; so is a row of `otherMeta` whose key is one of
    /// the section's own, or whose key or value a table cell cannot keep.
    /// A day whose text would pass `FileCopies::dataFileLimit`, as its
    /// padding can from a file within it, throws `FileError` with
    /// `std::errc::file_too_large` before the text is made.
    std::string text(FileFormat format, const Day& day) const;

    /// Reads a practice day file in either format. Never fails: rows that do
    /// not fit are skipped; a foreign text gives the empty day. Counts are
    /// decimal integers with an optional sign, summed as signed 64-bit
    /// values (held at their limits). A letter read has `days` 1 when it has
    /// presses above 0, else 0.
    static PracticeDay fromText(std::string_view text);
};

}  // namespace quorl
