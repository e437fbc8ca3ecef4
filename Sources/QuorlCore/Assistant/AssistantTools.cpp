#include "QuorlCore/Assistant/AssistantTools.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "QuorlCore/Assistant/ContainedFolder.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 3> perMacFolders{"days", "months", "practice"};

// Byte bounds beside the caps, so that an answer stays short whatever a file
// holds. The text of read_file: four bytes a character, the most one code
// point takes, so that a text of one-code-point characters is never cut
// short of its character cap. A found line of search: the same bytes shared
// by the lines found. A file is read up to 1 MiB, ten times the densest day
// file this system writes; of a larger file, read_file counts the characters
// of what was read ("at least") and search looks no further.
constexpr std::size_t readByteCap = AssistantTools::readCap * 4;
constexpr std::size_t lineByteCap = readByteCap / AssistantTools::searchCap;
constexpr std::size_t fileByteCap = std::size_t{1} << 20;

// Texts compare under canonical equivalence, ordered by the code points of
// their normalised forms.
int compareCanonically(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    return text::compareCodePoints(text::normalizedNFC(a), text::normalizedNFC(b));
}

template <std::size_t N>
std::optional<std::string_view> tableName(const std::array<std::string_view, N>& table,
                                          std::string_view name) {
    for (auto entry : table)
        if (text::canonicallyEqual(entry, name)) return entry;
    return std::nullopt;
}

std::optional<std::string_view> folderName(std::string_view name) {
    return tableName(AssistantTools::folders, name);
}

std::optional<std::string_view> perMacName(std::string_view name) {
    return tableName(perMacFolders, name);
}

bool hasDataExtension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    auto extension = name.substr(dot + 1);
    return extension == "org" || extension == "md";
}

// A name a listing keeps: a data extension, not hidden.
bool isListedName(std::string_view name) {
    return !name.empty() && name.front() != '.' && hasDataExtension(name);
}

// A found line within its bound; a cut one ends in an ellipsis.
std::string foundLine(std::string_view line) {
    const auto shown = text::prefixWithin(line, line.size(), lineByteCap);
    if (shown.size() == line.size()) return std::string(line);
    return std::string(shown) + "\u2026";
}

