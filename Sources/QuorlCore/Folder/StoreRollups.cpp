// Month roll-ups: reading a month over all parts, and building this Mac's
// roll-ups from its day files and keeping them current.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// How often a roll-up written in the same tick as a day it was built from
/// is built again, after waits of 2, 4 and 8 ms: past the tick of most file
/// systems' clocks. On a coarser one the next refresh builds it once more.
constexpr int rebuildsForATie = 3;

}  // namespace

std::optional<MonthRollup> Store::readRollup(std::string_view month) const {
    if (!isMonthStem(month)) return std::nullopt;
    if (single_) {
        Reading reading = readFirst("months", month);
        if (!reading.text) return std::nullopt;
        return MonthRollup::fromText(*reading.text);
    }
    std::optional<MonthRollup> result;
    for (const Store& part : parts()) {
        auto rollup = part.readRollup(month);
        if (!rollup) continue;
        result = result ? result->merged(*rollup) : *std::move(rollup);
    }
    return result;
}

MonthRollup Store::rebuildRollup(std::string_view month, const Day& before) const {
    requireMonthStem(month);
    if (!single_) return ownPart().rebuildRollup(month, before);
    std::vector<Day> monthDays;
    // Days that could not be listed would leave the month without them, or remove it.
    for (const Day& day : days(refuseUnlisted)) {
        if (day.monthName() == month && day < before) monthDays.push_back(day);
    }
    return rollUp(month, monthDays);
}

MonthRollup Store::rollUp(std::string_view month, std::span<const Day> monthDays) const {
    for (int attempt = 1;; ++attempt) {
        std::map<Day, DayFile> dayFiles;
        // A file linked under a second date of the month is counted on its first.
        std::set<FileSystem::Identity> counted;
        std::optional<fs::file_time_type> newest;  // of the day files read
        for (const Day& day : monthDays) {
            Reading reading = readFirst("days", day.description());
            // A day still in the cloud, or one that failed to read, would be
            // missing or empty: keep the roll-up as it is until it reads.
            if (!reading.isWhole()) return readRollup(month).value_or(MonthRollup{});
            DayFile file;
            if (reading.text) {
                const std::optional<FileSystem::Identity> identity = files().identity(reading.url);
                if (!identity || counted.insert(*identity).second) file = DayFile::fromText(*reading.text);
            }
            for (const FileCopies::Copy& copy : reading.copies) {
                const auto changed = copy.downloaded ? files().modificationTime(copy.url) : std::nullopt;
                if (changed && (!newest || *changed > *newest)) newest = changed;
            }
            dayFiles.emplace(day, std::move(file));
        }
        MonthRollup rollup(dayFiles);
        if (rollup.days.empty()) {
            // A roll-up is derived data; a copy left behind is built again later.
            fileCopies("months", month).removeAll();
            return rollup;
        }
        writeRollup(rollup, month);
        // A roll-up written within the tick of the clock of a day file it was
        // built from counts as no newer than that day (which may have been
        // written after it), so the next refresh would build it again: once
        // the clock has moved on, it is built again now instead.
        const auto written = files().modificationTime(urlForMonth(month));
        if (attempt > rebuildsForATie || !written || !newest || *written > *newest) return rollup;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

bool Store::rollupIsCurrent(std::string_view month, const std::set<Day>& monthDays) const {
    const Reading reading = readFirst("months", month);
    if (!reading.text) return false;
    // A month recorded into after its last refresh lists fewer days than its files.
    std::set<Day> listed;
    for (const auto& line : MonthRollup::fromText(*reading.text).days) listed.insert(line.day);
    if (listed != monthDays) return false;
    // A late press into a listed day leaves that day's file newer than the
    // roll-up, or as new: a file written within the same tick of the clock
    // as the roll-up may have been written after it. A copy whose time
    // cannot be read may be newer too.
    const auto written = files().modificationTime(reading.url);
    if (!written) return false;
    return std::all_of(monthDays.begin(), monthDays.end(), [&](const Day& day) {
        const std::vector<fs::path> copies = fileCopies("days", day.description()).local();
        return std::all_of(copies.begin(), copies.end(), [&](const fs::path& copy) {
            const auto changed = files().modificationTime(copy);
            return changed && *changed < *written;
        });
    });
}

void Store::refreshRollups(const Day& today) const {
    if (!single_) {
        ownPart().refreshRollups(today);
        return;
    }
    // One listing of the days for the whole refresh.
    std::map<std::string, std::set<Day>> months;
    for (const Day& day : days(refuseUnlisted)) {
        if (day < today) months[day.monthName()].insert(day);
    }
    const std::string current = today.monthName();
    for (const auto& [month, monthDays] : months) {
        if (month == current || !rollupIsCurrent(month, monthDays)) {
            const std::vector<Day> ordered(monthDays.begin(), monthDays.end());
            rollUp(month, ordered);
        }
    }
}

void Store::writeRollup(const MonthRollup& rollup, std::string_view month) const {
    const FileCopies copies = fileCopies("months", month);
    files().replace(copies, copies.read(), rollup.text(format_, month), FileCopies::CleanUp::reportFailure);
}

}  // namespace quorl
