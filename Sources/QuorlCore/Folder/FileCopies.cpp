#include "QuorlCore/Folder/FileCopies.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace fs = std::filesystem;

namespace {

std::string unreadableMessage(UnreadableCopy::Kind kind, const fs::path& path, std::error_code code) {
    std::string message = "cannot rewrite the file: ";
    switch (kind) {
        case UnreadableCopy::Kind::notDownloaded:
            message += "a copy is not downloaded yet";
            break;
        case UnreadableCopy::Kind::unreadable:
            message += "a copy cannot be read: " + code.message();
            break;
        case UnreadableCopy::Kind::notSetAside:
            message += "a copy that cannot be read cannot be set aside: " + code.message();
            break;
        case UnreadableCopy::Kind::notReadNow:
            message += "a copy cannot be read for now: " + code.message();
            break;
    }
    return message + " [" + path.string() + "]";
}

/// The current UTC time as "2026-09-20T181502Z".
std::string utcStamp() {
    const DateParts parts = Calendar::utc().components(Clock::system().now());
    char time[32];
    std::snprintf(time, sizeof time, "T%02lld%02lld%02lldZ", static_cast<long long>(parts.hour),
                  static_cast<long long>(parts.minute), static_cast<long long>(parts.second));
    return Day{parts.year, parts.month, parts.day}.description() + time;
}

}  // namespace

UnreadableCopy::UnreadableCopy(Kind kind, fs::path path, std::error_code code)
    : std::runtime_error(unreadableMessage(kind, path, code)),
      kind_(kind),
      path_(std::move(path)),
      code_(code) {}

bool FileCopies::decode(std::string& bytes) {
    if (text::isValidUTF8(bytes)) return false;
    bytes = text::encode(text::codePoints(bytes));
    return true;
}

bool FileCopies::readText(const FileSystem& files, const fs::path& url, std::size_t limit,
                          std::string& text) {
    files.readBytes(url, text, limit);
    return decode(text);
}

const std::optional<std::string>& FileCopies::Reading::textToRewrite() const {
    if (notReadNow) throw *notReadNow;
    if (notDownloaded) throw *notDownloaded;
    return text;
}

std::optional<UnreadableCopy> FileCopies::Reading::problem() const {
    if (!unreadable.empty()) return unreadable.front();
    if (notReadNow) return notReadNow;
    return notDownloaded;
}

void FileCopies::Reading::refuseText(std::error_code code) {
    if (!text) return;
    unreadable.emplace_back(UnreadableCopy::Kind::unreadable, std::move(url), code);
    text.reset();
    url.clear();
    notUTF8 = false;
}

FileCopies::FileCopies(const FileSystem& files, const CloudDrive& cloud, fs::path folder, std::string stem,
                       FileFormat format, Legacy legacy, std::size_t limit)
    : files_(&files),
      cloud_(&cloud),
      folder_(std::move(folder)),
      stem_(std::move(stem)),
      order_(format.readOrder()),
      count_(legacy == Legacy::included ? order_.size() : order_.size() - 1),
      limit_(limit) {}

FileCopies::FileCopies(const FileSystem& files, const CloudDrive& cloud, const fs::path& file,
                       std::size_t limit)
    : files_(&files),
      cloud_(&cloud),
      folder_(file.parent_path()),
      stem_(file.filename().string()),
      order_{std::string_view()},
      count_(1),
      limit_(limit) {}

fs::path FileCopies::url(std::string_view extension) const {
    // A file alone is named by its stem.
    if (extension.empty()) return folder_ / stem_;
    return folder_ / FileFormat::fileName(stem_, extension);
}

void FileCopies::requestDownload(const fs::path& url, const CloudDrive& cloud) {
    try {
        cloud.startDownloading(url);
    } catch (const std::exception&) {
        // A refused request is dropped: the file stays a placeholder for now.
    }
}

void FileCopies::fetchIfInCloud(const fs::path& url, const FileSystem& files, const CloudDrive& cloud) {
    if (files.exists(cloud::placeholderPath(url))) requestDownload(url, cloud);
}

bool FileCopies::mayBePresent(const fs::path& path) const {
    try {
        return files_->isPresent(path);
    } catch (const fs::filesystem_error&) {
        // What cannot be examined may be there: taken for absent, it would be written over.
        return true;
    }
}

std::vector<FileCopies::Copy> FileCopies::list() const {
    std::vector<Copy> result;
    for (std::string_view extension : extensions()) {
        fs::path candidate = url(extension);
        if (mayBePresent(candidate)) {
            result.push_back(Copy{std::move(candidate), true});
        } else if (mayBePresent(cloud::placeholderPath(candidate))) {
            requestDownload(candidate, *cloud_);
            result.push_back(Copy{std::move(candidate), false});
        }
    }
    return result;
}

std::vector<fs::path> FileCopies::local() const {
    std::vector<fs::path> result;
    for (Copy& copy : list()) {
        if (copy.downloaded) result.push_back(std::move(copy.url));
    }
    return result;
}

FileCopies::Reading FileCopies::read() const {
    Reading reading;
    reading.copies = list();
    std::string text;
    for (const Copy& copy : reading.copies) {
        if (!copy.downloaded) {
            if (!reading.notDownloaded)
                reading.notDownloaded.emplace(UnreadableCopy::Kind::notDownloaded, copy.url);
            continue;
        }
        // A failure of the process says nothing about the copy: it is not set aside.
        auto notReadNow = [&](std::error_code code) {
            if (!reading.notReadNow)
                reading.notReadNow.emplace(UnreadableCopy::Kind::notReadNow, copy.url, code);
        };
        try {
            reading.notUTF8 = readText(*files_, copy.url, limit_, text);
            reading.text = std::move(text);
            reading.url = copy.url;
            return reading;
        } catch (const fs::filesystem_error& error) {
            if (isProcessError(error.code())) {
                notReadNow(error.code());
            } else {
                reading.unreadable.emplace_back(UnreadableCopy::Kind::unreadable, copy.url, error.code());
            }
        } catch (const std::bad_alloc&) {
            notReadNow(std::make_error_code(std::errc::not_enough_memory));
        }
    }
    return reading;
}

