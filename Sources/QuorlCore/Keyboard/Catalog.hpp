#pragma once
// The boards and layouts the system offers: the built-in ones from the
// resource bundle's "Boards" and "Layouts" folders (or any two folders of
// such files), sorted, looked up by id, with legends resolved over a layout's
// chain of base layouts, and validated as a whole.

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace quorl {

class Catalog {
public:
    /// A board or layout file that could not be read or decoded. `what()` is
    /// the file's name, ": " and the underlying error's own text.
    class FileError : public std::runtime_error {
    public:
        FileError(std::string file, std::exception_ptr underlying, const std::string& underlyingText);
        /// The file's name within its folder (for example "qwerty.json"), not its path.
        const std::string& file() const noexcept { return file_; }
        /// The error that reading or decoding the file raised.
        const std::exception_ptr& underlying() const noexcept { return underlying_; }
        /// The same text as `what()`.
        std::string description() const { return what(); }

    private:
        std::string file_;
        std::exception_ptr underlying_;
    };

    /// An empty catalog.
    Catalog() = default;
    /// A catalog of the given lists: boards sorted by maker, then name;
    /// layouts by name; both stable, texts compared by code point. Never fails.
    Catalog(std::vector<Board> boards, std::vector<Layout> layouts);

    /// Reads every "*.json" board file of `boardsFolder`, then every layout
    /// file of `layoutsFolder`, each folder in file-name order. A folder that
    /// is missing or cannot be listed reads as empty. Throws `FileError` for
    /// the first file that cannot be read or decoded (the layouts folder is
    /// not read when a board fails); no partial catalog is returned. A file
    /// larger than `Board::maximumFileBytes` or `Layout::maximumFileBytes`
    /// cannot be read: its error is a `quorl::FileError` with
    /// `std::errc::file_too_large`, and none of it is allocated.
    static Catalog load(const std::filesystem::path& boardsFolder, const std::filesystem::path& layoutsFolder,
                        const FileSystem& files = FileSystem::real());

    /// The built-in catalog from the library's resource bundle, read anew on
    /// every call. Throws as `load`.
    static Catalog bundled();
    /// The catalog of `bundle`'s "Boards" and "Layouts" folders. Throws as `load`.
    static Catalog bundled(const ResourceBundle& bundle);

    const std::vector<Board>& boards() const { return boards_; }
    const std::vector<Layout>& layouts() const { return layouts_; }

    /// The first board in sorted order with this id, or nullptr. The pointer
    /// lives as long as the catalog.
    const Board* board(std::string_view id) const;
    /// The first layout in sorted order with this id, or nullptr. The pointer
    /// lives as long as the catalog.
    const Layout* layout(std::string_view id) const;

    /// The legends layout `id` shows once its bases are applied: the deepest
    /// base first, each nearer layout overwriting it per key code. A base that
    /// names no layout, or one already in the chain, ends the chain. An
    /// unknown id gives an empty map.
    Legends legends(std::string_view id) const;

    /// The catalog's validation lines in English, empty for a sound catalog.
    /// Changes nothing.
    std::vector<std::string> problems() const;

    /// A new catalog with the given layouts whose ids this catalog does not
    /// hold yet (a layout already here keeps its id), sorted as always.
    Catalog adding(const std::vector<Layout>& layouts) const;

private:
    std::vector<Board> boards_;
    std::vector<Layout> layouts_;
};

}  // namespace quorl
