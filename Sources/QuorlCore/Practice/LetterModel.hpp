#pragma once
// A language's letter model: its teaching order and how often each character
// follows each pair of characters, from which lessons draw pseudo-words that
// use only the learner's open letters.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Practice/SeededRandom.hpp"

namespace quorl {

/// A language's teaching order and letter transitions. Immutable once made:
/// the constructor indexes the transitions for drawing, and the table of
/// them is made from the index when it is first asked for.
class LetterModel {
public:
    /// Next character → how often it followed a context.
    using Counts = std::map<std::string, std::int64_t>;
    /// Context of two characters → its next characters. "^" stands before the
    /// first letter of a word, "$" for the end of a word.
    using Transitions = std::map<std::string, Counts>;

    /// A model of `order` (one letter each) and `transitions`. Letters and
    /// contexts are taken in NFC; a next-character key stands for its first
    /// character, and keys that share one add up.
    LetterModel(std::string language, std::vector<std::string> order, Transitions transitions);

    const std::string& language() const { return language_; }
    const std::vector<std::string>& order() const { return order_; }
    /// The transitions with contexts and letters in NFC. Safe from any thread.
    const Transitions& transitions() const;

    bool operator==(const LetterModel& other) const {
        return language_ == other.language_ && order_ == other.order_ && transitions() == other.transitions();
    }

    /// The model in a letter-model file: a JSON object with "order" (a string,
    /// one letter per character) and "transitions" (an object of objects of
    /// integers); other members are ignored, an empty next-character key is
    /// skipped. None for anything else, and for a malformed model: a negative
    /// count, a context's counts that overflow, or two next-character keys of
    /// one context with the same first character. Never throws.
    static std::optional<LetterModel> fromJSON(std::string_view language, std::string_view bytes);

    /// The largest letter-model file that is read: the largest bundled model
    /// takes 110 KB. A larger file counts as unreadable.
    static constexpr std::size_t maximumFileBytes = std::size_t{8} << 20;

    /// The model of `language` from the library's resource bundle
    /// (Practice/<language>.json), read once per process and served from the
    /// shared cache afterwards; none when it is missing, larger than
    /// `maximumFileBytes` or malformed (also
    /// remembered) and for a code that is not 1 to 8 lower-case ASCII letters,
    /// which never forms a path. Never throws.
    static std::shared_ptr<const LetterModel> load(std::string_view language);

    /// The codes of "en", "uk", "de", "es", "ru", in that order, whose model loads.
    static std::vector<std::string> available();

    /// A letter of `counts` drawn in proportion to its count: the entries in
    /// code-point order of their NFC form, r = rng.inRange(0, total), the first
    /// entry whose count exceeds what is left of r (the last entry should the
    /// walk end). None, without a draw, when the counts add up to less than 1.
    /// Negative counts count as 0 in the total; the total is held at the int64 limit.
    static std::optional<std::string> pick(const Counts& counts, SeededRandom& rng);

    /// A pseudo-word of 3 to 8 letters, all of them in `open`, drawn from the
    /// transitions; none after 40 failed tries.
    std::optional<std::string> word(const std::set<std::string>& open, SeededRandom& rng) const;

    /// Up to `count` words for a lesson: every word but each third one must
    /// hold `focus` (when given) until count × 30 attempts have been made; at
    /// most count × 40 attempts in all, so the list may come back short.
    std::vector<std::string> lesson(const std::set<std::string>& open,
                                    const std::optional<std::string>& focus, std::int64_t count,
                                    SeededRandom& rng) const;

private:
    /// A model file's context: its next characters (each the first character
    /// of a key, in NFC), distinct and in code-point order, with their counts.
    using Row = std::vector<std::pair<std::string, std::int64_t>>;
    /// Context as the file writes it → its row.
    using Rows = std::map<std::string, Row>;
    /// Marks transitions whose contexts and keys are in NFC already.
    struct InNFC {};
    /// Marks the rows of a model file.
    struct FromFile {};

    /// The model of a file's `order` (letters in NFC) and `rows`.
    LetterModel(std::string language, std::vector<std::string> order, Rows rows, FromFile);
    LetterModel(std::string language, std::vector<std::string> order, Transitions transitions, InNFC);
    static std::vector<std::string> normalLetters(std::vector<std::string> letters);
    static Transitions inNFC(Transitions transitions);
    /// Indexes `table` (context in NFC → its next characters in code-point order).
    template <class Table>
    void index(const Table& table);
    /// Keeps `transitions` as the table that `transitions()` gives.
    void keep(Transitions transitions);

    using Symbol = std::uint32_t;
    static constexpr Symbol startSymbol = 0;  // "^"
    static constexpr Symbol endSymbol = 1;    // "$"
    static constexpr std::uint32_t noContext = UINT32_MAX;

    /// One next character of a context, with the context it leads to.
    struct Entry {
        Symbol symbol = 0;
        std::int64_t count = 0;
        std::uint32_t next = noContext;
    };
    /// A context's entries: entries[begin..<end].
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    /// The model seen through one set of open letters: each context's open
    /// entries (and "$") in code-point order, with their totals.
    struct OpenView {
        struct Context {
            std::uint32_t begin = 0;
            std::uint32_t end = 0;
            std::int64_t letters = 0;  ///< total of the open letters' counts
            std::int64_t ending = 0;   ///< the count of "$"
        };
        std::vector<Entry> entries;
        std::vector<Context> contexts;
    };

    Symbol symbolOf(const std::string& character);
    std::optional<Symbol> findSymbol(std::string_view character) const;
    OpenView view(const std::set<std::string>& open) const;
    bool drawWord(const OpenView& view, SeededRandom& rng, std::vector<Symbol>& word) const;
    std::string spell(const std::vector<Symbol>& word) const;

    std::string language_;
    std::vector<std::string> order_;

    // The index: every character as a number, each context's next characters
    // in code-point order.
    std::vector<std::string> symbols_;
    std::unordered_map<std::string, Symbol> symbolIds_;
    std::vector<Span> spans_;
    std::vector<std::pair<Symbol, Symbol>> contexts_;  ///< the characters of each span's context
    Transitions unreachable_;                          ///< contexts of other than two characters
    std::vector<Entry> entries_;
    std::uint32_t startContext_ = noContext;

    /// The table of transitions, made once; copies of a model share it.
    struct Made {
        std::once_flag once;
        Transitions transitions;
    };
    std::shared_ptr<Made> made_ = std::make_shared<Made>();
};

/// The cache of loaded letter models behind the library's one lock. A lookup
/// and a store each hold the lock briefly; files are read and parsed outside
/// it, so two threads that miss one language both read it and the later store
/// wins (both results are equal). Entries, absences included, are never removed.
class LetterModelCache {
public:
    /// An empty cache over the models of `bundle`.
    explicit LetterModelCache(ResourceBundle bundle) : bundle_(std::move(bundle)) {}

    /// The cache that `LetterModel::load` uses, over the library's own bundle.
    static LetterModelCache& shared();

    /// The model of `language`: a hit is one map lookup under the lock; a miss
    /// reads Practice/<language>.json and remembers the model or its absence.
    /// A code that is not 1 to 8 lower-case ASCII letters has no model and is
    /// neither looked for nor remembered. Never throws.
    std::shared_ptr<const LetterModel> load(std::string_view language);

    /// The codes of "en", "uk", "de", "es", "ru", in that order, whose model loads.
    std::vector<std::string> available();

private:
    ResourceBundle bundle_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const LetterModel>, std::less<>> models_;
};

}  // namespace quorl
