#include "QuorlCore/Practice/LetterModel.hpp"

#include <algorithm>
#include <cstring>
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

/// The user-perceived characters of `s` in NFC. Text that is plainly one
/// character a code point (every shipped model) is split without the
/// normalizer and the break iterator, which would give the same.
std::vector<std::string> normalCharacters(std::string_view s) {
    if (auto plain = text::plainCharacters(s)) return {plain->begin(), plain->end()};
    return text::characters(text::normalizedNFC(s));
}

/// The first user-perceived character of `key` in NFC, or empty.
std::string firstCharacter(std::string_view key) {
    auto characters = normalCharacters(key);
    return characters.empty() ? std::string() : std::move(characters.front());
}

/// A text of up to seven bytes as one number (its bytes and its length).
std::optional<std::uint64_t> packed(std::string_view text) {
    if (text.size() >= 8) return std::nullopt;
    std::uint64_t number = std::uint64_t{text.size()} << 56;
    std::memcpy(&number, text.data(), text.size());
    return number;
}

/// `firstCharacter` of each next-character key, worked out once per distinct
/// key: a model's tens of thousands of keys are a few dozen letters.
class FirstCharacters {
public:
    const std::string& operator()(const std::string& key) {
        // Keys of up to seven bytes (every letter's) are looked up as one number.
        if (const auto number = packed(key)) {
            auto [found, added] = short_.try_emplace(*number);
            if (added) found->second = firstCharacter(key);
            return found->second;
        }
        auto [found, added] = long_.try_emplace(key);
        if (added) found->second = firstCharacter(key);
        return found->second;
    }

private:
    std::unordered_map<std::uint64_t, std::string> short_;
    std::unordered_map<std::string, std::string> long_;
};

/// Reads a letter-model file in one pass over its text, as its JSON tree
/// would read but without building it: of members with the same name the
/// last one counts, and the model is none unless "order" is a string,
/// "transitions" an object and every context an object of counts that are
/// integers of 0 and more adding up within int64, whose keys (taken as their
/// first character in NFC) differ. Receives the parser's events.
class ModelFileReader {
public:
    using Value = json::Value;

    /// Context as the file writes it → its next characters (each the first
    /// character of a key, in NFC), distinct and in code-point order.
    using Rows = std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>>;
    struct Read {
        std::vector<std::string> order;  ///< letters in NFC
        Rows rows;
    };

    /// The model's parts once the whole text was read; none when it is no model.
    std::optional<Read> result() {
        if (!orderRead_ || !transitionsRead_ || !badContexts_.empty()) return std::nullopt;
        return Read{normalCharacters(order_), std::move(table_)};
    }

