#include "QuorlCore/Keyboard/Catalog.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// Texts compare as the platform's strings do: by code point after canonical
/// composition, so canonically equivalent spellings are equal.
bool sameText(std::string_view a, std::string_view b) {
    return a == b || text::canonicallyEqual(a, b);
}

/// Sorts `items` stably by the keys `keyOf` gives (a list of texts compared in turn).
template <class T, class KeyOf>
void stableSortByText(std::vector<T>& items, KeyOf keyOf) {
    using Keys = decltype(keyOf(items.front()));
    std::vector<std::pair<Keys, std::size_t>> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order.emplace_back(keyOf(items[i]), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        for (std::size_t k = 0; k < a.first.size(); ++k) {
            int c = text::compareCodePoints(a.first[k], b.first[k]);
            if (c != 0) return c < 0;
        }
        return false;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (auto& entry : order) sorted.push_back(std::move(items[entry.second]));
    items = std::move(sorted);
}

void sortBoards(std::vector<Board>& boards) {
    if (boards.empty()) return;
    stableSortByText(boards, [](const Board& board) {
        return std::array<std::string, 2>{text::normalizedNFC(board.maker), text::normalizedNFC(board.name)};
    });
}

void sortLayouts(std::vector<Layout>& layouts) {
    if (layouts.empty()) return;
    stableSortByText(layouts, [](const Layout& layout) {
        return std::array<std::string, 1>{text::normalizedNFC(layout.name)};
    });
}

template <class Record, class Decode>
std::vector<Record> readFolder(const FileSystem& files, const std::filesystem::path& folder, Decode decode) {
    constexpr std::size_t limit = Record::maximumFileBytes;
    std::vector<std::string> names;
    try {
        names = files.entries(folder);
    } catch (const std::filesystem::filesystem_error&) {
        return {};
    }
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".json"); });
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return text::compareCodePoints(a, b) < 0; });
    std::vector<Record> records;
    records.reserve(names.size());
    for (const std::string& name : names) {
        try {
            records.push_back(decode(files.readBytes(folder / name, limit)));
        } catch (const std::filesystem::filesystem_error& error) {
            throw Catalog::FileError(name, std::current_exception(), error.what());
        } catch (const json::DecodingError& error) {
            throw Catalog::FileError(name, std::current_exception(), error.what());
        }
    }
    return records;
}

/// Ids that occur more than once, in the order of their first occurrence.
template <class T>
std::vector<std::string> duplicateIDs(const std::vector<T>& items) {
    std::map<std::string, std::size_t> counts;
    std::vector<std::string> order;
    for (const T& item : items) {
        auto [entry, isNew] = counts.emplace(text::normalizedNFC(item.id), 0);
        if (isNew) order.push_back(item.id);
        ++entry->second;
    }
    std::vector<std::string> repeated;
    for (const std::string& id : order) {
        if (counts[text::normalizedNFC(id)] > 1) repeated.push_back(id);
    }
    return repeated;
}

}  // namespace

Catalog::FileError::FileError(std::string file, std::exception_ptr underlying,
                              const std::string& underlyingText)
    : std::runtime_error(file + ": " + underlyingText),
      file_(std::move(file)),
      underlying_(std::move(underlying)) {}

Catalog::Catalog(std::vector<Board> boards, std::vector<Layout> layouts)
    : boards_(std::move(boards)), layouts_(std::move(layouts)) {
    sortBoards(boards_);
    sortLayouts(layouts_);
}

Catalog Catalog::load(const std::filesystem::path& boardsFolder, const std::filesystem::path& layoutsFolder,
                      const FileSystem& files) {
    auto boards =
        readFolder<Board>(files, boardsFolder, [](const std::string& bytes) { return Board::decode(bytes); });
    auto layouts = readFolder<Layout>(files, layoutsFolder,
                                      [](const std::string& bytes) { return Layout::decode(bytes); });
    return Catalog(std::move(boards), std::move(layouts));
}

