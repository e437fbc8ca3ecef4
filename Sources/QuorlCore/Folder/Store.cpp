#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

bool isSafeComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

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

std::string unreadableMessage(Store::UnreadableCopy::Kind kind, const fs::path& path, std::error_code code) {
    std::string message = "cannot record the day: ";
    if (kind == Store::UnreadableCopy::Kind::notDownloaded) {
        message += "its copy is not downloaded yet";
    } else {
        message += "its copy cannot be read: " + code.message();
    }
    return message + " [" + path.string() + "]";
}

}  // namespace

Store::UnsafeMacName::UnsafeMacName(std::string name)
    : std::invalid_argument("unsafe Mac folder name: \"" + name + "\""), name_(std::move(name)) {}

Store::UnreadableCopy::UnreadableCopy(Kind kind, fs::path path, std::error_code code)
    : std::runtime_error(unreadableMessage(kind, path, code)),
      kind_(kind),
      path_(std::move(path)),
      code_(code) {}

Store::RemovalError::RemovalError(std::vector<Failure> failures)
    : FileError("remove", failures.at(0).path, failures.at(0).code),
      failures_(std::move(failures)),
      message_(removalMessage(failures_)) {}

Store::Store(fs::path root, FileFormat format, std::optional<std::string> mac, Services services)
    : root_(std::move(root)), format_(format), mac_(std::move(mac)), services_(std::move(services)) {
    if (mac_ && !isSafeComponent(*mac_)) throw UnsafeMacName(*mac_);
}

Store::Store(fs::path root, FileFormat format, Services services)
    : root_(std::move(root)), format_(format), single_(true), services_(std::move(services)) {}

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
    return base() / "days" / format_.fileName(day.description());
}

fs::path Store::urlForMonth(std::string_view month) const {
    return base() / "months" / format_.fileName(month);
}

void Store::fetchIfInCloud(const fs::path& url, const Services& services) {
    if (!services.files->exists(cloud::placeholderPath(url))) return;
    try {
        services.cloud->startDownloading(url);
    } catch (const std::exception&) {
        // A refused request is dropped: the file stays a placeholder for now.
    }
}

std::vector<Store::Copy> Store::copyStates(std::string_view folder, std::string_view stem) const {
    std::vector<Copy> result;
    const fs::path directory = base() / folder;
    for (std::string_view extension : format_.readOrder()) {
        fs::path candidate = directory / FileFormat::fileName(stem, extension);
        if (files().exists(candidate)) {
            result.push_back(Copy{std::move(candidate), true});
        } else if (files().exists(cloud::placeholderPath(candidate))) {
            fetchIfInCloud(candidate, services_);
            result.push_back(Copy{std::move(candidate), false});
        }
    }
    return result;
}

std::vector<fs::path> Store::copies(std::string_view folder, std::string_view stem) const {
    std::vector<fs::path> result;
    for (Copy& copy : copyStates(folder, stem)) {
        if (copy.downloaded) result.push_back(std::move(copy.url));
    }
    return result;
}

Store::Reading Store::readFirst(std::string_view folder, std::string_view stem) const {
    Reading reading;
    for (Copy& copy : copyStates(folder, stem)) {
        if (!copy.downloaded) {
            reading.waitingForDownload = true;
            if (!reading.problem) reading.problem.emplace(UnreadableCopy::Kind::notDownloaded, copy.url);
            continue;
        }
        try {
            reading.text = files().readText(copy.url);
            return reading;
        } catch (const fs::filesystem_error& error) {
            if (!reading.problem)
                reading.problem.emplace(UnreadableCopy::Kind::unreadable, copy.url, error.code());
        }
    }
    return reading;
}

void Store::write(std::string_view text, const fs::path& target) const {
    files().createDirectories(target.parent_path());
    files().writeAtomically(target, text);
}

void Store::removeOthers(std::string_view folder, std::string_view stem) const {
    const fs::path own = base() / folder / format_.fileName(stem);
    for (const fs::path& copy : copies(folder, stem)) {
        if (copy != own) files().remove(copy);
    }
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
    write(file.text(format_, day), url(day));
    removeOthers("days", day.description());
}

DayFile Store::add(const Tally& tally, std::int64_t peakPerMinute, std::int64_t pausedMinutes,
                   const std::optional<std::string>& board, const std::optional<std::string>& layout,
                   const Day& day) const {
    if (!single_) return ownPart().add(tally, peakPerMinute, pausedMinutes, board, layout, day);
    Reading reading = readFirst("days", day.description());
    // Writing over a copy this call could not read would lose the counts it holds.
    if (reading.problem) throw *reading.problem;
    const bool hasCopy = reading.text.has_value();
    DayFile file = hasCopy ? DayFile::fromText(*reading.text) : DayFile{};
    file.merge(tally, peakPerMinute, pausedMinutes);
    if (board) file.board = board;
    if (layout) file.layout = layout;
    if (!hasCopy && file.tally.isEmpty() && file.pausedMinutes == 0 && !file.board && !file.layout)
        return file;
    write(file, day);
    return file;
}

