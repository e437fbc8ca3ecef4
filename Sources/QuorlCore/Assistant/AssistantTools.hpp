#pragma once
// The read-only tools through which the language model of the "Ask AI"
// window looks at the data folder: a summary of a period and three file
// tools (list, read, search) confined to four folders by one path rule.
// The tools never throw and never write; every outcome is an `Output`.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl {

class AssistantTools {
public:
    /// What the model is told about one tool.
    struct Spec {
        std::string name;
        std::string description;
        /// (name, description) per parameter, in order; every parameter is a text.
        std::vector<std::pair<std::string, std::string>> properties;
        /// The names of the parameters the model must give.
        std::vector<std::string> required;
        bool operator==(const Spec&) const = default;
    };

    /// The result of one tool call.
    struct Output {
        /// The answer for the model.
        std::string text;
        /// True when the call cannot be done as asked; `text` says why.
        bool isError = false;
        /// The data-folder-relative paths of the files whose content `text`
        /// carries ("days/2026-09-17.org", "Studio/days/2026-09-17.org").
        std::vector<std::string> read;
        bool operator==(const Output&) const = default;
    };

    /// A tool call's arguments: parameter name to text.
    using Arguments = std::map<std::string, std::string, std::less<>>;

    /// The only folders a tool reads, in the order search goes through them.
    static constexpr std::array<std::string_view, 4> folders{"days", "months", "reports", "practice"};

    /// Caps on what one answer carries.
    static constexpr std::size_t listCap = 120;
    static constexpr std::size_t readCap = 12000;
    static constexpr std::size_t searchCap = 60;
    /// The longest period the summary adds up, in days.
    static constexpr std::int64_t summaryCap = 400;

    /// Tools over the data folder at `base`, whose Mac sub-folders are `macs`
    /// (empty when not shared); the summary reads through `store` and ends on
    /// `today` by default; `legends` names keys and shortcuts. Nothing is
    /// checked or read here.
    AssistantTools(std::filesystem::path base, std::vector<std::string> macs, std::optional<Store> store,
                   Day today, Legends legends);

    const std::filesystem::path& base() const { return base_; }
    const std::vector<std::string>& macs() const { return macs_; }
    const std::optional<Store>& store() const { return store_; }
    const Day& today() const { return today_; }
    const Legends& legends() const { return legends_; }

    /// The tool specs: summary (only with a store), list_files, read_file, search.
    std::vector<Spec> specs() const;
    /// The description of the tool named `name`; the empty text when there is no such tool.
    std::string spec(std::string_view name) const;
    /// Runs the tool `name` (case-sensitive) with `arguments`; an unknown name
    /// answers "Unknown tool: " + name as an error. Never throws.
    Output run(std::string_view name, const Arguments& arguments) const;

    /// The places a folder's files lie in: the folder itself, then for a
    /// per-Mac folder "<mac>/<folder>" for each Mac name that is one plain
    /// path component (not empty, no "/", no control character, valid UTF-8,
    /// not beginning with "."), in the order of `macs`.
    std::vector<std::string> places(std::string_view folder) const;

    /// The path rule: the resolved, standardised location of a data file
    /// named by a `base`-relative path "<folder>/<name>.<org|md>" or
    /// "<mac>/<per-Mac folder>/<name>.<org|md>", or none when the path is
    /// refused: other shapes, folders or extensions, a component that is ".."
    /// or begins with ".", holds a control character or is not UTF-8, or a
    /// location whose real path lies outside the data folder. Whether the file
    /// exists is not checked, and a file name that no file system can hold
    /// (too long, or with a NUL) is one of a file that is not there. Never
    /// throws.
    std::optional<std::filesystem::path> resolve(std::string_view path) const;

private:
    Output summary(const std::optional<std::string>& from, const std::optional<std::string>& to) const;
    Output list(std::string_view folder, const std::optional<std::string>& contains) const;
    Output read(std::string_view path) const;
    Output search(std::string_view query) const;
    /// The answer for one file's text read at `path`; `whole` is false when
    /// the file holds more than was read.
    static Output output(const std::string& path, std::string_view text, bool whole);

    std::filesystem::path base_;
    std::vector<std::string> macs_;
    std::optional<Store> store_;
    Day today_;
    Legends legends_;
};

}  // namespace quorl
