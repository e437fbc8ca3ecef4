#pragma once
// The core library's resource bundle "Quorl_QuorlCore": word tables, boards,
// layouts, letter models, sounds, notes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/PathComponent.hpp"

namespace quorl {

class ResourceBundle {
public:
    static constexpr std::string_view name = "Quorl_QuorlCore";

    /// A bundle rooted at `folder`.
    explicit ResourceBundle(std::filesystem::path folder, const FileSystem& files = FileSystem::real());

    /// The library's own bundle: the folder named by $QUORL_RESOURCES when it
    /// is set and not empty; else, for a program built against the installed
    /// CMake package, the bundle installed with that package, when it is
    /// still there; else the installed bundle that belongs with the running
    /// library (`installedBeside` the library's shared object, or the program
    /// it is linked into); else, only for a library running from the build
    /// tree it was built in, the source tree's Resources folder. An installed
    /// copy never reads the source tree: with its bundle missing, the result
    /// is the folder where that bundle belongs, and reads find nothing.
    static ResourceBundle located(const Environment& environment = Environment::real());

    /// The bundle `located` chooses when its folder exists; none when no
    /// bundle was found at all, where the boards, layouts and word tables
    /// would read as missing.
    static std::optional<ResourceBundle> find(const Environment& environment = Environment::real());

    /// The bundle installed with the library or program file `module`: the
    /// folder share/"Quorl_QuorlCore" of the prefix whose lib (or bin) folder
    /// holds `module`, when that folder exists; else none.
    static std::optional<std::filesystem::path> installedBeside(const std::filesystem::path& module,
                                                                const FileSystem& files = FileSystem::real());

    /// The bundle's resource folder.
    const std::filesystem::path& resourceFolder() const { return folder_; }

    /// The path of `subfolder/resource.extension` (`resource` alone when
    /// `extension` is empty) when that file exists, else none. `subfolder` may
    /// hold several components joined by "/". Never reaches outside the bundle:
    /// unless `resource`, the file name and every component of `subfolder` are safe path
    /// components (`isSafePathComponent`), the result is none.
    std::optional<std::filesystem::path> url(std::string_view resource, std::string_view extension,
                                             std::string_view subfolder = {}) const;

    /// The largest resource `read` takes when its caller names no bound of
    /// its own: far above any file the bundle ships (the largest, a letter
    /// model, takes 110 KB).
    static constexpr std::size_t maximumFileBytes = std::size_t{64} << 20;

    /// The bytes of the file `url` finds, or none when it is missing, unsafely
    /// named, unreadable or larger than `limit` bytes (then none of it is
    /// allocated). Never throws.
    std::optional<std::string> read(std::string_view resource, std::string_view extension,
                                    std::string_view subfolder = {},
                                    std::size_t limit = maximumFileBytes) const;

    const FileSystem& files() const { return *files_; }

private:
    /// The folder of the bundle installed with the CMake package, as an
    /// absolute path: `find_package(QuorlCore)` compiles a definition into
    /// every program linked against the package. Weak, so that without one
    /// (the build tree's own programs) its address is null.
    [[gnu::weak]] static const char* packageFolder();

    std::filesystem::path folder_;
    const FileSystem* files_;
};

}  // namespace quorl
