#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/PathComponent.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// The conversion folders, in the order they are converted.
constexpr std::array<std::string_view, 3> conversionFolders{"days", "months", "practice"};

/// True for a stem in the canonical form of a day, "2026-03-05".
bool isDayStem(std::string_view stem) {
    auto day = Day::parse(stem);
    return day && day->description() == stem;
}

/// True for a stem in the canonical form of a month, "2026-03".
bool isMonthStem(std::string_view stem) {
    if (stem.size() != 7) return false;
    auto day = Day::parse(std::string(stem) + "-01");
    return day && day->monthName() == stem;
}

std::string removalMessage(const std::vector<Store::RemovalError::Failure>& failures) {
    std::string message = "cannot remove: ";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (i > 0) message += "; ";
        message += failures[i].path.string() + " (" + failures[i].code.message() + ")";
    }
    return message;
}

void throwIfAny(std::vector<Store::RemovalError::Failure> failures) {
    if (!failures.empty()) throw Store::RemovalError(std::move(failures));
}

/// Throws `InvalidStem` unless `month` is a month's canonical text.
void requireMonthStem(std::string_view month) {
    if (!isMonthStem(month)) throw Store::InvalidStem(std::string(month));
}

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

Store::UnsafeMacName::UnsafeMacName(std::string name)
    : std::invalid_argument("unsafe Mac folder name: \"" + name + "\""), name_(std::move(name)) {}

Store::InvalidStem::InvalidStem(std::string stem)
    : std::invalid_argument("not a data file's stem: \"" + stem + "\""), stem_(std::move(stem)) {}

Store::RemovalError::RemovalError(std::vector<Failure> failures)
    : FileError("remove", failures.at(0).path, failures.at(0).code),
      failures_(std::move(failures)),
      message_(removalMessage(failures_)) {}

Store::Store(fs::path root, FileFormat format, std::optional<std::string> mac, Services services)
    : root_(std::move(root)), format_(format), mac_(std::move(mac)), services_(std::move(services)) {
    if (mac_ && !isSafePathComponent(*mac_)) throw UnsafeMacName(*mac_);
}

Store::Store(fs::path root, FileFormat format, Services services)
    : root_(std::move(root)), format_(format), single_(true), services_(std::move(services)) {}

Calendar Store::calendar() const {
    return services_.calendar ? *services_.calendar : Calendar::current(*services_.environment);
}

fs::path Store::base() const {
    return mac_ ? root_ / *mac_ : root_;
}

Store Store::ownPart() const {
    return Store(base(), format_, services_);
}

std::vector<Store> Store::parts() const {
    if (single_) return {*this};
    std::vector<fs::path> folders{root_};
    std::vector<std::string> names;
    try {
        names = files().entries(root_);
    } catch (const fs::filesystem_error&) {
        names.clear();
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (files().exists(root_ / name / MacFolder::marker)) folders.push_back(root_ / name);
    }
    const fs::path own = base();
    if (std::find(folders.begin(), folders.end(), own) == folders.end()) folders.push_back(own);
    std::vector<Store> result;
    result.reserve(folders.size());
    for (fs::path& folder : folders) result.push_back(Store(std::move(folder), format_, services_));
    return result;
}

std::vector<std::string> Store::macs() const {
    auto all = parts();
    std::vector<std::string> result;
    if (all.size() < 2) return result;
    for (std::size_t i = 1; i < all.size(); ++i) result.push_back(all[i].root().filename().string());
    return result;
}

std::set<std::string> Store::names(std::string_view folder) const {
    std::set<std::string> result;
    if (!isSafePathComponent(folder)) return result;
    if (!single_) {
        for (const Store& part : parts()) result.merge(part.names(folder));
        return result;
    }
    std::vector<std::string> entries;
    try {
        entries = files().entries(base() / folder);
    } catch (const fs::filesystem_error&) {
        return result;
    }
    const auto& known = FileFormat::knownExtensions();
    for (const std::string& entry : entries) {
        const fs::path name(cloud::placeholderTarget(entry).value_or(entry));
        std::string extension = name.extension().string();
        if (extension.size() < 2) continue;
        if (!known.contains(std::string_view(extension).substr(1))) continue;
        result.insert(name.stem().string());
    }
    return result;
}