    bool null() { return scalar(std::nullopt); }
    bool boolean(bool) { return scalar(std::nullopt); }
    bool number_integer(Value::number_integer_t n) { return scalar(n); }
    bool number_unsigned(Value::number_unsigned_t n) {
        if (n > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) return scalar(std::nullopt);
        return scalar(static_cast<std::int64_t>(n));
    }
    bool number_float(Value::number_float_t, const Value::string_t&) { return scalar(std::nullopt); }
    bool binary(Value::binary_t&) { return scalar(std::nullopt); }
    bool string(Value::string_t& text) {
        if (depth_ == 1 && member_ == Member::order) {
            order_ = text;
            orderRead_ = true;
            return true;
        }
        return scalar(std::nullopt);
    }

    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }

    bool key(Value::string_t& name) {
        if (depth_ == 1) {
            member_ = name == "order"         ? Member::order
                      : name == "transitions" ? Member::transitions
                                              : Member::other;
        } else if (depth_ == 2 && inTransitions_) {
            context_ = name;
        } else if (depth_ == 3 && inContext_) {
            entryKey_ = name;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Member { order, transitions, other };
    struct Entry {
        std::string key;
        std::optional<std::int64_t> count;  ///< none: not an integer within int64
    };

    // A value that is neither an object nor an array, at the current depth;
    // `count` holds it when it is an integer within int64.
    bool scalar(std::optional<std::int64_t> count) {
        if (depth_ == 0) return false;  // the document is not an object
        if (depth_ == 1) {
            if (member_ == Member::order) orderRead_ = false;
            if (member_ == Member::transitions) startTransitions(false);
        } else if (depth_ == 2 && inTransitions_) {
            contextIsBad(context_);
        } else if (depth_ == 3 && inContext_) {
            entries_.push_back(Entry{entryKey_, count});
        }
        return true;
    }

    bool open(bool object) {
        if (++depth_ > json::maximumDepth) return false;
        if (depth_ == 1) return object;
        if (depth_ == 2) {
            if (member_ == Member::order) orderRead_ = false;
            if (member_ == Member::transitions) startTransitions(object);
        } else if (depth_ == 3 && inTransitions_) {
            if (object) {
                inContext_ = true;
                entries_.clear();
            } else {
                contextIsBad(context_);
            }
        } else if (depth_ == 4 && inContext_) {
            entries_.push_back(Entry{entryKey_, std::nullopt});
        }
        return true;
    }

    bool close() {
        if (depth_ == 3 && inContext_) {
            finishContext();
            inContext_ = false;
        } else if (depth_ == 2) {
            inTransitions_ = false;
        }
        --depth_;
        return true;
    }

    // A "transitions" member replaces any before it.
    void startTransitions(bool object) {
        transitionsRead_ = object;
        inTransitions_ = object;
        table_.clear();
        badContexts_.clear();
    }

    void contextIsBad(const std::string& context) {
        if (!table_.empty()) table_.erase(context);
        badContexts_.insert(context);
    }

    void finishContext() {
        // Of entries with the same key the last counts; a file's keys come sorted and distinct.
        const auto notBefore = [](const Entry& a, const Entry& b) { return !(a.key < b.key); };
        if (std::adjacent_find(entries_.begin(), entries_.end(), notBefore) != entries_.end()) {
            std::stable_sort(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.key < b.key; });
            auto last = std::unique(entries_.rbegin(), entries_.rend(),
                                    [](const Entry& a, const Entry& b) { return a.key == b.key; });
            entries_.erase(entries_.begin(), last.base());
        }
        std::vector<std::pair<std::string, std::int64_t>> row;
        row.reserve(entries_.size());
        std::int64_t total = 0;
        for (const Entry& entry : entries_) {
            if (!entry.count || *entry.count < 0 || __builtin_add_overflow(total, *entry.count, &total)) {
                contextIsBad(context_);
                return;
            }
            const std::string& character = firstOf_(entry.key);
            if (!character.empty()) row.emplace_back(character, *entry.count);
        }
        // Keys in NFC and of one character each (a file's) keep their order.
        const auto notBeforeNext = [](const auto& a, const auto& b) { return !(a.first < b.first); };
        if (std::adjacent_find(row.begin(), row.end(), notBeforeNext) != row.end()) {
            std::sort(row.begin(), row.end());
            const auto same = [](const auto& a, const auto& b) { return a.first == b.first; };
            if (std::adjacent_find(row.begin(), row.end(), same) != row.end()) {
                contextIsBad(context_);  // two keys stand for one character
                return;
            }
        }
        if (!badContexts_.empty()) badContexts_.erase(context_);
        // A file's contexts come sorted: each goes at the end.
        if (table_.empty() || table_.rbegin()->first < context_) {
            table_.emplace_hint(table_.end(), context_, std::move(row));
        } else {
            table_.insert_or_assign(context_, std::move(row));
        }
    }

    std::size_t depth_ = 0;
    Member member_ = Member::other;
    bool inTransitions_ = false;
    bool inContext_ = false;
    std::string context_;
    std::string entryKey_;
    std::vector<Entry> entries_;

    bool orderRead_ = false;
    std::string order_;
    bool transitionsRead_ = false;
    Rows table_;
    std::set<std::string> badContexts_;
    FirstCharacters firstOf_;
};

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
    : LetterModel(std::move(language), normalLetters(std::move(order)), inNFC(std::move(transitions)),
                  InNFC{}) {}

LetterModel::LetterModel(std::string language, std::vector<std::string> order, Transitions transitions, InNFC)
    : language_(std::move(language)), order_(std::move(order)) {
    index(transitions);
    keep(std::move(transitions));
}

LetterModel::LetterModel(std::string language, std::vector<std::string> order, Rows rows, FromFile)
    : language_(std::move(language)), order_(std::move(order)) {
    // Contexts in NFC already (a file's) are indexed as they are; others are
    // taken in NFC, and contexts that become one add up.
    if (std::all_of(rows.begin(), rows.end(),
                    [](const auto& row) { return text::plainCharacters(row.first); })) {
        index(rows);
        return;
    }
    Transitions transitions;
    for (const auto& [context, row] : rows) {
        Counts& counts = transitions[text::normalizedNFC(context)];
        for (const auto& [character, count] : row) {
            std::int64_t& slot = counts[character];
            slot = addSaturating(slot, count);
        }
    }
    index(transitions);
    keep(std::move(transitions));
}