std::optional<MonthRollup> Store::readRollup(std::string_view month) const {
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
    if (!single_) return ownPart().rebuildRollup(month, before);
    std::map<Day, DayFile> dayFiles;
    for (const Day& day : days()) {
        if (day.monthName() != month || !(day < before)) continue;
        Reading reading = readFirst("days", day.description());
        // A day still in the cloud would be missing or empty: keep the roll-up as it is.
        if (reading.waitingForDownload) return readRollup(month).value_or(MonthRollup{});
        dayFiles.emplace(day, reading.text ? DayFile::fromText(*reading.text) : DayFile{});
    }
    MonthRollup rollup(dayFiles);
    if (rollup.days.empty()) {
        for (const fs::path& copy : copies("months", month)) {
            try {
                files().remove(copy);
            } catch (const fs::filesystem_error&) {
                // A roll-up is derived data; a copy left behind is built again later.
            }
        }
        return rollup;
    }
    write(rollup.text(format_, month), urlForMonth(month));
    removeOthers("months", month);
    return rollup;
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
        bool rebuild = month == current;
        if (!rebuild) {
            auto rollup = readRollup(month);
            if (!rollup) {
                rebuild = true;
            } else {
                // A month recorded into after its last refresh lists fewer days than its files.
                std::set<Day> listed;
                for (const auto& line : rollup->days) listed.insert(line.day);
                rebuild = listed != monthDays;
            }
        }
        if (rebuild) rebuildRollup(month, today);
    }
}

// Conversion and resets.

std::vector<Store::Copy> Store::conversionCopies(std::string_view folder, std::string_view stem) const {
    std::vector<Copy> result = copyStates(folder, stem);
    // Practice days are never read from a legacy copy, so it is no practice day of its own.
    if (folder == "practice") {
        std::erase_if(result, [](const Copy& copy) { return copy.url.extension() == ".tsv"; });
    }
    return result;
}

bool Store::outOfOrder(const std::vector<Copy>& copies) const {
    std::size_t local = 0;
    bool own = false;
    for (const Copy& copy : copies) {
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
            std::vector<Copy> states = conversionCopies(folder, stem);
            if (folder == "practice" && states.empty()) continue;  // only a legacy copy
            if (outOfOrder(states)) return true;
        }
    }
    return false;
}

void Store::writeRollup(const MonthRollup& rollup, std::string_view month) const {
    write(rollup.text(format_, month), urlForMonth(month));
    removeOthers("months", month);
}

std::size_t Store::convert(const PracticeRewrite& rewritePractice) const {
    if (!single_) return ownPart().convert(rewritePractice);
    std::size_t count = 0;
    auto hasLocalCopy = [](const std::vector<Copy>& states) {
        return std::any_of(states.begin(), states.end(), [](const Copy& copy) { return copy.downloaded; });
    };
    for (const std::string& stem : names("days")) {
        const std::vector<Copy> states = conversionCopies("days", stem);
        if (!outOfOrder(states) || !hasLocalCopy(states) || !isDayStem(stem)) continue;
        // A day none of whose copies reads would be written back empty over them.
        Reading reading = readFirst("days", stem);
        if (!reading.text) continue;
        write(DayFile::fromText(*reading.text), *Day::parse(stem));
        ++count;
    }
    for (const std::string& stem : names("months")) {
        const std::vector<Copy> states = conversionCopies("months", stem);
        if (!outOfOrder(states) || !isMonthStem(stem)) continue;
        Reading reading = readFirst("months", stem);
        if (!reading.text) continue;
        writeRollup(MonthRollup::fromText(*reading.text), stem);
        ++count;
    }
    for (const std::string& stem : names("practice")) {
        const std::vector<Copy> states = conversionCopies("practice", stem);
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

void Store::clearDay(const Day& day) const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
        for (const fs::path& copy : part.copies("days", day.description())) part.removeNoting(copy, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::forget(Forget what) const {
    for (const Day& day : days()) {
        DayFile file = read(day);
        if (what == Forget::keys) {
            if (!file.tally.hasKeys()) continue;
            file.tally.forgetKeys();
        } else {
            if (file.tally.chords().empty()) continue;
            file.tally.forgetChords();
        }
        write(file, day);
    }
    for (const std::string& stem : names("months")) {
        if (!isMonthStem(stem)) continue;
        auto rollup = readRollup(stem);
        if (!rollup) continue;
        if (what == Forget::keys) {
            if (rollup->keys.empty()) continue;
            rollup->keys.clear();
        } else {
            if (rollup->chords.empty()) continue;
            rollup->chords.clear();
        }
        writeRollup(*rollup, stem);
    }
}

void Store::resetHeatmap() const {
    for (const Store& part : parts()) part.forget(Forget::keys);
}

void Store::resetShortcuts() const {
    for (const Store& part : parts()) part.forget(Forget::chords);
}

void Store::resetPractice() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
        const fs::path folder = part.base() / "practice";
        if (files().exists(folder)) part.removeNoting(folder, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::clearCounts() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts()) {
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
