// Parts: the store's constructors, the single stores of the folders whose
// files make up the data (the root and the Macs' sub-folders), the listing
// of their data files, and the paths and copies of those files.

#include "QuorlCore/Folder/Store.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "QuorlCore/Folder/Leftovers.hpp"
#include "QuorlCore/Folder/MacFolder.hpp"
#include "QuorlCore/Platform/PathComponent.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

/// True for the errors of a folder that is not there: missing, or a path through a file.
bool isMissing(std::error_code code) {
    return code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory;
}

/// Readers count a folder that cannot be listed as empty.
void ignoreUnlisted(const fs::filesystem_error&) {}

/// `root`, then those of `candidates` (in their order, `own` among them) that
/// are no folder already kept: a link "Studio alias" to "Studio" beside it is
/// one part, not two. Of the names of one folder the own one is kept, else
/// the first that is no link, else the first; a folder that cannot be
/// examined is kept as a folder of its own.
std::vector<fs::path> distinctFolders(const fs::path& root, const fs::path& own,
                                      std::vector<fs::path> candidates, const FileSystem& files) {
    using Identity = FileSystem::Identity;
    std::vector<std::optional<Identity>> identities;
    identities.reserve(candidates.size());
    for (const fs::path& folder : candidates) identities.push_back(files.identity(folder));
    const std::optional<Identity> rootIdentity = files.identity(root);
    auto isLink = [&](const fs::path& folder) {
        try {
            return files.isSymbolicLink(folder);
        } catch (const fs::filesystem_error&) {
            return false;
        }
    };
    // The index kept for each identity met more than once.
    std::map<Identity, std::size_t> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!identities[i] || identities[i] == rootIdentity) continue;
        auto [at, added] = kept.try_emplace(*identities[i], i);
        if (added) continue;
        const fs::path& earlier = candidates[at->second];
        if (earlier == own) continue;
        if (candidates[i] == own || (isLink(earlier) && !isLink(candidates[i]))) at->second = i;
    }
    std::vector<fs::path> result{root};
    result.reserve(candidates.size() + 1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (identities[i] && (identities[i] == rootIdentity || kept.at(*identities[i]) != i)) continue;
        result.push_back(std::move(candidates[i]));
    }
    return result;
}

}  // namespace

Store::UnsafeMacName::UnsafeMacName(std::string name)
    : std::invalid_argument("unsafe Mac folder name: \"" + name + "\""), name_(std::move(name)) {}

Store::InvalidStem::InvalidStem(std::string stem)
    : std::invalid_argument("not a data file's stem: \"" + stem + "\""), stem_(std::move(stem)) {}

Store::Store(fs::path root, FileFormat format, std::optional<std::string> mac, Services services)
    : root_(std::move(root)),
      format_(format),
      mac_(std::move(mac)),
      services_(std::move(services)),
      files_(std::make_shared<const FolderFileSystem>(*services_.files, root_)) {
    if (mac_ && !isSafePathComponent(*mac_)) throw UnsafeMacName(*mac_);
}

Store::Store(fs::path root, FileFormat format, Services services,
             std::shared_ptr<const FolderFileSystem> files)
    : root_(std::move(root)),
      format_(format),
      single_(true),
      services_(std::move(services)),
      files_(std::move(files)) {}

Calendar Store::calendar() const {
    return services_.calendar ? *services_.calendar : Calendar::current(*services_.environment);
}

fs::path Store::base() const {
    return mac_ ? root_ / *mac_ : root_;
}

Store Store::ownPart() const {
    return Store(base(), format_, services_, files_);
}

void Store::refuseUnlisted(const fs::filesystem_error&) {
    throw;
}

bool Store::unlessLinked(const std::function<void()>& write, std::exception_ptr& left) {
    try {
        write();
        return true;
    } catch (const LinkInDataFolder&) {
        if (!left) left = std::current_exception();
        return false;
    }
}

std::vector<std::string> Store::entries(const fs::path& folder, const Unlisted& unlisted) const {
    try {
        return files().entries(folder);
    } catch (const fs::filesystem_error& error) {
        if (!isMissing(error.code())) unlisted(error);
        return {};
    }
}

std::vector<Store> Store::parts() const {
    return parts(ignoreUnlisted);
}

std::vector<Store> Store::parts(const Unlisted& unlisted) const {
    if (single_) return {*this};
    std::vector<fs::path> folders = distinctFolders(root_, base(), macFolders(unlisted), files());
    std::vector<Store> result;
    result.reserve(folders.size());
    for (fs::path& folder : folders) result.push_back(Store(std::move(folder), format_, services_, files_));
    return result;
}

std::vector<fs::path> Store::macFolders(const Unlisted& unlisted) const {
    std::vector<fs::path> marked;
    std::vector<std::string> names = entries(root_, unlisted);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // A marker that cannot be examined is no marker that is not there.
        try {
            if (files().isPresent(root_ / name / MacFolder::marker)) marked.push_back(root_ / name);
        } catch (const fs::filesystem_error& error) {
            unlisted(error);
        }
    }
    const fs::path own = base();
    if (own != root_ && std::find(marked.begin(), marked.end(), own) == marked.end()) marked.push_back(own);
    return marked;
}

std::vector<std::string> Store::macs() const {
    auto all = parts();
    std::vector<std::string> result;
    if (all.size() < 2) return result;
    for (std::size_t i = 1; i < all.size(); ++i) result.push_back(all[i].root().filename().string());
    return result;
}

std::set<std::string> Store::names(std::string_view folder) const {
    return names(folder, ignoreUnlisted);
}

std::set<std::string> Store::names(std::string_view folder, const Unlisted& unlisted) const {
    std::set<std::string> result;
    if (!isSafePathComponent(folder)) return result;
    if (!single_) {
        for (const Store& part : parts(unlisted)) result.merge(part.names(folder, unlisted));
        return result;
    }
    const auto& known = FileFormat::knownExtensions();
    for (const std::string& entry : entries(base() / folder, unlisted)) {
        const fs::path name(cloud::placeholderTarget(entry).value_or(entry));
        std::string extension = name.extension().string();
        if (extension.size() < 2) continue;
        if (!known.contains(std::string_view(extension).substr(1))) continue;
        result.insert(name.stem().string());
    }
    return result;
}

std::vector<Day> Store::days() const {
    return days(ignoreUnlisted);
}

std::vector<Day> Store::days(const Unlisted& unlisted) const {
    std::vector<Day> result;
    for (const std::string& stem : names("days", unlisted)) {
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

void Store::sweepLeftoversOnce() const {
    if (leftoversSwept_->exchange(true)) return;
    Leftovers::sweep(root_, mac_, files());
}

void Store::write(std::string_view text, const fs::path& target) const {
    files().createDirectories(target.parent_path());
    files().writeAtomically(target, text);
}

/// True for a stem in the canonical form of a day, "2026-03-05".
bool Store::isDayStem(std::string_view stem) {
    auto day = Day::parse(stem);
    return day && day->description() == stem;
}

/// True for a stem in the canonical form of a month, "2026-03".
bool Store::isMonthStem(std::string_view stem) {
    if (stem.size() != 7) return false;
    auto day = Day::parse(std::string(stem) + "-01");
    return day && day->monthName() == stem;
}

/// Throws `InvalidStem` unless `month` is a month's canonical text.
void Store::requireMonthStem(std::string_view month) {
    if (!isMonthStem(month)) throw InvalidStem(std::string(month));
}

}  // namespace quorl
