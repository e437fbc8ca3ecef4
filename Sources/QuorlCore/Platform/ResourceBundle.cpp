#include "QuorlCore/Platform/ResourceBundle.hpp"

#include <utility>

namespace quorl {

namespace {

/// True when `subfolder` is empty or a run of safe components joined by "/".
bool isSafeSubfolder(std::string_view subfolder) {
    if (subfolder.empty()) return true;
    for (;;) {
        std::size_t slash = subfolder.find('/');
        if (!isSafePathComponent(subfolder.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        subfolder.remove_prefix(slash + 1);
    }
}

}  // namespace

ResourceBundle::ResourceBundle(std::filesystem::path folder, const FileSystem& files)
    : folder_(std::move(folder)), files_(&files) {}

ResourceBundle ResourceBundle::located(const Environment& environment) {
    if (auto chosen = environment.variable("QUORL_RESOURCES"); chosen && !chosen->empty()) {
        return ResourceBundle(*chosen);
    }
    const std::filesystem::path installed = QUORL_INSTALL_RESOURCES;
    if (FileSystem::real().isDirectory(installed)) return ResourceBundle(installed);
    return ResourceBundle(QUORL_BUILD_RESOURCES);
}

std::optional<std::filesystem::path> ResourceBundle::url(std::string_view resource,
                                                         std::string_view extension,
                                                         std::string_view subfolder) const {
    std::string fileName(resource);
    if (!extension.empty()) {
        fileName += '.';
        fileName += extension;
    }
    if (!isSafePathComponent(resource) || !isSafePathComponent(fileName) || !isSafeSubfolder(subfolder)) {
        return std::nullopt;
    }
    std::filesystem::path path = folder_;
    if (!subfolder.empty()) path /= subfolder;
    path /= fileName;
    if (!files_->exists(path)) return std::nullopt;
    return path;
}

std::optional<std::string> ResourceBundle::read(std::string_view resource, std::string_view extension,
                                                std::string_view subfolder) const {
    auto path = url(resource, extension, subfolder);
    if (!path) return std::nullopt;
    try {
        return files_->readBytes(*path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace quorl
