#include "QuorlCore/Platform/ResourceBundle.hpp"

#include <link.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

namespace quorl {

namespace {

namespace fs = std::filesystem;

/// An object of the library itself, whose address tells which loaded file holds it.
constexpr char anchor = 0;

struct ModuleSearch {
    std::uintptr_t address = 0;
    bool found = false;
    std::string name;
};

int findModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    for (std::size_t i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address - start < segment.p_memsz) {
            search->found = true;
            search->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

/// The file the library runs from: its shared object, or the program it is
/// linked into; none when the loader does not say.
std::optional<fs::path> runningModule() {
    ModuleSearch search;
    search.address = reinterpret_cast<std::uintptr_t>(&anchor);
    dl_iterate_phdr(findModule, &search);
    if (!search.found) return std::nullopt;
    std::error_code error;
    // The program itself has no name in the loader's list.
    const fs::path module =
        search.name.empty() ? fs::read_symlink("/proc/self/exe", error) : fs::path(search.name);
    if (error || module.empty()) return std::nullopt;
    const fs::path resolved = fs::weakly_canonical(module, error);
    return error ? module : resolved;
}

/// True when `path` (resolved) is `folder` or lies beneath it, compared by
/// components once `folder` is resolved the same way.
bool isWithin(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(folder, error);
    if (error) return false;
    if (!resolved.has_filename()) resolved = resolved.parent_path();  // a trailing "/"
    return std::mismatch(path.begin(), path.end(), resolved.begin(), resolved.end()).second == resolved.end();
}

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
    if (&packageFolder != nullptr) {
        if (const fs::path folder = packageFolder(); FileSystem::real().isDirectory(folder)) {
            return ResourceBundle(folder);
        }
    }
    const std::optional<fs::path> module = runningModule();
    if (!module) return ResourceBundle(fs::path(QUORL_INSTALL_PREFIX) / QUORL_RESOURCES_FROM_PREFIX);
    if (auto installed = installedBeside(*module)) return ResourceBundle(*installed);
    if (isWithin(*module, QUORL_BUILD_TREE) && !isWithin(*module, QUORL_INSTALL_PREFIX)) {
        return ResourceBundle(QUORL_BUILD_RESOURCES);
    }
    return ResourceBundle(module->parent_path() / QUORL_RESOURCES_FROM_LIBDIR);
}

std::optional<ResourceBundle> ResourceBundle::find(const Environment& environment) {
    ResourceBundle bundle = located(environment);
    if (!bundle.files().isDirectory(bundle.resourceFolder())) return std::nullopt;
    return bundle;
}

std::optional<fs::path> ResourceBundle::installedBeside(const fs::path& module, const FileSystem& files) {
    for (const char* relative : {QUORL_RESOURCES_FROM_LIBDIR, QUORL_RESOURCES_FROM_BINDIR}) {
        const fs::path folder = (module.parent_path() / relative).lexically_normal();
        if (files.isDirectory(folder)) return folder;
    }
    return std::nullopt;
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
                                                std::string_view subfolder, std::size_t limit) const {
    auto path = url(resource, extension, subfolder);
    if (!path) return std::nullopt;
    try {
        return files_->readBytes(*path, limit);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace quorl
