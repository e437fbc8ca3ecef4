#pragma once
// The thresholds that judge each practised letter, the states a letter passes
// through, and the small vocabularies of a lesson: its lengths, the digit and
// mark courses, the settings keys of opened letters and the pause rule.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/Instant.hpp"
#include "QuorlCore/Platform/RawValue.hpp"
#include "QuorlCore/Platform/Settings.hpp"
#include "QuorlCore/Practice/LetterStats.hpp"

namespace quorl {

/// A closed range of whole numbers, lower...upper.
struct ClosedRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    constexpr bool contains(std::int64_t value) const { return value >= lower && value <= upper; }
    constexpr std::int64_t clamped(std::int64_t value) const {
        return value < lower ? lower : (value > upper ? upper : value);
    }
    bool operator==(const ClosedRange&) const = default;
};

/// Where a letter stands in the teaching order.
enum class LetterState { notStarted, learning, learned, slipping };

/// "notStarted", "learning", "learned" or "slipping".
std::string_view rawValue(LetterState state);
/// Exact matches of the four words.
template <>
std::optional<LetterState> fromRawValue<LetterState>(std::string_view word);

/// The rules compare letters as characters: the letters of an order, of an
/// open list and of every table are taken in their canonical composition
/// (NFC), and the letters they return are in that form.
struct PracticeRules {
    /// Speed a letter must reach, in words per minute (a word is 5 characters).
    std::int64_t targetWPM = 35;
    /// Accuracy a letter must reach.
    double targetAccuracy = 0.95;
    /// Timed presses needed before speed and accuracy count.
    std::int64_t samples = 60;
    /// Days of practice needed before a letter counts as learned.
    std::int64_t minDays = 2;
    /// Letters open at the beginning.
    std::int64_t start = 6;

    bool operator==(const PracticeRules&) const = default;

    /// The speeds the host application's picker offers.
    static constexpr std::array<std::int64_t, 4> speeds{30, 35, 45, 60};
    /// The settings key of the target speed.
    static constexpr std::string_view speedKey = "practice.targetWPM";
    /// The speeds a custom entry may take.
    static constexpr ClosedRange customSpeeds{10, 150};
    /// The picker's entry for a custom speed.
    static constexpr std::int64_t customTag = 0;

    /// The default rules.
    PracticeRules() = default;
    /// The default rules with `targetWPM` clamped to `customSpeeds`.
    explicit PracticeRules(std::int64_t targetWPM);

    /// `table` with its letters in their canonical composition, as the rules
    /// compare them: `table` itself when they are already, else `storage`
    /// filled (the statistics of letters that compose alike added up).
    static const LetterTable& canonical(const LetterTable& table, LetterTable& storage);

    /// 60000 / (`targetWPM` × 5), integer division: milliseconds per press at
    /// the target speed (342 for 35 WPM). A target below 1 counts as 1.
    std::int64_t targetMilliseconds() const;
    /// Words per minute at `milliseconds` per press: 0 below 1 ms, else
    /// 60000 / (milliseconds × 5), integer division.
    static std::int64_t wpm(std::int64_t milliseconds);

    /// Enough timed presses for speed and accuracy to count.
    bool calibrated(const LetterStats& stats) const;
    /// Calibrated, at or under the target time per press, at or over the target accuracy.
    bool meetsMark(const LetterStats& stats) const;
    /// Meets the mark and was practised on at least `minDays` days.
    bool learned(const LetterStats& stats) const;
    /// 1.0 when learned; otherwise a share of samples, speed and accuracy,
    /// never above 0.95 and never below 0.
    double progress(const LetterStats& stats) const;

    /// The letter's state from its statistics over all time and of late.
    LetterState state(bool open, const LetterStats& total, const LetterStats& recent) const;
    /// How far along the letter is, 0...1.
    double level(const LetterStats& total, const LetterStats& recent) const;

    /// An open letter that needs work: slipping, or missed of late.
    struct Work {
        std::string letter;
        std::int64_t misses = 0;
        bool slipping = false;
        bool operator==(const Work&) const = default;
    };
    /// The open letters that slip or were missed recently: slipping first,
    /// then more misses first, then by the letter's first position in `open`
    /// (a letter given twice is listed twice, side by side); at most `limit`.
    std::vector<Work> needsWork(const std::vector<std::string>& open, const LetterTable& total,
                                const LetterTable& recent, std::int64_t limit) const;

    /// The letters of `order` to practise: at least max(`atLeast`, `first` or
    /// `start`) of them, and further up to and including the first letter not
    /// yet learned; never more than the whole order.
    std::vector<std::string> open(const std::vector<std::string>& order, const LetterTable& stats,
                                  std::optional<std::int64_t> first, std::int64_t atLeast) const;

