#include "QuorlCore/Practice/PracticeStore.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <system_error>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// The copies of the day's practice file in the single store's folder: the
/// store's format, then the other; a legacy "tsv" copy is never one.
FileCopies copiesOf(const Store& single, const Day& day) {
    return single.fileCopies("practice", day.description(), FileCopies::Legacy::ignored);
}

LetterTable sum(LetterTable total, const LetterTable& more) {
    for (const auto& [letter, stats] : more) {
        auto [it, inserted] = total.try_emplace(letter, stats);
        if (!inserted) it->second = it->second + stats;
    }
    return total;
}

std::set<Day> practiceStems(const Store& store) {
    std::set<Day> result;
    for (const std::string& stem : store.names("practice")) {
        if (auto day = Day::parse(stem)) result.insert(*day);
    }
    return result;
}

/// Rewrites one practice day of a single store in its format, when its
/// newest copy can be read; any other day is left as it is.
bool rewritePractice(const Store& single, const Day& day) {
    const FileCopies::Reading reading = copiesOf(single, day).read();
    if (!reading.text || !reading.isWhole()) return false;
    // Written again, a day that would pass what readers read stays as it is
    // (`FileError` with `std::errc::file_too_large`), which the conversion reports.
    addPractice(single, PracticeDay{}, day);
    return true;
}

}  // namespace

fs::path practiceURL(const Store& store, const Day& day) {
    return copiesOf(store, day).own();
}

PracticeDay readPractice(const Store& store, const Day& day) {
    if (store.isSingle()) {
        const FileCopies::Reading reading = copiesOf(store, day).read();
        return reading.text ? PracticeDay::fromText(*reading.text) : PracticeDay{};
    }
    const std::vector<Store> parts = store.parts();
    if (parts.size() == 1) return readPractice(parts.front(), day);
    PracticeDay result;
    for (const Store& part : parts) result.merge(readPractice(part, day));
    return result;
}

PracticeDay addPractice(const Store& store, const PracticeDay& practice, const Day& day) {
    // Every write goes to this Mac's own part: root/mac, or the root when unshared.
    if (!store.isSingle()) return addPractice(store.ownPart(), practice, day);
    const FileCopies copies = copiesOf(store, day);
    // Writing over a copy the cloud has not delivered would lose the practice it holds.
    const FileCopies::Reading reading = copies.read();
    const std::optional<std::string>& text = reading.textToRewrite();
    PracticeDay current = text ? PracticeDay::fromText(*text) : PracticeDay{};
    current.merge(practice);
    // What the file cannot hold is not part of the day it returns either.
    auto unheld = [](const auto& entry) { return !PracticeDay::canHold(entry.first); };
    std::erase_if(current.letters, unheld);
    for (auto& [name, table] : current.byLayout) std::erase_if(table, unheld);
    std::string written;
    try {
        written = current.text(store.format(), day);
    } catch (const FileError& error) {
        throw FileError("write", copies.own(), error.code());
    }
    // A file that reading would take for an unreadable copy is never written;
    // the copy holds bytes that are not UTF-8 as U+FFFD.
    const std::size_t size =
        text::isValidUTF8(written) ? written.size() : text::encode(text::codePoints(written)).size();
    if (size > FileCopies::dataFileLimit)
        throw FileError("write", copies.own(), std::make_error_code(std::errc::file_too_large));
    // A copy left behind is read after the new file and removed by the next write.
    store.files().replace(copies, reading, written, FileCopies::CleanUp::ignoreFailure);
    return current;
}

PracticeStreak practiceStreak(const Store& store, const Day& today, std::int64_t goalSeconds,
                              std::int64_t limit) {
    const std::int64_t goal = std::max<std::int64_t>(goalSeconds, 1);
    PracticeStreak streak;
    streak.todayDone = readPractice(store, today).seconds >= goal;
    streak.days = streak.todayDone ? 1 : 0;
    const Calendar calendar = store.calendar();
    Day day = today;
    while (streak.days < limit) {
        day = day.adding(-1, calendar);
        if (readPractice(store, day).seconds < goal) break;
        ++streak.days;
    }
    return streak;
}

LetterTable practiceRecent(const Store& store, const Day& today, std::int64_t days,
                           const std::optional<std::string>& layout) {
    const std::int64_t count = std::max<std::int64_t>(days, 1);
    const Calendar calendar = store.calendar();
    LetterTable result;
    for (std::int64_t i = 0; i < count; ++i) {
        result = sum(std::move(result), readPractice(store, today.adding(-i, calendar)).lettersOn(layout));
    }
    return result;
}

LetterTable practiceTotals(const Store& store, const std::optional<std::string>& layout) {
    LetterTable result;
    for (const Day& day : practiceStems(store)) {
        result = sum(std::move(result), readPractice(store, day).lettersOn(layout));
    }
    return result;
}

std::map<Day, PracticeDay> practiceDays(const Store& store) {
    std::map<Day, PracticeDay> result;
    for (const Day& day : practiceStems(store)) result.emplace(day, readPractice(store, day));
    return result;
}

PracticeBests practiceBests(const Store& store, const Day& today, const std::optional<std::string>& layout) {
    const auto all = practiceDays(store);
    PracticeBests result;
    const Calendar calendar = store.calendar();
    for (std::int64_t i = 0; i < 7; ++i) {
        auto found = all.find(today.adding(-i, calendar));
        if (found != all.end()) result.week = std::max(result.week, found->second.bestOn(layout));
    }
    for (const auto& [day, practice] : all) result.ever = std::max(result.ever, practice.bestOn(layout));
    return result;
}

std::size_t convert(const Store& store) {
    return store.convert(rewritePractice);
}

}  // namespace quorl