std::vector<Day> Store::days() const {
    std::vector<Day> result;
    for (const std::string& stem : names("days")) {
        if (auto day = Day::parse(stem)) result.push_back(*day);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool Store::hasData() const {
    return !names("days").empty() || !names("practice").empty() || !names("months").empty();
}

fs::path Store::url(const Day& day) const {
    return fileCopies("days", day.description()).own();
}

fs::path Store::urlForMonth(std::string_view month) const {
    requireMonthStem(month);
    return fileCopies("months", month).own();
}

void Store::fetchIfInCloud(const fs::path& url, const Services& services) {
    FileCopies::fetchIfInCloud(url, *services.files, *services.cloud);
}

FileCopies Store::fileCopies(std::string_view folder, std::string_view stem,
                             FileCopies::Legacy legacy) const {
    if (!isSafePathComponent(folder)) throw InvalidStem(std::string(folder));
    // The file name is the stem and an extension: one component whenever the stem holds no separator.
    if (stem.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw InvalidStem(std::string(stem));
    return FileCopies(files(), *services_.cloud, base() / folder, std::string(stem), format_, legacy);
}

Store::Reading Store::readFirst(std::string_view folder, std::string_view stem) const {
    return fileCopies(folder, stem).read();
}

void Store::write(std::string_view text, const fs::path& target) const {
    files().createDirectories(target.parent_path());
    files().writeAtomically(target, text);
}

DayFile Store::fold(const std::vector<Store>& parts, const Day& day) {
    if (parts.size() == 1) return parts.front().read(day);
    DayFile result;
    for (const Store& part : parts) {
        DayFile file = part.read(day);
        result.tally.merge(file.tally);
        result.peakPerMinute = std::max(result.peakPerMinute, file.peakPerMinute);
        if (file.pausedMinutes > 0)
            result.pausedMinutes = addSaturating(result.pausedMinutes, file.pausedMinutes);
        if (!result.board) result.board = std::move(file.board);
        if (!result.layout) result.layout = std::move(file.layout);
        for (auto& [key, value] : file.otherMeta) result.otherMeta.try_emplace(key, std::move(value));
    }
    return result;
}

DayFile Store::read(const Day& day) const {
    if (!single_) return fold(parts(), day);
    Reading reading = readFirst("days", day.description());
    return reading.text ? DayFile::fromText(*reading.text) : DayFile{};
}

DayFile Store::readOwn(const Day& day) const {
    return ownPart().read(day);
}

void Store::write(const DayFile& file, const Day& day) const {
    if (!single_) {
        ownPart().write(file, day);
        return;
    }
    fileCopies("days", day.description())
        .replace(file.text(format_, day), FileCopies::CleanUp::reportFailure);
}

DayFile Store::add(const Tally& tally, std::int64_t peakPerMinute, std::int64_t pausedMinutes,
                   const std::optional<std::string>& board, const std::optional<std::string>& layout,
                   const Day& day) const {
    if (!single_) return ownPart().add(tally, peakPerMinute, pausedMinutes, board, layout, day);
    const FileCopies copies = fileCopies("days", day.description());
    // Writing over a copy this call could not read would lose the counts it holds.
    const Reading reading = copies.read();
    const std::optional<std::string>& text = reading.textToRewrite();
    DayFile file = text ? DayFile::fromText(*text) : DayFile{};
    file.merge(tally, peakPerMinute, pausedMinutes);
    if (board) file.board = board;
    if (layout) file.layout = layout;
    if (!text && file.tally.isEmpty() && file.pausedMinutes == 0 && !file.board && !file.layout) return file;
    // Once the file is written the hour is recorded: a copy left behind must
    // not make a caller record it again.
    copies.replace(file.text(format_, day), FileCopies::CleanUp::ignoreFailure);
    return file;
}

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
    for (const Day& day : days()) {
        if (day.monthName() != month || !(day < before)) continue;
        Reading reading = readFirst("days", day.description());
        // A day still in the cloud, or one that failed to read, would be
        // missing or empty: keep the roll-up as it is until it reads.
        if (reading.problem) return readRollup(month).value_or(MonthRollup{});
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
    for (const Day& day : days()) {
        if (day < today) months[day.monthName()].insert(day);
    }
    const std::string current = today.monthName();
    for (const auto& [month, monthDays] : months) {
        if (month == current || !rollupIsCurrent(month, monthDays)) rebuildRollup(month, today);
    }
}

// Conversion and resets.

FileCopies Store::conversionCopies(std::string_view folder, std::string_view stem) const {
    // Practice days are never read from a legacy copy, so it is no practice day of its own.
    return fileCopies(folder, stem,
                      folder == "practice" ? FileCopies::Legacy::ignored : FileCopies::Legacy::included);
}

bool Store::outOfOrder(const std::vector<FileCopies::Copy>& copies) const {
    std::size_t local = 0;
    bool own = false;
    for (const FileCopies::Copy& copy : copies) {
        if (!copy.downloaded) continue;
        ++local;
        own = copy.url.extension().string().substr(1) == format_.fileExtension();
    }
    return !(local == 1 && own);
}

bool Store::needsConversion() const {
    if (!single_) return ownPart().needsConversion();
    for (std::string_view folder : conversionFolders) {
        for (const std::string& stem : names(folder)) {
            std::vector<FileCopies::Copy> states = conversionCopies(folder, stem).list();
            if (folder == "practice" && states.empty()) continue;  // only a legacy copy
            if (outOfOrder(states)) return true;
        }
    }
    return false;
}

void Store::writeRollup(const MonthRollup& rollup, std::string_view month) const {
    fileCopies("months", month).replace(rollup.text(format_, month), FileCopies::CleanUp::reportFailure);
}

std::size_t Store::convert(const PracticeRewrite& rewritePractice) const {
    if (!single_) return ownPart().convert(rewritePractice);
    std::size_t count = 0;
    auto hasLocalCopy = [](const std::vector<FileCopies::Copy>& states) {
        return std::any_of(states.begin(), states.end(),
                           [](const FileCopies::Copy& copy) { return copy.downloaded; });
    };
    for (const std::string& stem : names("days")) {
        const FileCopies copies = conversionCopies("days", stem);
        const std::vector<FileCopies::Copy> states = copies.list();
        if (!outOfOrder(states) || !hasLocalCopy(states) || !isDayStem(stem)) continue;
        // A day none of whose copies reads would be written back empty over
        // them, and one read past a newer copy over that copy's counts.
        const Reading reading = copies.read();
        if (!reading.text || reading.problem) continue;
        copies.replace(DayFile::fromText(*reading.text).text(format_, *Day::parse(stem)),
                       FileCopies::CleanUp::reportFailure);
        ++count;
    }
    for (const std::string& stem : names("months")) {
        const FileCopies copies = conversionCopies("months", stem);
        if (!outOfOrder(copies.list()) || !isMonthStem(stem)) continue;
        const Reading reading = copies.read();
        if (!reading.text || reading.problem) continue;
        writeRollup(MonthRollup::fromText(*reading.text), stem);
        ++count;
    }
    for (const std::string& stem : names("practice")) {
        const std::vector<FileCopies::Copy> states = conversionCopies("practice", stem).list();
        if (!outOfOrder(states) || !hasLocalCopy(states) || !isDayStem(stem)) continue;
        if (rewritePractice(*this, *Day::parse(stem))) ++count;
    }
    return count;
}

void Store::removeNoting(const fs::path& path, std::vector<RemovalError::Failure>& failures) const {
    try {
        files().removeTree(path);
    } catch (const fs::filesystem_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory) return;
        failures.push_back({path, error.code()});
    }
}

bool Store::isInsideRoot(const fs::path& folder) const {
    try {
        // Component by component: "/data/days" lies inside "/data", "/data2" does not.
        const fs::path relative = files().realPath(folder).lexically_relative(files().realPath(root_));
        return !relative.empty() && *relative.begin() != "..";
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

void Store::clearDay(const Day& day) const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
        if (!isInsideRoot(part.base() / "days")) continue;
        for (const fs::path& copy : part.fileCopies("days", day.description()).local())
            part.removeNoting(copy, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::forget(Forget what, std::optional<UnreadableCopy>& left) const {
    auto anyCount = [](const auto& hours) {
        return std::any_of(hours.begin(), hours.end(), [](const auto& hour) { return !hour.empty(); });
    };
    // A file is rewritten only from its newest copy: one read past a copy
    // that failed would write over that copy's counts.
    auto readable = [&left](const Reading& reading) {
        if (reading.problem && !left) left = reading.problem;
        return reading.text && !reading.problem;
    };
    for (const Day& day : days()) {
        const FileCopies copies = fileCopies("days", day.description());
        const Reading reading = copies.read();
        if (!readable(reading)) continue;
        DayFile file = DayFile::fromText(*reading.text);
        if (what == Forget::keys) {
            if (!anyCount(file.tally.keys())) continue;
            file.tally.forgetKeys();
        } else {
            if (!anyCount(file.tally.chords())) continue;
            file.tally.forgetChords();
        }
        copies.replace(file.text(format_, day), FileCopies::CleanUp::reportFailure);
    }
    for (const std::string& stem : names("months")) {
        if (!isMonthStem(stem)) continue;
        const Reading reading = readFirst("months", stem);
        if (!readable(reading)) continue;
        MonthRollup rollup = MonthRollup::fromText(*reading.text);
        if (what == Forget::keys) {
            if (rollup.keys.empty()) continue;
            rollup.keys.clear();
        } else {
            if (rollup.chords.empty()) continue;
            rollup.chords.clear();
        }
        writeRollup(rollup, stem);
    }
}

void Store::resetHeatmap() const {
    std::optional<UnreadableCopy> left;
    for (const Store& part : parts()) {
        if (isInsideRoot(part.base() / "days") && isInsideRoot(part.base() / "months"))
            part.forget(Forget::keys, left);
    }
    if (left) throw *left;
}

void Store::resetShortcuts() const {
    std::optional<UnreadableCopy> left;
    for (const Store& part : parts()) {
        if (isInsideRoot(part.base() / "days") && isInsideRoot(part.base() / "months"))
            part.forget(Forget::chords, left);
    }
    if (left) throw *left;
}

void Store::resetPractice() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
        const fs::path folder = part.base() / "practice";
        if (files().exists(folder) && isInsideRoot(part.base())) part.removeNoting(folder, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::clearCounts() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
        if (!isInsideRoot(part.base())) continue;
        for (std::string_view name : countFolders) {
            const fs::path folder = part.base() / name;
            if (files().exists(folder)) part.removeNoting(folder, failures);
        }
    }
    throwIfAny(std::move(failures));
}

void Store::clearAll() const {
    std::vector<RemovalError::Failure> failures;
    if (!single_) {
        const std::vector<Store> all = parts();
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (all[i].root() != root_) removeNoting(all[i].root(), failures);
        }
    }
    for (std::string_view name : ownFolders) {
        const fs::path folder = root_ / name;
        if (files().exists(folder)) removeNoting(folder, failures);
    }
    std::vector<std::string> entries;
    try {
        entries = files().entries(root_);
    } catch (const fs::filesystem_error&) {
        entries.clear();
    }
    const bool onlyFinderFile = std::all_of(entries.begin(), entries.end(),
                                            [](const std::string& name) { return name == ".DS_Store"; });
    if (onlyFinderFile && files().exists(root_)) {
        // Never a whole tree: a root that turns out to hold more than it listed stays.
        try {
            if (!entries.empty()) files().remove(root_ / ".DS_Store");
            files().remove(root_);
        } catch (const fs::filesystem_error& error) {
            failures.push_back({root_, error.code()});
        }
    }
    throwIfAny(std::move(failures));
}

}  // namespace quorl