    /// The open letter to practise most: the unlearned one with the fewest
    /// samples, then the slowest, then the earliest; the last open letter when
    /// all are learned; none when nothing is open.
    std::optional<std::string> focus(const std::vector<std::string>& open, const LetterTable& stats) const;

    /// `wpm` when it is one of `speeds`, else `customTag`.
    static std::int64_t speedTag(std::int64_t wpm);
    /// The speed picked: `tag` itself, or for `customTag` 50 when `current`
    /// is one of `speeds`, else `current`.
    static std::int64_t speed(std::int64_t picking, std::int64_t current);
};

/// A lesson's length in words.
struct LessonLength {
    enum Value : std::int64_t { shortLesson = 15, medium = 30, longLesson = 60 };
    Value value = medium;

    constexpr LessonLength() = default;
    constexpr LessonLength(Value v) : value(v) {}  // NOLINT: a case converts to its length
    constexpr bool operator==(const LessonLength&) const = default;

    static constexpr std::array<Value, 3> allCases{shortLesson, medium, longLesson};
    /// The settings key of the lesson length.
    static constexpr std::string_view key = "practice.length";
    static constexpr Value usual = medium;
    /// The lengths a custom entry may take.
    static constexpr ClosedRange custom{5, 200};
    /// The picker's entry for a custom length.
    static constexpr std::int64_t customTag = -1;

    /// The number of words.
    constexpr std::int64_t rawValue() const { return value; }
    /// 15, 30 or 60; none for every other number.
    static std::optional<LessonLength> fromRawValue(std::int64_t words);
    /// The length of a stored setting: `medium` when absent, `shortLesson`
    /// for 15, `longLesson` for 60, `medium` for anything else.
    static LessonLength fromStored(std::optional<std::int64_t> stored);

    /// The words of a stored setting: 30 when absent or 0, else clamped to `custom`.
    static std::int64_t words(std::optional<std::int64_t> stored);
    /// `words` when it is 15, 30 or 60, else `customTag`.
    static std::int64_t tag(std::int64_t words);
    /// The words picked: `tag` itself, or for `customTag` 45 when `current` is
    /// 15, 30 or 60, else `current`.
    static std::int64_t words(std::int64_t picking, std::int64_t current);
};

/// The settings keys under which the host application remembers how many
/// letters are open.
struct PracticeOpened {
    static constexpr std::string_view prefix = "practice.opened.";
    /// "practice.opened." + language.
    static std::string key(std::string_view language);
    /// `key(language)`, followed by "." + layout when a layout is given.
    static std::string key(std::string_view language, const std::optional<std::string>& layout);
    /// Removes every key of `settings` that begins with `prefix`.
    static void forget(SettingsStore& settings);
};

/// The two special courses, for digits and for marks.
struct PracticeCourse {
    enum Value : std::uint8_t { digits, marks };
    Value value = digits;

    constexpr PracticeCourse() = default;
    constexpr PracticeCourse(Value v) : value(v) {}  // NOLINT: a case converts to its course
    constexpr bool operator==(const PracticeCourse&) const = default;

    static constexpr std::array<Value, 2> allCases{digits, marks};

    /// "digits" or "marks".
    std::string_view rawValue() const;
    /// Exactly "digits" or "marks"; none for any other text.
    static std::optional<PracticeCourse> fromRawValue(std::string_view raw);

    /// The teaching order, one character each: "1234567890", or the eleven
    /// marks , . ' - ? ! ; : " ( ).
    std::vector<std::string> order() const;
    /// Letters open at the beginning: 4.
    std::int64_t start() const { return 4; }
    /// "practice.opened." + the raw value.
    std::string openedKey() const;
    /// `openedKey()`, followed by "." + layout when a layout is given.
    std::string openedKey(const std::optional<std::string>& layout) const;
    /// The course that teaches `character` (compared in its canonical
    /// composition): digits first, then marks; none for any other.
    static std::optional<PracticeCourse> of(std::string_view character);
};

/// When a running lesson counts as paused.
struct PracticePause {
    /// Seconds without a press after which an active lesson is paused.
    static constexpr double after = 5.0;
    /// A begun, unfinished lesson is paused when it is not active, or when it
    /// is active and its last press lies `after` seconds or more before `now`
    /// (an active lesson without a press is not paused). A lesson that has
    /// not begun or is done is never paused.
    static bool paused(bool begun, bool done, bool active, std::optional<Instant> last, Instant now);
};

}  // namespace quorl
