#include "QuorlCore/Practice/LetterModel.hpp"

#include <algorithm>
#include <limits>

#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

constexpr int wordTries = 40;
constexpr std::size_t shortestWord = 3;
constexpr std::size_t longestWord = 8;

/// The first user-perceived character of `key` in NFC, or empty.
std::string firstCharacter(std::string_view key) {
    const std::string normal = text::normalizedNFC(key);
    auto characters = text::characters(normal);
    return characters.empty() ? std::string() : std::move(characters.front());
}

bool isPlainCode(std::string_view code) {
    return !code.empty() && code.size() <= 8 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::uint64_t contextKey(std::uint32_t first, std::uint32_t second) {
    return (std::uint64_t{first} << 32) | second;
}

/// The weighted draw over entries already in code-point order: the walk of `pick`.
template <class Entries, class CountOf>
std::optional<std::size_t> weightedIndex(const Entries& entries, CountOf countOf, SeededRandom& rng) {
    std::int64_t total = 0;
    for (const auto& entry : entries) total = addSaturating(total, std::max<std::int64_t>(countOf(entry), 0));
    if (total < 1) return std::nullopt;
    std::int64_t r = rng.inRange(0, total);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int64_t count = std::max<std::int64_t>(countOf(entries[i]), 0);
        if (r < count) return i;
        r -= count;
    }
    return entries.size() - 1;
}

}  // namespace

LetterModel::LetterModel(std::string language, std::vector<std::string> order, Transitions transitions)
    : language_(std::move(language)) {
    order_.reserve(order.size());
    for (const std::string& letter : order) order_.push_back(text::normalizedNFC(letter));
    for (const auto& [context, counts] : transitions) {
        Counts& normal = transitions_[text::normalizedNFC(context)];
        for (const auto& [key, count] : counts) {
            std::string character = firstCharacter(key);
            if (character.empty()) continue;
            std::int64_t& slot = normal[std::move(character)];
            slot = addSaturating(slot, count);
        }
    }

    symbolOf("^");
    symbolOf("$");
    std::unordered_map<std::uint64_t, std::uint32_t> contextIds;
    std::vector<std::pair<Symbol, Symbol>> pairs;
    for (const auto& [context, counts] : transitions_) {
        const auto pair = text::characters(context);
        if (pair.size() != 2) continue;  // never reached by a draw
        const Symbol first = symbolOf(pair[0]);
        const Symbol second = symbolOf(pair[1]);
        std::vector<std::pair<const std::string*, std::int64_t>> sorted;
        for (const auto& [character, count] : counts) sorted.emplace_back(&character, count);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
            return text::compareCodePoints(*x.first, *y.first) < 0;
        });
        Span span{static_cast<std::uint32_t>(entries_.size()), 0};
        for (const auto& [character, count] : sorted) {
            entries_.push_back(Entry{symbolOf(*character), count, noContext});
        }
        span.end = static_cast<std::uint32_t>(entries_.size());
        contextIds[contextKey(first, second)] = static_cast<std::uint32_t>(spans_.size());
        spans_.push_back(span);
        pairs.emplace_back(first, second);
    }
    // Each entry knows the context it leads to: no lookup while drawing.
    for (std::size_t id = 0; id < spans_.size(); ++id) {
        for (std::uint32_t i = spans_[id].begin; i < spans_[id].end; ++i) {
            Entry& entry = entries_[i];
            if (entry.symbol == endSymbol) continue;
            auto found = contextIds.find(contextKey(pairs[id].second, entry.symbol));
            if (found != contextIds.end()) entry.next = found->second;
        }
    }
    if (auto found = contextIds.find(contextKey(startSymbol, startSymbol)); found != contextIds.end()) {
        startContext_ = found->second;
    }
}

LetterModel::Symbol LetterModel::symbolOf(const std::string& character) {
    auto [found, added] = symbolIds_.try_emplace(character, static_cast<Symbol>(symbols_.size()));
    if (added) symbols_.push_back(character);
    return found->second;
}

std::optional<LetterModel::Symbol> LetterModel::findSymbol(std::string_view character) const {
    auto found = symbolIds_.find(std::string(character));
    if (found == symbolIds_.end()) return std::nullopt;
    return found->second;
}

std::optional<LetterModel> LetterModel::fromJSON(std::string_view language, std::string_view bytes) {
    const auto document = json::tryParse(bytes);
    if (!document || !document->is_object()) return std::nullopt;
    const json::Value* order = json::member(*document, "order");
    const json::Value* transitions = json::member(*document, "transitions");
    if (order == nullptr || !order->is_string() || transitions == nullptr || !transitions->is_object()) {
        return std::nullopt;
    }
    Transitions table;
    for (const auto& [context, nexts] : transitions->items()) {
        if (!nexts.is_object()) return std::nullopt;
        Counts& counts = table[context];
        std::int64_t total = 0;
        for (const auto& [key, count] : nexts.items()) {
            if (!count.is_number_integer()) return std::nullopt;
            if (count.is_number_unsigned() &&
                count.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
                return std::nullopt;
            }
            const auto value = count.get<std::int64_t>();
            if (value < 0 || __builtin_add_overflow(total, value, &total)) return std::nullopt;
            std::string character = firstCharacter(key);
            if (character.empty()) continue;
            if (!counts.emplace(std::move(character), value).second) return std::nullopt;
        }
    }
    return LetterModel(std::string(language),
                       text::characters(text::normalizedNFC(order->get<std::string>())), std::move(table));
}

std::shared_ptr<const LetterModel> LetterModel::load(std::string_view language) {
    return LetterModelCache::shared().load(language);
}