Catalog Catalog::bundled() {
    return bundled(ResourceBundle::located());
}

Catalog Catalog::bundled(const ResourceBundle& bundle) {
    const std::filesystem::path& root = bundle.resourceFolder();
    return load(root / "Boards", root / "Layouts", bundle.files());
}

const Board* Catalog::board(std::string_view id) const {
    for (const Board& board : boards_) {
        if (sameText(board.id, id)) return &board;
    }
    return nullptr;
}

const Layout* Catalog::layout(std::string_view id) const {
    for (const Layout& layout : layouts_) {
        if (sameText(layout.id, id)) return &layout;
    }
    return nullptr;
}

Legends Catalog::legends(std::string_view id) const {
    std::vector<const Layout*> chain;
    std::optional<std::string_view> next = id;
    while (next) {
        const Layout* found = layout(*next);
        if (found == nullptr) break;
        bool repeated = std::any_of(chain.begin(), chain.end(),
                                    [&](const Layout* member) { return sameText(member->id, found->id); });
        if (repeated) break;
        chain.push_back(found);
        next = found->base ? std::optional<std::string_view>(*found->base) : std::nullopt;
    }
    Legends result;
    for (auto member = chain.rbegin(); member != chain.rend(); ++member) {
        for (const auto& [code, texts] : (*member)->legends) result.insert_or_assign(code, texts);
    }
    return result;
}

std::vector<std::string> Catalog::problems() const {
    std::vector<std::string> lines;
    for (const Board& board : boards_) {
        auto own = board.problems();
        lines.insert(lines.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    for (const std::string& id : duplicateIDs(boards_)) lines.push_back("board id " + id + " is used twice");
    for (const std::string& id : duplicateIDs(layouts_))
        lines.push_back("layout id " + id + " is used twice");

    std::vector<std::set<std::uint16_t>> boardCodes;
    boardCodes.reserve(boards_.size());
    for (const Board& board : boards_) boardCodes.push_back(board.keyCodes());

    for (const Layout& layout : layouts_) {
        const std::string& id = layout.id;
        // Base chain.
        std::vector<std::string> visited = {text::normalizedNFC(id)};
        const Layout* current = &layout;
        while (current->base) {
            const std::string& base = *current->base;
            const Layout* next = this->layout(base);
            if (next == nullptr) {
                lines.push_back(id + ": base " + base + " is not a layout");
                break;
            }
            std::string key = text::normalizedNFC(base);
            if (std::find(visited.begin(), visited.end(), key) != visited.end()) {
                lines.push_back(id + ": its bases lead back to " + base);
                break;
            }
            visited.push_back(std::move(key));
            current = next;
        }
        // Coverage of every board's key codes.
        Legends resolved = legends(id);
        for (std::size_t b = 0; b < boards_.size(); ++b) {
            std::string missing;
            for (std::uint16_t code : boardCodes[b]) {
                if (resolved.contains(code)) continue;
                if (!missing.empty()) missing += ", ";
                missing += std::to_string(code);
            }
            if (!missing.empty()) {
                lines.push_back(id + ": no legend for " + boards_[b].id + "'s key codes [" + missing + "]");
            }
        }
        // Legend counts.
        for (const auto& [code, texts] : resolved) {
            if (texts.empty() || texts.size() > 2) {
                lines.push_back(id + ": key code " + std::to_string(code) +
                                " needs one or two legends, has " + std::to_string(texts.size()));
            }
        }
    }
    return lines;
}

Catalog Catalog::adding(const std::vector<Layout>& layouts) const {
    std::vector<Layout> combined = layouts_;
    for (const Layout& given : layouts) {
        bool held = std::any_of(layouts_.begin(), layouts_.end(),
                                [&](const Layout& mine) { return sameText(mine.id, given.id); });
        if (!held) combined.push_back(given);
    }
    return Catalog(boards_, std::move(combined));
}

}  // namespace quorl
