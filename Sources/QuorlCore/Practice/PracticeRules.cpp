#include "QuorlCore/Practice/PracticeRules.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"

namespace quorl {

namespace {

constexpr std::array<std::string_view, 4> stateWords{"notStarted", "learning", "learned", "slipping"};
constexpr std::array<LetterState, 4> allStates{LetterState::notStarted, LetterState::learning,
                                               LetterState::learned, LetterState::slipping};

constexpr std::array<std::string_view, 10> digitOrder{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr std::array<std::string_view, 11> markOrder{",", ".", "'", "-", "?", "!", ";", ":", "\"", "(", ")"};

/// Each letter of `letters` in its canonical composition, in the same order.
std::vector<std::string> canonicalLetters(const std::vector<std::string>& letters) {
    std::vector<std::string> result;
    result.reserve(letters.size());
    for (const std::string& letter : letters) result.push_back(text::normalizedNFC(letter));
    return result;
}

const LetterStats& statsOf(const LetterTable& table, const std::string& letter) {
    static const LetterStats none;
    auto found = table.find(letter);
    return found == table.end() ? none : found->second;
}

}  // namespace

const LetterTable& PracticeRules::canonical(const LetterTable& table, LetterTable& storage) {
    const bool already = std::all_of(table.begin(), table.end(), [](const auto& entry) {
        return text::normalizedNFC(entry.first) == entry.first;
    });
    if (already) return table;
    PracticeDay::add(table, storage);
    return storage;
}

std::string_view rawValue(LetterState state) {
    return stateWords[static_cast<std::size_t>(state)];
}

template <>
std::optional<LetterState> fromRawValue<LetterState>(std::string_view word) {
    return caseWithRawValue(allStates, word);
}

PracticeRules::PracticeRules(std::int64_t wpm) : targetWPM(customSpeeds.clamped(wpm)) {}

std::int64_t PracticeRules::targetMilliseconds() const {
    return 60000 / multiplySaturating(std::max<std::int64_t>(targetWPM, 1), 5);
}

std::int64_t PracticeRules::wpm(std::int64_t milliseconds) {
    if (milliseconds < 1) return 0;
    return 60000 / multiplySaturating(milliseconds, 5);
}

bool PracticeRules::calibrated(const LetterStats& stats) const {
    return stats.timed >= samples;
}

bool PracticeRules::meetsMark(const LetterStats& stats) const {
    if (stats.timed <= 0 || stats.timed < samples) return false;
    return *stats.averageMilliseconds() <= targetMilliseconds() && stats.accuracy() >= targetAccuracy;
}

bool PracticeRules::learned(const LetterStats& stats) const {
    return meetsMark(stats) && stats.days >= minDays;
}

double PracticeRules::progress(const LetterStats& stats) const {
    if (learned(stats)) return 1.0;
    const double sampleShare = std::clamp(
        static_cast<double>(stats.timed) / static_cast<double>(std::max<std::int64_t>(samples, 1)), 0.0, 1.0);
    double speedShare = 0;
    if (stats.timed > 0) {
        const auto average = static_cast<double>(std::max<std::int64_t>(*stats.averageMilliseconds(), 1));
        speedShare = 0.6 * std::min(static_cast<double>(targetMilliseconds()) / average, 1.0);
    }
    const double accuracyShare = std::min(stats.accuracy() / targetAccuracy, 1.0);
    return std::clamp(0.4 * sampleShare + speedShare * accuracyShare, 0.0, 0.95);
}

LetterState PracticeRules::state(bool open, const LetterStats& total, const LetterStats& recent) const {
    if (!open) return LetterState::notStarted;
    if (!learned(total)) return LetterState::learning;
    if (recent.timed < samples) return LetterState::learned;
    return meetsMark(recent) ? LetterState::learned : LetterState::slipping;
}

double PracticeRules::level(const LetterStats& total, const LetterStats& recent) const {
    if (learned(total) && (recent.timed < samples || meetsMark(recent))) return 1.0;
    return recent.timed >= samples ? progress(recent) : progress(total);
}

std::vector<PracticeRules::Work> PracticeRules::needsWork(const std::vector<std::string>& openLetters,
                                                          const LetterTable& totalStats,
                                                          const LetterTable& recentStats,
                                                          std::int64_t limit) const {
    LetterTable totalStorage;
    LetterTable recentStorage;
    const LetterTable& total = canonical(totalStats, totalStorage);
    const LetterTable& recent = canonical(recentStats, recentStorage);
    // Each entry with the letter's first position in `open`, the last key of the sort.
    std::vector<std::pair<Work, std::size_t>> entries;
    const std::vector<std::string> open = canonicalLetters(openLetters);
    std::map<std::string_view, std::size_t> firstPosition;
    for (std::size_t i = 0; i < open.size(); ++i) firstPosition.try_emplace(open[i], i);
    for (const std::string& letter : open) {
        const LetterStats& r = statsOf(recent, letter);
        const LetterStats& t = statsOf(total, letter);
        const bool slipping = learned(t) && r.timed >= samples && !meetsMark(r);
        if (!slipping && r.misses <= 0) continue;
        entries.emplace_back(Work{letter, r.misses, slipping}, firstPosition.at(letter));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.first.slipping != b.first.slipping) return a.first.slipping;
        if (a.first.misses != b.first.misses) return a.first.misses > b.first.misses;
        return a.second < b.second;
    });
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    std::vector<Work> result;
    for (std::size_t i = 0; i < entries.size() && i < keep; ++i)
        result.push_back(std::move(entries[i].first));
    return result;
}