std::string FileCopies::setAsideName(std::string_view name, std::string_view stamp) {
    std::string result = ".";
    result.append(name).append(".unreadable-").append(stamp);
    return result;
}

std::vector<fs::path> FileCopies::toSetAside(const Reading& reading) {
    std::vector<fs::path> result;
    for (const UnreadableCopy& copy : reading.unreadable) result.push_back(copy.path());
    if (reading.text && reading.notUTF8) result.push_back(reading.url);
    return result;
}

void FileCopies::setAside(const Reading& reading, const std::function<void()>& write) const {
    setAsideKept(reading, write);
}

std::vector<fs::path> FileCopies::setAsideKept(const Reading& reading,
                                               const std::function<void()>& write) const {
    if (reading.notReadNow) throw *reading.notReadNow;
    // A file is kept under its set-aside name as well as its own, so that its
    // own name reads the old bytes until the write renames the new file over
    // them; any other item (a folder in a copy's place) is moved aside.
    std::vector<fs::path> linked;                      // the set-aside names of files
    std::vector<std::pair<fs::path, fs::path>> moved;  // other items: own name, set-aside name
    // Nothing is changed: the set-aside names go, and the items moved go back.
    auto undo = [&] {
        for (const fs::path& name : linked) {
            try {
                files_->remove(name);
            } catch (const fs::filesystem_error&) {
                // Left behind, a second name that no reader takes and nothing writes over.
            }
        }
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            try {
                files_->move(it->second, it->first);
            } catch (const fs::filesystem_error&) {
                // Left set aside, where no reader takes it and nothing writes over it.
            }
        }
    };
    const std::vector<fs::path> copies = toSetAside(reading);
    const std::string stamp = copies.empty() ? std::string() : utcStamp();
    std::vector<fs::path> keptAside;
    for (std::size_t index = 0; index < copies.size(); ++index) {
        const fs::path& from = copies[index];
        // Those that could not be read come first (see `toSetAside`).
        const bool unreadable = index < reading.unreadable.size();
        const std::string base = setAsideName(from.filename().string(), stamp);
        // A file past the bound of its reader holds nothing any reader takes
        // under its name, and where it could only be copied, its copy would
        // be as large as it is (dense, however sparse the file): it is moved.
        bool moving = unreadable && reading.unreadable[index].code() == std::errc::file_too_large;
        for (int attempt = 1;; ++attempt) {
            const fs::path to =
                from.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
            try {
                // Neither ever replaces: an earlier set-aside copy of the same name stays.
                if (moving) {
                    files_->move(from, to);
                    moved.emplace_back(from, to);
                } else {
                    files_->linkOrCopy(from, to);
                    linked.push_back(to);
                    keptAside.push_back(from);
                }
                break;
            } catch (const fs::filesystem_error& error) {
                if (error.code() == std::errc::file_exists && attempt < 100) continue;
                // A file that cannot be linked is copied (see `linkOrCopy`);
                // one that cannot be read for that either holds nothing a
                // reader takes under its name, so it is moved aside.
                const bool notKept = error.code() == std::errc::operation_not_supported ||
                                     (unreadable && !isProcessError(error.code()) &&
                                      error.code() != std::errc::too_many_symbolic_link_levels);
                if (notKept && !moving) {
                    moving = true;
                    --attempt;
                    continue;
                }
                undo();
                throw UnreadableCopy(UnreadableCopy::Kind::notSetAside, from, error.code());
            }
        }
    }
    try {
        write();
    } catch (...) {
        undo();
        throw;
    }
    return keptAside;
}

void FileCopies::replace(const Reading& from, std::string_view text, CleanUp cleanUp) const {
    const fs::path target = own();
    // A folder in which a copy was found exists; only a first copy needs it made.
    if (from.copies.empty()) files_->createDirectories(folder_);
    const std::vector<fs::path> setAsideCopies = toSetAside(from);
    // The copy written reads as what it holds: bytes that are not UTF-8 as U+FFFD.
    std::string decoded;
    if (!text::isValidUTF8(text)) decoded = text::encode(text::codePoints(text));
    const std::string_view bytes = decoded.empty() ? text : std::string_view(decoded);
    const std::vector<fs::path> kept = setAsideKept(from, [&] { files_->writeAtomically(target, bytes); });
    for (const Copy& copy : from.copies) {
        if (!copy.downloaded || copy.url == target) continue;
        // A copy moved aside has left its name; one kept aside under a second
        // name still has its own, which goes now as any other copy's.
        const bool setAside =
            std::find(setAsideCopies.begin(), setAsideCopies.end(), copy.url) != setAsideCopies.end();
        if (setAside && std::find(kept.begin(), kept.end(), copy.url) == kept.end()) continue;
        try {
            files_->remove(copy.url);
        } catch (const fs::filesystem_error&) {
            // The new copy is read first; one left behind is removed by the next replace.
            if (cleanUp == CleanUp::reportFailure) throw;
        }
    }
}

void FileCopies::removeAll() const {
    for (const fs::path& copy : local()) {
        try {
            files_->remove(copy);
        } catch (const fs::filesystem_error&) {
            // Dropped: what is left is found and removed again next time.
        }
    }
}

}  // namespace quorl
