// Resets: clearing a day, dropping key or chord counts, and removing
// practice, counts or the whole data folder, always inside the data folder.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "QuorlCore/Folder/Leftovers.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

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

/// A listing's way of naming each folder it cannot list among `failures`.
auto noting(std::vector<Store::RemovalError::Failure>& failures) {
    return [&failures](const fs::filesystem_error& error) {
        failures.push_back({error.path1(), error.code()});
    };
}

/// True when an item is at `path`; an item that cannot be examined is noted
/// in `failures` rather than taken for one that is not there.
bool presentNoting(const FileSystem& files, const fs::path& path,
                   std::vector<Store::RemovalError::Failure>& failures) {
    try {
        return files.isPresent(path);
    } catch (const fs::filesystem_error& error) {
        failures.push_back({path, error.code()});
        return false;
    }
}

/// A listing's way of keeping the first problem in `left`.
auto notingFirst(std::exception_ptr& left) {
    return [&left](const fs::filesystem_error&) {
        if (!left) left = std::current_exception();
    };
}

// False, noting the first such refusal in `left`, when `text` would pass
// what readers read: a rewrite that left the file unreadable would lose
// every count it holds, so the file stays as it is.
bool fitsReaders(const FileCopies& copies, std::string_view text, std::exception_ptr& left) {
    if (text.size() <= FileCopies::dataFileLimit) return true;
    if (!left)
        left = std::make_exception_ptr(
            FileError("write", copies.own(), std::make_error_code(std::errc::file_too_large)));
    return false;
}

}  // namespace

Store::RemovalError::RemovalError(std::vector<Failure> failures)
    : FileError("remove", failures.at(0).path, failures.at(0).code),
      failures_(std::move(failures)),
      message_(removalMessage(failures_)) {}

void Store::removeNoting(const fs::path& path, std::vector<RemovalError::Failure>& failures) const {
    try {
        files().removeTree(path);
    } catch (const fs::filesystem_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory) return;
        failures.push_back({path, error.code()});
    }
}

void Store::removeMacFolderNoting(const fs::path& folder,
                                  std::vector<RemovalError::Failure>& failures) const {
    // A Mac's folder leaves its name in one step, into a folder out of sight
    // (which a later launch sweeps), before its tree goes: a kill meanwhile
    // never leaves it under its name without its marker, where the Mac's next
    // launch would take a second name. A link goes as the link alone.
    fs::path building;
    try {
        if (!files().isSymbolicLink(folder)) {
            building = Leftovers::makeBuildingFolder(root_, files());
            files().move(folder, building / "mac");
        }
    } catch (const fs::filesystem_error&) {
        if (!building.empty()) {
            try {
                files().remove(building);
            } catch (const fs::filesystem_error&) {
                // Empty and out of sight: a later launch sweeps it.
            }
        }
        building.clear();
    }
    if (building.empty()) return removeNoting(folder, failures);
    std::vector<RemovalError::Failure> left;
    removeNoting(building, left);
    if (left.empty()) return;
    // What could not be removed goes back under its name, and is named there.
    try {
        files().move(building / "mac", folder);
        files().remove(building);
    } catch (const fs::filesystem_error&) {
        // Out of sight, it is no part; a later launch sweeps it.
    }
    failures.push_back({folder, left.front().code});
}