std::vector<std::string> PracticeRules::open(const std::vector<std::string>& teachingOrder,
                                             const LetterTable& letterStats,
                                             std::optional<std::int64_t> first, std::int64_t atLeast) const {
    const std::vector<std::string> order = canonicalLetters(teachingOrder);
    LetterTable storage;
    const LetterTable& stats = canonical(letterStats, storage);
    const std::int64_t base = std::max(atLeast, first.value_or(start));
    std::size_t n = std::min(static_cast<std::size_t>(std::max<std::int64_t>(base, 0)), order.size());
    while (n < order.size()) {
        bool allLearned = true;
        for (std::size_t i = 0; i < n && allLearned; ++i) {
            auto found = stats.find(order[i]);
            allLearned = found != stats.end() && learned(found->second);
        }
        if (!allLearned) break;
        ++n;
    }
    return std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
}

std::optional<std::string> PracticeRules::focus(const std::vector<std::string>& openLetters,
                                                const LetterTable& letterStats) const {
    const std::vector<std::string> open = canonicalLetters(openLetters);
    LetterTable storage;
    const LetterTable& stats = canonical(letterStats, storage);
    std::vector<const std::string*> candidates;
    for (const std::string& letter : open) {
        auto found = stats.find(letter);
        if (found == stats.end() || !learned(found->second)) candidates.push_back(&letter);
    }
    if (candidates.empty()) {
        if (open.empty()) return std::nullopt;
        return open.back();
    }
    // Few samples first, then the slowest (no timed presses counting as slowest of all).
    auto rank = [&](const std::string& letter) {
        const LetterStats& s = statsOf(stats, letter);
        const bool enough = s.timed >= samples;
        const std::int64_t average =
            s.averageMilliseconds().value_or(std::numeric_limits<std::int64_t>::max());
        return std::pair{enough, average};
    };
    const std::string* winner = candidates.front();
    auto best = rank(*winner);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        auto candidate = rank(*candidates[i]);
        const bool before = candidate.first != best.first ? !candidate.first : candidate.second > best.second;
        if (before) {
            winner = candidates[i];
            best = candidate;
        }
    }
    return *winner;
}

std::int64_t PracticeRules::speedTag(std::int64_t wpm) {
    return std::find(speeds.begin(), speeds.end(), wpm) != speeds.end() ? wpm : customTag;
}

std::int64_t PracticeRules::speed(std::int64_t picking, std::int64_t current) {
    if (picking != customTag) return picking;
    return std::find(speeds.begin(), speeds.end(), current) != speeds.end() ? 50 : current;
}

std::optional<LessonLength> LessonLength::fromRawValue(std::int64_t words) {
    return caseWithRawValue<LessonLength>(allCases, words);
}

LessonLength LessonLength::fromStored(std::optional<std::int64_t> stored) {
    if (stored == 15) return shortLesson;
    if (stored == 60) return longLesson;
    return medium;
}

std::int64_t LessonLength::words(std::optional<std::int64_t> stored) {
    if (!stored || *stored == 0) return medium;
    return custom.clamped(*stored);
}

std::int64_t LessonLength::tag(std::int64_t words) {
    return fromRawValue(words) ? words : customTag;
}

std::int64_t LessonLength::words(std::int64_t picking, std::int64_t current) {
    if (picking != customTag) return picking;
    return fromRawValue(current) ? 45 : current;
}

std::string PracticeOpened::key(std::string_view language) {
    return std::string(prefix) + std::string(language);
}

std::string PracticeOpened::key(std::string_view language, const std::optional<std::string>& layout) {
    std::string result = key(language);
    if (layout) result += "." + *layout;
    return result;
}

void PracticeOpened::forget(SettingsStore& settings) {
    for (const std::string& name : settings.keys()) {
        if (name.starts_with(prefix)) settings.remove(name);
    }
}

std::string_view PracticeCourse::rawValue() const {
    return value == digits ? "digits" : "marks";
}

std::optional<PracticeCourse> PracticeCourse::fromRawValue(std::string_view raw) {
    return caseWithRawValue<PracticeCourse>(allCases, raw);
}

std::vector<std::string> PracticeCourse::order() const {
    if (value == digits) return {digitOrder.begin(), digitOrder.end()};
    return {markOrder.begin(), markOrder.end()};
}

std::string PracticeCourse::openedKey() const {
    return std::string(PracticeOpened::prefix) + std::string(rawValue());
}

std::string PracticeCourse::openedKey(const std::optional<std::string>& layout) const {
    std::string result = openedKey();
    if (layout) result += "." + *layout;
    return result;
}

std::optional<PracticeCourse> PracticeCourse::of(std::string_view given) {
    const std::string character = text::normalizedNFC(given);
    if (std::find(digitOrder.begin(), digitOrder.end(), character) != digitOrder.end())
        return PracticeCourse(digits);
    if (std::find(markOrder.begin(), markOrder.end(), character) != markOrder.end())
        return PracticeCourse(marks);
    return std::nullopt;
}

bool PracticePause::paused(bool begun, bool done, bool active, std::optional<Instant> last, Instant now) {
    if (begun && !done && active) {
        if (!last) return false;
        return now.secondsSince(*last) >= after;
    }
    return begun && !done;
}

}  // namespace quorl