std::vector<std::string> LetterModel::normalLetters(std::vector<std::string> letters) {
    for (std::string& letter : letters) {
        if (!text::plainCharacters(letter)) letter = text::normalizedNFC(letter);
    }
    return letters;
}

LetterModel::Transitions LetterModel::inNFC(Transitions transitions) {
    Transitions normal;
    FirstCharacters firstOf;
    for (const auto& [context, counts] : transitions) {
        Counts& normalCounts = normal[text::normalizedNFC(context)];
        for (const auto& [key, count] : counts) {
            const std::string& character = firstOf(key);
            if (character.empty()) continue;
            std::int64_t& slot = normalCounts[character];
            slot = addSaturating(slot, count);
        }
    }
    return normal;
}

template <class Table>
void LetterModel::index(const Table& table) {
    symbolOf("^");
    symbolOf("$");
    std::size_t entries = 0;
    for (const auto& context : table) entries += context.second.size();
    entries_.reserve(entries);
    // The symbols of short characters (every letter's), looked up as numbers.
    std::unordered_map<std::uint64_t, Symbol> shortSymbols;
    const auto symbolOfCharacter = [&](const std::string& character) {
        const auto number = packed(character);
        if (!number) return symbolOf(character);
        auto [found, added] = shortSymbols.try_emplace(*number);
        if (added) found->second = symbolOf(character);
        return found->second;
    };
    std::unordered_map<std::uint64_t, std::uint32_t> contextIds;
    for (const auto& [context, counts] : table) {
        const auto pair = normalCharacters(context);
        if (pair.size() != 2) {  // never reached by a draw
            unreachable_.emplace(context, Counts(counts.begin(), counts.end()));
            continue;
        }
        const Symbol first = symbolOf(pair[0]);
        const Symbol second = symbolOf(pair[1]);
        Span span{static_cast<std::uint32_t>(entries_.size()), 0};
        for (const auto& [character, count] : counts) {
            entries_.push_back(Entry{symbolOfCharacter(character), count, noContext});
        }
        span.end = static_cast<std::uint32_t>(entries_.size());
        contextIds[contextKey(first, second)] = static_cast<std::uint32_t>(spans_.size());
        spans_.push_back(span);
        contexts_.emplace_back(first, second);
    }
    // Each entry knows the context it leads to: no lookup while drawing.
    for (std::size_t id = 0; id < spans_.size(); ++id) {
        for (std::uint32_t i = spans_[id].begin; i < spans_[id].end; ++i) {
            Entry& entry = entries_[i];
            if (entry.symbol == endSymbol) continue;
            auto found = contextIds.find(contextKey(contexts_[id].second, entry.symbol));
            if (found != contextIds.end()) entry.next = found->second;
        }
    }
    if (auto found = contextIds.find(contextKey(startSymbol, startSymbol)); found != contextIds.end()) {
        startContext_ = found->second;
    }
}

void LetterModel::keep(Transitions transitions) {
    std::call_once(made_->once, [&] { made_->transitions = std::move(transitions); });
}

const LetterModel::Transitions& LetterModel::transitions() const {
    std::call_once(made_->once, [this] {
        Transitions made = unreachable_;
        for (std::size_t id = 0; id < spans_.size(); ++id) {
            Counts& counts = made[symbols_[contexts_[id].first] + symbols_[contexts_[id].second]];
            for (std::uint32_t i = spans_[id].begin; i < spans_[id].end; ++i) {
                counts.emplace_hint(counts.end(), symbols_[entries_[i].symbol], entries_[i].count);
            }
        }
        made_->transitions = std::move(made);
    });
    return made_->transitions;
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
    ModelFileReader reader;
    if (!json::saxParse(bytes, reader)) return std::nullopt;
    auto read = reader.result();
    if (!read) return std::nullopt;
    return LetterModel(std::string(language), std::move(read->order), std::move(read->rows), FromFile{});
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
    if (auto bytes = bundle_.read(language, "json", "Practice", LetterModel::maximumFileBytes)) {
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