std::string_view fileName(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The argument `key`, or none.
std::optional<std::string> argument(const AssistantTools::Arguments& arguments, std::string_view key) {
    auto found = arguments.find(key);
    if (found == arguments.end()) return std::nullopt;
    return found->second;
}

// Case-insensitive containment, by full case folding under canonical
// equivalence, with a pass over plain bytes for ASCII texts. Keeps a scratch
// buffer: one needle serves one thread.
class Needle {
public:
    explicit Needle(std::string_view query)
        : folded_(text::caseFolded(query)), ascii_(text::isAscii(folded_)) {}

    bool isIn(std::string_view haystack) {
        if (folded_.empty()) return true;
        if (ascii_ && lowerAscii(haystack)) return lowered_.find(folded_) != std::string::npos;
        return text::caseFolded(haystack).find(folded_) != std::string::npos;
    }

    // Calls `onLine(number, line)` for every line of `text` (split at "\n", a
    // line's final "\r" dropped, numbered from 1) that holds the needle.
    void matchingLines(std::string_view text,
                       const std::function<void(std::size_t, std::string_view)>& onLine) {
        if (folded_.empty()) return;
        if (ascii_ && lowerAscii(text)) {
            const std::string_view lowered = lowered_;
            std::size_t number = 1;
            std::size_t counted = 0;  // line numbers are counted up to here
            std::size_t from = 0;
            while (from <= text.size()) {
                auto at = lowered.find(folded_, from);
                if (at == std::string_view::npos) return;
                auto start = text.rfind('\n', at);
                start = start == std::string_view::npos ? 0 : start + 1;
                auto end = text.find('\n', at);
                if (end == std::string_view::npos) end = text.size();
                auto line = lineAt(text, start, end);
                if (at + folded_.size() > start + line.size()) {  // runs past the line's end
                    from = at + 1;
                    continue;
                }
                number += static_cast<std::size_t>(
                    std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                               text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
                counted = start;
                onLine(number, line);
                from = end + 1;
            }
            return;
        }
        if (!isIn(text)) return;
        std::size_t number = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++number;
            auto line = lineAt(text, start, end);
            if (isIn(line)) onLine(number, line);
            start = end + 1;
        }
    }

private:
    // Lower-cases `text` into the scratch buffer when it is ASCII; false otherwise.
    bool lowerAscii(std::string_view text) {
        if (!text::isAscii(text)) return false;
        lowered_ = text::lowercased(text);
        return true;
    }

    static std::string_view lineAt(std::string_view text, std::size_t start, std::size_t end) {
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    std::string folded_;
    bool ascii_;
    std::string lowered_;
};

}  // namespace

AssistantTools::AssistantTools(fs::path base, std::vector<std::string> macs, std::optional<Store> store,
                               Day today, Legends legends)
    : base_(std::move(base)),
      macs_(std::move(macs)),
      store_(std::move(store)),
      today_(today),
      legends_(std::move(legends)) {}

std::vector<AssistantTools::Spec> AssistantTools::specs() const {
    std::vector<Spec> all;
    if (store_) {
        all.push_back(Spec{"summary",
                           "Start here. The app adds a period up for you, every Mac's part included: "
                           "keystrokes, active hours, the "
                           "busiest minute, clicks, mouse distance, keystrokes per day, by hour of the day, "
                           "the most pressed keys "
                           "and shortcuts — one short table. Most questions are answered from this alone; "
                           "read files only for "
                           "what it does not hold.",
                           {{"from", "First day, YYYY-MM-DD. Optional: six days before \"to\"."},
                            {"to", "Last day, YYYY-MM-DD. Optional: today."}},
                           {}});
    }
    all.push_back(Spec{
        "list_files",
        "List the data folder's files in one folder, newest first. Folders: days (YYYY-MM-DD, one day's "
        "counts), "
        "months (YYYY-MM, a month summed), reports (saved reports), practice (practice days). Call this to "
        "learn "
        "which days exist before reading them. In a folder several Macs share, each Mac's days, months and "
        "practice are under its name (\"Studio/days/2026-09-17.org\"): a day typed on two Macs has a file on "
        "each "
        "— add them up.",
        {{"folder", "One of: days, months, reports, practice."},
         {"contains", "Optional. Only names containing this text, e.g. \"2026-09\" for one month's days."}},
        {"folder"}});
    all.push_back(Spec{
        "read_file",
        "Read one file (the first " + std::to_string(readCap) +
            " characters). Only when the summary does not hold what the question needs, and only the days it "
            "names. The path is relative to the data folder, as list_files and search give it, e.g. "
            "\"days/2026-09-17.org\". A day without typing has no file, and this says so — it is not an "
            "error.",
        {{"path", "The file's path relative to the data folder."}},
        {"path"}});
    all.push_back(
        Spec{"search",
             "Find lines containing a text in every file, any case. Returns path:line: text. Use it for a "
             "key code row, a chord such as \"shift+cmd\", or a meta line such as \"layout\".",
             {{"query", "The text to look for."}},
             {"query"}});
    return all;
}

std::string AssistantTools::spec(std::string_view name) const {
    for (const auto& one : specs())
        if (text::canonicallyEqual(one.name, name)) return one.description;
    return {};
}

AssistantTools::Output AssistantTools::run(std::string_view name, const Arguments& arguments) const {
    auto is = [name](std::string_view tool) { return text::canonicallyEqual(name, tool); };
    if (is("summary")) return summary(argument(arguments, "from"), argument(arguments, "to"));
    if (is("list_files"))
        return list(argument(arguments, "folder").value_or(""), argument(arguments, "contains"));
    if (is("read_file")) return read(argument(arguments, "path").value_or(""));
    if (is("search")) return search(argument(arguments, "query").value_or(""));
    return Output{"Unknown tool: " + std::string(name), true, {}};
}

std::vector<std::string> AssistantTools::places(std::string_view folder) const {
    std::vector<std::string> all{std::string(folder)};
    if (!perMacName(folder)) return all;
    for (const auto& mac : macs_)
        if (ContainedFolder::isPlainName(mac)) all.push_back(mac + "/" + std::string(folder));
    return all;
}

namespace {

// The path rule up to the file system: the components of the location a path
// names (the Mac's and the folder's names as the tables write them, the
// file's as given), or none when its shape, folder or name is refused.
std::optional<std::vector<std::string_view>> located(const std::vector<std::string>& macs,
                                                     std::string_view path) {
    auto components = text::splitNonEmpty(path, '/');
    std::optional<std::string_view> mac;
    if (components.size() == 3 && perMacName(components[1])) {
        for (const auto& name : macs) {
            if (ContainedFolder::isPlainName(name) && text::canonicallyEqual(name, components[0])) {
                mac = name;
                break;
            }
        }
    }
    if (mac) components.erase(components.begin());
    if (components.size() != 2) return std::nullopt;
    auto folderWord = folderName(components[0]);
    if (!folderWord) return std::nullopt;
    const auto name = components[1];
    // A NUL makes a name no file system holds: one of a file that is not there.
    std::string plain(name);
    std::erase(plain, '\0');
    if (name == ".." || !ContainedFolder::isPlainName(plain) || !hasDataExtension(name)) return std::nullopt;
    std::vector<std::string_view> location;
    if (mac) location.push_back(*mac);
    location.push_back(*folderWord);
    location.push_back(name);
    return location;
}

std::optional<ContainedFolder::Text> readData(const ContainedFolder& folder,
                                              const std::vector<std::string>& macs, std::string_view path) {
    auto location = located(macs, path);
    if (!location) return std::nullopt;
    return folder.readText(*location, fileByteCap);
}

}  // namespace

std::optional<fs::path> AssistantTools::resolve(std::string_view path) const {
    auto location = located(macs_, path);
    if (!location) return std::nullopt;
    return ContainedFolder(base_).resolve(*location);
}

AssistantTools::Output AssistantTools::output(const std::string& path, std::string_view content, bool whole) {
    Output out{std::string(), false, {path}};
    const auto shown = text::prefixWithin(content, readCap, readByteCap);
    if (shown.size() < content.size()) {
        out.text = std::string(shown);
        out.text += "\n[The file is longer: " + std::string(whole ? "" : "at least ") +
                    std::to_string(text::characterCount(content)) + " characters; this is the first " +
                    std::to_string(text::characterCount(shown)) + ".]";
    } else if (content.empty()) {
        out.text = "(empty file)";
    } else {
        out.text = std::string(content);
    }
    return out;
}

AssistantTools::Output AssistantTools::list(std::string_view folder,
                                            const std::optional<std::string>& contains) const {
    auto word = folderName(folder);
    if (!word)
        return Output{
            "No such folder: " + std::string(folder) + ". Use days, months, reports or practice.", true, {}};
    const ContainedFolder root(base_);
    std::vector<std::string> paths;
    for (const auto& place : places(*word)) {
        for (const auto& name : root.list(text::splitNonEmpty(place, '/')))
            if (isListedName(name)) paths.push_back(place + "/" + name);
    }
    if (contains && !contains->empty()) {
        Needle needle(*contains);
        std::erase_if(paths, [&needle](const std::string& path) { return !needle.isIn(path); });
    }
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        if (int byName = compareCanonically(fileName(a), fileName(b)); byName != 0) return byName > 0;
        return compareCanonically(a, b) < 0;
    });
    if (paths.empty()) return Output{"No files.", false, {}};
    if (paths.size() > listCap) {
        const auto left = paths.size() - listCap;
        paths.resize(listCap);
        paths.push_back("… and " + std::to_string(left) + " older — narrow with \"contains\".");
    }
    return Output{text::joined(paths, "\n"), false, {}};
}

