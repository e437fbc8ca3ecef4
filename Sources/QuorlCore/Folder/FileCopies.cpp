#include "QuorlCore/Folder/FileCopies.hpp"

#include <utility>

namespace quorl {

namespace fs = std::filesystem;

namespace {

std::string unreadableMessage(UnreadableCopy::Kind kind, const fs::path& path, std::error_code code) {
    std::string message = "cannot rewrite the file: ";
    if (kind == UnreadableCopy::Kind::notDownloaded) {
        message += "a copy is not downloaded yet";
    } else {
        message += "a copy cannot be read: " + code.message();
    }
    return message + " [" + path.string() + "]";
}

}  // namespace

UnreadableCopy::UnreadableCopy(Kind kind, fs::path path, std::error_code code)
    : std::runtime_error(unreadableMessage(kind, path, code)),
      kind_(kind),
      path_(std::move(path)),
      code_(code) {}

const std::optional<std::string>& FileCopies::Reading::textToRewrite() const {
    if (problem) throw *problem;
    return text;
}

FileCopies::FileCopies(const FileSystem& files, const CloudDrive& cloud, fs::path folder, std::string stem,
                       FileFormat format, Legacy legacy)
    : files_(&files),
      cloud_(&cloud),
      folder_(std::move(folder)),
      stem_(std::move(stem)),
      order_(format.readOrder()),
      count_(legacy == Legacy::included ? order_.size() : order_.size() - 1) {}

fs::path FileCopies::url(std::string_view extension) const {
    return folder_ / FileFormat::fileName(stem_, extension);
}

void FileCopies::fetchIfInCloud(const fs::path& url, const FileSystem& files, const CloudDrive& cloud) {
    if (!files.exists(cloud::placeholderPath(url))) return;
    try {
        cloud.startDownloading(url);
    } catch (const std::exception&) {
        // A refused request is dropped: the file stays a placeholder for now.
    }
}

std::vector<FileCopies::Copy> FileCopies::list() const {
    std::vector<Copy> result;
    for (std::string_view extension : extensions()) {
        fs::path candidate = url(extension);
        if (files_->exists(candidate)) {
            result.push_back(Copy{std::move(candidate), true});
        } else if (files_->exists(cloud::placeholderPath(candidate))) {
            fetchIfInCloud(candidate, *files_, *cloud_);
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
    for (Copy& copy : list()) {
        if (!copy.downloaded) {
            if (!reading.problem) reading.problem.emplace(UnreadableCopy::Kind::notDownloaded, copy.url);
            continue;
        }
        try {
            reading.text = files_->readText(copy.url);
            reading.url = std::move(copy.url);
            return reading;
        } catch (const fs::filesystem_error& error) {
            if (!reading.problem)
                reading.problem.emplace(UnreadableCopy::Kind::unreadable, copy.url, error.code());
        }
    }
    return reading;
}

void FileCopies::replace(std::string_view text, CleanUp cleanUp) const {
    const fs::path target = own();
    files_->createDirectories(folder_);
    files_->writeAtomically(target, text);
    for (const fs::path& copy : local()) {
        if (copy == target) continue;
        try {
            files_->remove(copy);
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
