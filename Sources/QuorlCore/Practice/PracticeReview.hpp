#pragma once
// The verdict of a finished lesson: speed, accuracy, three stars, at most one
// piece of news and the daily goal; and the slowest open letters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QuorlCore/Practice/LetterStats.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"
#include "QuorlCore/Practice/PracticeRules.hpp"

namespace quorl {

struct LessonResult {
    /// The one piece of news a lesson can bring.
    struct News {
        enum class Kind { newLetter, personalBest, focus, weekBest };
        Kind kind = Kind::weekBest;
        std::string letter;     ///< newLetter and focus: the letter
        std::int64_t gain = 0;  ///< personalBest: words per minute above the old best
        std::int64_t wpm = 0;   ///< focus: the letter's current speed

        bool operator==(const News&) const = default;

        static News newLetter(std::string letter) { return {Kind::newLetter, std::move(letter), 0, 0}; }
        static News personalBest(std::int64_t gain) { return {Kind::personalBest, {}, gain, 0}; }
        static News focus(std::string letter, std::int64_t wpm) {
            return {Kind::focus, std::move(letter), 0, wpm};
        }
        static News weekBest() { return {Kind::weekBest, {}, 0, 0}; }
    };

    std::int64_t wpm = 0;       ///< the lesson's speed in words per minute
    std::int64_t accuracy = 0;  ///< the lesson's accuracy in percent, 0 to 100
    std::int64_t seconds = 0;   ///< the lesson's length in seconds
    /// Accuracy, speed and progress, in this order.
    std::array<bool, 3> stars{};
    std::optional<News> news;
    std::int64_t todaySeconds = 0;
    std::int64_t goalSeconds = 0;
    std::int64_t streak = 0;

    bool operator==(const LessonResult&) const = default;

    /// The number of stars earned.
    std::int64_t starCount() const;
    /// Today's seconds reach the goal.
    bool goalDone() const { return todaySeconds >= goalSeconds; }
    /// Whole minutes still to practise today, rounded up and at least 1; 0 when the goal is done.
    std::int64_t minutesLeft() const;
};

/// The review compares letters as characters, as `PracticeRules` does: the
/// letters it is given and those of every table are taken in their canonical
/// composition (NFC), and the letters it returns are in that form.
struct PracticeReview {
    /// The fewest timed presses with which a lesson's speed counts as a best
    /// and a group of letters has a usual speed.
    static constexpr std::int64_t bestSamples = 20;

    /// Words per minute of summed statistics: 0 without timed presses or below
    /// 1 ms per press, else 60000 / (5 × average milliseconds).
    static std::int64_t speed(const LetterStats& stats);

    /// The speed of all the lesson's letters together.
    static std::int64_t wpm(const PracticeDay& lesson);
    /// The accuracy of all the lesson's letters together, 0 to 1.
    static double accuracy(const PracticeDay& lesson);
    /// The lesson has at least `bestSamples` timed presses and reaches the target accuracy.
    static bool counts(const PracticeDay& lesson, const PracticeRules& rules);
    /// The speed of the letters' statistics summed (a letter without an entry
    /// adds nothing); none with fewer than `bestSamples` timed presses.
    static std::optional<std::int64_t> usual(const std::vector<std::string>& letters,
                                             const LetterTable& stats);

    /// The verdict of `lesson` (only its letters and seconds are used), with the
    /// statistics `before` and `after` it. `opened` is the number of letters
    /// kept open at least (a negative one counts as 0).
    static LessonResult review(const PracticeDay& lesson, const LetterTable& before, const LetterTable& after,
                               const std::vector<std::string>& order, const PracticeRules& rules,
                               std::int64_t bestEver, std::int64_t bestWeek, std::int64_t todaySeconds,
                               std::int64_t goalSeconds, std::int64_t streak, std::int64_t opened);

    /// Up to `count` letters of `open` with timed presses, slowest average
    /// first, ties in the order of `open`; each letter once.
    static std::vector<std::string> slowest(const std::vector<std::string>& open, const LetterTable& stats,
                                            std::int64_t count);
};

}  // namespace quorl