AssistantTools::Output AssistantTools::read(std::string_view path) const {
    const ContainedFolder root(base_);
    const auto components = text::splitNonEmpty(path, '/');
    if (!macs_.empty() && components.size() == 2) {
        if (auto folder = perMacName(components[0])) {
            std::vector<std::pair<std::string, ContainedFolder::Text>> copies;
            for (const auto& place : places(*folder)) {
                std::string candidate = place + "/" + std::string(components[1]);
                if (auto content = readData(root, macs_, candidate))
                    copies.emplace_back(std::move(candidate), std::move(*content));
            }
            if (copies.size() == 1) {
                const auto& [candidate, content] = copies.front();
                return output(candidate, content.bytes, content.complete);
            }
            if (copies.size() > 1) {
                Output out;
                std::vector<std::string> blocks;
                for (auto& [candidate, content] : copies) {
                    blocks.push_back("=== " + candidate + " — one Mac's part; add the Macs together ===\n" +
                                     content.bytes);
                    out.read.push_back(candidate);
                }
                out.text = text::joined(blocks, "\n\n");
                if (const auto shown = text::prefixWithin(out.text, readCap, readByteCap);
                    shown.size() < out.text.size()) {
                    std::string cut(shown);
                    cut += "\n[Longer; this is the first " + std::to_string(text::characterCount(shown)) +
                           " characters.]";
                    out.text = std::move(cut);
                }
                return out;
            }
        }
    }
    auto location = located(macs_, path);
    if (!location || !root.resolve(*location))
        return Output{"Not a file of this folder: " + std::string(path), true, {}};
    auto content = root.readText(*location, fileByteCap);
    if (!content)
        return Output{
            "There is no " + std::string(path) +
                " — a day without typing has no file. This is normal; say so plainly. list_files shows "
                "the ones that exist.",
            false,
            {}};
    std::vector<std::string> pieces(components.begin(), components.end());
    return output(text::joined(pieces, "/"), content->bytes, content->complete);
}

AssistantTools::Output AssistantTools::search(std::string_view query) const {
    const auto trimmedQuery = text::trimmed(query);
    if (trimmedQuery.empty()) return Output{"Empty query.", true, {}};
    Needle needle(trimmedQuery);
    const ContainedFolder root(base_);
    std::vector<std::string> found;
    std::size_t more = 0;
    Output out;
    for (auto folder : folders) {
        for (const auto& place : places(folder)) {
            auto names = root.list(text::splitNonEmpty(place, '/'));
            std::erase_if(names, [](const std::string& name) { return !isListedName(name); });
            std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
                return compareCanonically(a, b) > 0;
            });
            for (const auto& name : names) {
                std::string path = place + "/" + name;
                auto content = readData(root, macs_, path);
                if (!content) continue;
                bool marked = false;
                needle.matchingLines(content->bytes, [&](std::size_t number, std::string_view line) {
                    if (found.size() < searchCap) {
                        found.push_back(path + ":" + std::to_string(number) + ": " +
                                        foundLine(text::trimmed(line)));
                        marked = true;
                    } else {
                        ++more;
                    }
                });
                if (marked) out.read.push_back(path);
            }
        }
    }
    if (found.empty()) return Output{"No lines contain \"" + std::string(trimmedQuery) + "\".", false, {}};
    if (more > 0) found.push_back("… and " + std::to_string(more) + " more lines — narrow the query.");
    out.text = text::joined(found, "\n");
    return out;
}

}  // namespace quorl