std::vector<std::string> LetterModel::available() {
    return LetterModelCache::shared().available();
}

std::optional<std::string> LetterModel::pick(const Counts& counts, SeededRandom& rng) {
    std::vector<std::pair<std::string, std::int64_t>> sorted;
    sorted.reserve(counts.size());
    for (const auto& [letter, count] : counts) sorted.emplace_back(text::normalizedNFC(letter), count);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return text::compareCodePoints(a.first, b.first) < 0;
    });
    const auto index = weightedIndex(
        sorted, [](const auto& entry) { return entry.second; }, rng);
    if (!index) return std::nullopt;
    return sorted[*index].first;
}

LetterModel::OpenView LetterModel::view(const std::set<std::string>& open) const {
    std::vector<char> mask(symbols_.size(), 0);
    for (const std::string& letter : open) {
        if (auto symbol = findSymbol(text::normalizedNFC(letter))) mask[*symbol] = 1;
    }
    mask[endSymbol] = 1;
    OpenView view;
    view.contexts.reserve(spans_.size());
    for (const Span& span : spans_) {
        OpenView::Context context;
        context.begin = static_cast<std::uint32_t>(view.entries.size());
        for (std::uint32_t i = span.begin; i < span.end; ++i) {
            const Entry& entry = entries_[i];
            if (mask[entry.symbol] == 0) continue;
            view.entries.push_back(entry);
            const std::int64_t weight = std::max<std::int64_t>(entry.count, 0);
            if (entry.symbol == endSymbol) {
                context.ending = addSaturating(context.ending, weight);
            } else {
                context.letters = addSaturating(context.letters, weight);
            }
        }
        context.end = static_cast<std::uint32_t>(view.entries.size());
        view.contexts.push_back(context);
    }
    return view;
}

bool LetterModel::drawWord(const OpenView& view, SeededRandom& rng, std::vector<Symbol>& word) const {
    for (int attempt = 0; attempt < wordTries; ++attempt) {
        word.clear();
        std::uint32_t context = startContext_;
        while (context != noContext) {
            const OpenView::Context& here = view.contexts[context];
            // "$" only from the shortest length on; nothing else from the longest on.
            const bool ending = word.size() >= shortestWord;
            const bool letters = word.size() < longestWord;
            const std::int64_t total =
                letters ? (ending ? addSaturating(here.letters, here.ending) : here.letters)
                        : (ending ? here.ending : 0);
            if (total < 1) break;
            std::int64_t r = rng.inRange(0, total);
            const Entry* chosen = nullptr;
            for (std::uint32_t i = here.begin; i < here.end; ++i) {
                const Entry& entry = view.entries[i];
                if (entry.symbol == endSymbol ? !ending : !letters) continue;
                chosen = &entry;
                const std::int64_t weight = std::max<std::int64_t>(entry.count, 0);
                if (r < weight) break;
                r -= weight;
            }
            if (chosen->symbol == endSymbol) return true;
            word.push_back(chosen->symbol);
            context = chosen->next;
        }
    }
    return false;
}

std::string LetterModel::spell(const std::vector<Symbol>& word) const {
    std::string text;
    for (Symbol symbol : word) text += symbols_[symbol];
    return text;
}

std::optional<std::string> LetterModel::word(const std::set<std::string>& open, SeededRandom& rng) const {
    std::vector<Symbol> letters;
    if (!drawWord(view(open), rng, letters)) return std::nullopt;
    return spell(letters);
}

std::vector<std::string> LetterModel::lesson(const std::set<std::string>& open,
                                             const std::optional<std::string>& focus, std::int64_t count,
                                             SeededRandom& rng) const {
    std::vector<std::string> words;
    if (count <= 0) return words;
    words.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 1000)));
    const std::int64_t attemptLimit = multiplySaturating(count, 40);
    const std::int64_t focusLimit = multiplySaturating(count, 30);
    const OpenView openView = view(open);
    std::optional<Symbol> focusSymbol;
    if (focus) focusSymbol = findSymbol(text::normalizedNFC(*focus));
    std::vector<Symbol> letters;
    std::int64_t attempts = 0;
    while (attempts < attemptLimit && static_cast<std::int64_t>(words.size()) < count) {
        ++attempts;
        if (!drawWord(openView, rng, letters)) continue;
        const bool kept =
            !focus || words.size() % 3 == 2 ||
            (focusSymbol && std::find(letters.begin(), letters.end(), *focusSymbol) != letters.end()) ||
            attempts >= focusLimit;
        if (kept) words.push_back(spell(letters));
    }
    return words;
}

LetterModelCache& LetterModelCache::shared() {
    static LetterModelCache cache(ResourceBundle::located());
    return cache;
}

std::shared_ptr<const LetterModel> LetterModelCache::load(std::string_view language) {
    if (!isPlainCode(language)) return nullptr;
    {
        std::lock_guard lock(mutex_);
        if (auto found = models_.find(language); found != models_.end()) return found->second;
    }
    std::shared_ptr<const LetterModel> model;
    if (auto bytes = bundle_.read(language, "json", "Practice")) {
        if (auto parsed = LetterModel::fromJSON(language, *bytes)) {
            model = std::make_shared<const LetterModel>(std::move(*parsed));
        }
    }
    std::lock_guard lock(mutex_);
    models_.insert_or_assign(std::string(language), model);
    return model;
}

std::vector<std::string> LetterModelCache::available() {
    std::vector<std::string> codes;
    for (std::string_view code : Words::supportedLocales) {
        if (load(code)) codes.emplace_back(code);
    }
    return codes;
}

}  // namespace quorl
