// Month roll-ups: reading a month over all parts, and building this Mac's
// roll-ups from its day files and keeping them current.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <map>

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// The newest modification time of the copies on disk of `copies`; none when none can be examined.
std::optional<fs::file_time_type> newestCopy(const FileSystem& files, const FileCopies& copies) {
    std::optional<fs::file_time_type> newest;
    for (const fs::path& copy : copies.local()) {
        auto time = files.modificationTime(copy);
        if (time && (!newest || *time > *newest)) newest = time;
    }
    return newest;
}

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
    std::map<Day, DayFile> dayFiles;
    // Days that could not be listed would leave the month without them, or remove it.
    for (const Day& day : days(refuseUnlisted)) {
        if (day.monthName() != month || !(day < before)) continue;
        Reading reading = readFirst("days", day.description());
        // A day still in the cloud, or one that failed to read, would be
        // missing or empty: keep the roll-up as it is until it reads.
        if (!reading.isWhole()) return readRollup(month).value_or(MonthRollup{});
        dayFiles.emplace(day, reading.text ? DayFile::fromText(*reading.text) : DayFile{});
    }
    MonthRollup rollup(dayFiles);
    if (rollup.days.empty()) {
        // A roll-up is derived data; a copy left behind is built again later.
        fileCopies("months", month).removeAll();
        return rollup;
    }
    writeRollup(rollup, month);
    return rollup;
}

bool Store::rollupIsCurrent(std::string_view month, const std::set<Day>& monthDays) const {
    const Reading reading = readFirst("months", month);
    if (!reading.text) return false;
    // A month recorded into after its last refresh lists fewer days than its files.
    std::set<Day> listed;
    for (const auto& line : MonthRollup::fromText(*reading.text).days) listed.insert(line.day);
    if (listed != monthDays) return false;
    // A late press into a listed day leaves that day's file newer than the roll-up.
    const auto written = files().modificationTime(reading.url);
    if (!written) return false;
    return std::none_of(monthDays.begin(), monthDays.end(), [&](const Day& day) {
        auto changed = newestCopy(files(), fileCopies("days", day.description()));
        return changed && *changed > *written;
    });
}

void Store::refreshRollups(const Day& today) const {
    if (!single_) {
        ownPart().refreshRollups(today);
        return;
    }
    std::map<std::string, std::set<Day>> months;
    for (const Day& day : days(refuseUnlisted)) {
        if (day < today) months[day.monthName()].insert(day);
    }
    const std::string current = today.monthName();
    for (const auto& [month, monthDays] : months) {
        if (month == current || !rollupIsCurrent(month, monthDays)) rebuildRollup(month, today);
    }
}

void Store::writeRollup(const MonthRollup& rollup, std::string_view month) const {
    const FileCopies copies = fileCopies("months", month);
    files().replace(copies, copies.read(), rollup.text(format_, month), FileCopies::CleanUp::reportFailure);
}

}  // namespace quorl
