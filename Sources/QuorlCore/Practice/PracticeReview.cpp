#include "QuorlCore/Practice/PracticeReview.hpp"

#include <algorithm>
#include <cmath>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

LetterStats sum(const LetterTable& letters) {
    LetterStats total;
    for (const auto& [letter, stats] : letters) total = total + stats;
    return total;
}

}  // namespace

// Letters are compared as characters, as the rules compare them: every
// letter given and every table's letters are looked up in their canonical
// composition (NFC, `PracticeRules::canonical`).

std::int64_t LessonResult::starCount() const {
    return static_cast<std::int64_t>(std::count(stars.begin(), stars.end(), true));
}

std::int64_t LessonResult::minutesLeft() const {
    if (goalDone()) return 0;
    const double minutes =
        std::ceil(static_cast<double>(subtractSaturating(goalSeconds, todaySeconds)) / 60.0);
    return std::max<std::int64_t>(truncateToInteger(minutes), 1);
}

std::int64_t PracticeReview::speed(const LetterStats& stats) {
    const auto average = stats.averageMilliseconds();
    return average ? PracticeRules::wpm(*average) : 0;
}

std::int64_t PracticeReview::wpm(const PracticeDay& lesson) {
    return speed(sum(lesson.letters));
}

double PracticeReview::accuracy(const PracticeDay& lesson) {
    return sum(lesson.letters).accuracy();
}

bool PracticeReview::counts(const PracticeDay& lesson, const PracticeRules& rules) {
    return sum(lesson.letters).timed >= bestSamples && rules.targetAccuracy <= accuracy(lesson);
}

std::optional<std::int64_t> PracticeReview::usual(const std::vector<std::string>& letters,
                                                  const LetterTable& stats) {
    LetterTable storage;
    const LetterTable& table = PracticeRules::canonical(stats, storage);
    LetterStats total;
    for (const std::string& letter : letters) {
        if (auto found = table.find(text::normalizedNFC(letter)); found != table.end())
            total = total + found->second;
    }
    if (total.timed < bestSamples) return std::nullopt;
    return speed(total);
}

LessonResult PracticeReview::review(const PracticeDay& lesson, const LetterTable& before,
                                    const LetterTable& after, const std::vector<std::string>& order,
                                    const PracticeRules& rules, std::int64_t bestEver, std::int64_t bestWeek,
                                    std::int64_t todaySeconds, std::int64_t goalSeconds, std::int64_t streak,
                                    std::int64_t opened) {
    LessonResult result;
    result.wpm = wpm(lesson);
    const double acc = accuracy(lesson);
    // The lesson's letters, each once as a character.
    LetterTable lessonStorage;
    std::vector<std::string> lessonLetters;
    for (const auto& [letter, stats] : PracticeRules::canonical(lesson.letters, lessonStorage))
        lessonLetters.push_back(letter);
    const auto usualSpeed = usual(lessonLetters, before);
    result.stars = {rules.targetAccuracy <= acc, result.wpm >= rules.targetWPM,
                    usualSpeed.has_value() && *usualSpeed < result.wpm};

    const std::int64_t atLeast = std::max<std::int64_t>(opened, 0);
    const auto openBefore = rules.open(order, before, std::nullopt, atLeast);
    const auto openAfter = rules.open(order, after, std::nullopt, atLeast);
    const bool counted = counts(lesson, rules);
    if (openBefore.size() < openAfter.size() && !openAfter.empty()) {
        result.news = LessonResult::News::newLetter(openAfter.back());
    } else if (counted && bestEver >= 1 && result.wpm > bestEver) {
        result.news = LessonResult::News::personalBest(subtractSaturating(result.wpm, bestEver));
    } else if (counted && bestWeek >= 1 && result.wpm > bestWeek) {
        result.news = LessonResult::News::weekBest();
    } else if (auto focus = rules.focus(openAfter, after)) {
        LetterTable afterStorage;
        const LetterTable& afterTable = PracticeRules::canonical(after, afterStorage);
        auto found = afterTable.find(*focus);
        result.news = LessonResult::News::focus(*focus, found == afterTable.end() ? 0 : speed(found->second));
    }

    result.accuracy = roundToInteger(acc * 100.0);
    result.seconds = lesson.seconds;
    result.todaySeconds = todaySeconds;
    result.goalSeconds = goalSeconds;
    result.streak = streak;
    return result;
}

std::vector<std::string> PracticeReview::slowest(const std::vector<std::string>& open,
                                                 const LetterTable& stats, std::int64_t count) {
    LetterTable storage;
    const LetterTable& table = PracticeRules::canonical(stats, storage);
    std::vector<std::pair<std::string, std::int64_t>> pairs;
    for (const std::string& given : open) {
        const std::string letter = text::normalizedNFC(given);
        auto found = table.find(letter);
        if (found == table.end() || found->second.timed <= 0) continue;
        if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == letter; }))
            continue;
        pairs.emplace_back(letter, *found->second.averageMilliseconds());
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> result;
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    for (std::size_t i = 0; i < pairs.size() && i < limit; ++i) result.push_back(pairs[i].first);
    return result;
}

}  // namespace quorl
