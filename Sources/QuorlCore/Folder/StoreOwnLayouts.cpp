// Own layouts: the store's layout files in the settings folder,
// root/".quorl/layouts", shared by every Mac.

#include <algorithm>
#include <system_error>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Json.hpp"

namespace quorl {

namespace fs = std::filesystem;

Store::LayoutProblem::LayoutProblem(Kind kind, std::string id)
    : std::invalid_argument("unsafe layout id: \"" + id + "\""), kind_(kind), id_(std::move(id)) {}

fs::path Store::ownLayoutsURL() const {
    return root_ / ".quorl" / "layouts";
}

bool Store::isSafeLayoutID(std::string_view id) {
    // 120 characters of another script can make a name no file system holds.
    constexpr std::string_view extension = ".json";
    return id.size() <= fileNameBytes - extension.size() && Layout::isSafeID(id);
}

fs::path Store::saveOwnLayout(const Layout& layout) const {
    if (!isSafeLayoutID(layout.id)) throw LayoutProblem(LayoutProblem::Kind::badName, layout.id);
    const fs::path folder = ownLayoutsURL();
    files().createDirectories(folder);
    json::WriteOptions options;
    options.pretty = true;
    options.escapeSlash = true;
    options.finalNewline = true;
    const std::string bytes = json::write(layout.toJSON(), options);
    const fs::path file = folder / (layout.id + ".json");
    // A file the listing would pass over is never written.
    if (bytes.size() > Layout::maximumFileBytes)
        throw FileError("write", file, std::make_error_code(std::errc::file_too_large));
    files().writeAtomically(file, bytes);
    return file;
}

std::vector<Layout> Store::ownLayouts() const {
    std::vector<std::string> names;
    try {
        names = files().entries(ownLayoutsURL());
    } catch (const FileError&) {
        return {};
    }
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".json"); });
    std::sort(names.begin(), names.end());
    std::vector<Layout> layouts;
    std::string bytes;
    for (const std::string& name : names) {
        try {
            // Bytes that are not UTF-8 read as U+FFFD, as in every file of the folder.
            FileCopies::readText(files(), ownLayoutsURL() / name, Layout::maximumFileBytes, bytes);
            Layout layout = Layout::decode(bytes);
            // A layout whose id could not be saved is left out, so that every
            // listed layout can also be saved and restored again.
            if (isSafeLayoutID(layout.id)) layouts.push_back(std::move(layout));
        } catch (const FileError&) {
        } catch (const json::DecodingError&) {
        }
    }
    return layouts;
}

}  // namespace quorl