bool Store::isInsideRoot(const fs::path& folder) const {
    try {
        // A folder reached through a link is left alone, wherever the link leads.
        files().requireNoLink(folder);
        // Component by component: "/data/days" lies inside "/data", "/data2" does not.
        const fs::path relative = files().realPath(folder).lexically_relative(files().realPath(root_));
        return !relative.empty() && *relative.begin() != "..";
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

void Store::clearDay(const Day& day) const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts(noting(failures))) {
        if (!isInsideRoot(part.base() / "days")) continue;
        for (const fs::path& copy : part.fileCopies("days", day.description()).local())
            part.removeNoting(copy, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::forget(Forget what, std::exception_ptr& left) const {
    // A file is rewritten only from its newest copy: one read past a copy
    // that failed would write over that copy's counts.
    auto readable = [&left](const Reading& reading) {
        if (auto problem = reading.problem(); problem && !left) left = std::make_exception_ptr(*problem);
        return reading.text && reading.isWhole();
    };
    const auto unlisted = notingFirst(left);
    for (const Day& day : days(unlisted)) {
        const FileCopies copies = fileCopies("days", day.description());
        const Reading reading = copies.read();
        if (!readable(reading)) continue;
        DayFile file = DayFile::fromText(*reading.text);
        if (what == Forget::keys) {
            if (!file.tally.hasKeys()) continue;
            file.tally.forgetKeys();
        } else {
            if (file.tally.chords().empty()) continue;
            file.tally.forgetChords();
        }
        const std::string text = file.text(format_, day);
        if (!fitsReaders(copies, text, left)) continue;
        // A linked file is left alone, and reported once the rest is done.
        unlessLinked([&] { files().replace(copies, reading, text, FileCopies::CleanUp::reportFailure); },
                     left);
    }
    for (const std::string& stem : names("months", unlisted)) {
        if (!isMonthStem(stem)) continue;
        const FileCopies copies = fileCopies("months", stem);
        const Reading reading = copies.read();
        if (!readable(reading)) continue;
        MonthRollup rollup = MonthRollup::fromText(*reading.text);
        if (what == Forget::keys) {
            if (rollup.keys.empty()) continue;
            rollup.keys.clear();
        } else {
            if (rollup.chords.empty()) continue;
            rollup.chords.clear();
        }
        const std::string text = rollup.text(format_, stem);
        if (!fitsReaders(copies, text, left)) continue;
        unlessLinked([&] { files().replace(copies, reading, text, FileCopies::CleanUp::reportFailure); },
                     left);
    }
}

void Store::forgetInEveryPart(Forget what) const {
    std::exception_ptr left;
    for (const Store& part : parts(notingFirst(left))) {
        if (isInsideRoot(part.base() / "days") && isInsideRoot(part.base() / "months"))
            part.forget(what, left);
    }
    if (left) std::rethrow_exception(left);
}

void Store::resetHeatmap() const {
    forgetInEveryPart(Forget::keys);
}

void Store::resetShortcuts() const {
    forgetInEveryPart(Forget::chords);
}

void Store::resetPractice() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts(noting(failures))) {
        const fs::path folder = part.base() / "practice";
        if (presentNoting(files(), folder, failures) && isInsideRoot(part.base()))
            part.removeNoting(folder, failures);
    }
    throwIfAny(std::move(failures));
}

void Store::clearCounts() const {
    std::vector<RemovalError::Failure> failures;
    for (const Store& part : parts(noting(failures))) {
        if (!isInsideRoot(part.base())) continue;
        for (std::string_view name : countFolders) {
            const fs::path folder = part.base() / name;
            if (presentNoting(files(), folder, failures)) part.removeNoting(folder, failures);
        }
    }
    throwIfAny(std::move(failures));
}

void Store::clearAll() const {
    std::vector<RemovalError::Failure> failures;
    if (!single_) {
        // Every name of a Mac's folder: a link to another one goes too.
        for (const fs::path& folder : macFolders([](const fs::filesystem_error&) {})) {
            if (folder != root_) removeMacFolderNoting(folder, failures);
        }
    }
    for (std::string_view name : ownFolders) {
        const fs::path folder = root_ / name;
        if (presentNoting(files(), folder, failures)) removeNoting(folder, failures);
    }
    std::vector<std::string> entries;
    try {
        entries = files().entries(root_);
    } catch (const fs::filesystem_error&) {
        entries.clear();
    }
    // What crashed writes and launches left at the root goes with the rest.
    std::erase_if(entries, [&](const std::string& name) {
        if (!Leftovers::isBuildingFolderName(name) && !Leftovers::isTemporaryFileName(name)) return false;
        removeNoting(root_ / name, failures);
        return true;
    });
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
