#pragma once
// Reads documents of pipe tables tolerantly, in one pass and without an
// allocation per row: sections and rows one at a time, and runs of plain
// number rows through a fast path of their own.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define QUORL_TABLE_WIDE_ROWS 1
#include <immintrin.h>
#endif

namespace quorl {

/// Reads a document's sections and rows one at a time, by the rules of
/// `TextTable::sections`, in time linear in the document's size. Clean ASCII
/// lines take a fast path, whichever line break ends them; any other line
/// (non-ASCII text, tabs, other control characters) is read by the full rules.
class TableReader {
public:
    enum class Item { section, row, end };
    /// Which lines take the fast paths: all that can (`fast`), or none, so
    /// that every line is read by the full rules (`general`, which reads
    /// alike, only slower: for checking the fast paths against).
    enum class Path { fast, general };
    /// What becomes of invalid UTF-8: kept in the cells as it stands, or
    /// read as the document's decoding would read (each invalid sequence
    /// U+FFFD), which costs only the lines that leave the clean paths.
    enum class Invalid { kept, replaced };

    /// Reads `document`, which must outlive the reader.
    explicit TableReader(std::string_view document, Path path = Path::fast, Invalid invalid = Invalid::kept)
        : text_(document), path_(path), invalid_(invalid) {}

    /// Moves to the next section or row; `end` once the document is used up.
    Item next();
    /// The lowercased name of the section just opened.
    std::string_view name() const { return name_; }
    /// The cells of the row just read; valid until the next call of `next`.
    std::span<const std::string_view> cells() const {
        return spilled_ ? std::span<const std::string_view>(spill_) : std::span(fixed_.data(), count_);
    }

    /// Reads the plain rows that come next in a section and stops at the
    /// first line that is not one, which `next` then reads by the full rules.
    /// A plain row ends in a line break of any kind, has "|" as its first
    /// byte and as its last but spaces, `Columns` cells, each one run of
    /// printable ASCII with only spaces around it, and in every cell but the
    /// one at `WordColumn` 1 to 18 decimal digits: by the full rules a row of
    /// exactly these cells.
    /// `row(numbers, word)` is called for each with the number of column i
    /// at `numbers[i]` and the word cell (a view into the document).
    template <std::size_t Columns, std::size_t WordColumn = Columns, class Row>
    void plainRows(Row&& row);

private:
    static constexpr std::size_t fixedCells = 16;

#if defined(__SSE2__)
    // Bit masks of the 64 bytes at `begin`, bit i for byte i.
    struct LineBits {
        std::uint64_t pipes = 0;
        std::uint64_t spaces = 0;
        std::uint64_t unclean = 0;  ///< control bytes and bytes beyond ASCII
        std::uint64_t digits = 0;   ///< "0" to "9"
    };
    // The masks of the 64 bytes at `begin`: the digits only for `Digits`,
    // the unclean bytes only for `Unclean`.
    template <bool Digits = false, bool Unclean = true>
    [[gnu::always_inline]] static LineBits lineBits(const char* begin) {
        const LineBits first = halfLineBits<Digits, Unclean>(begin);
        const LineBits rest = halfLineBits<Digits, Unclean>(begin + 32);
        return LineBits{first.pipes | rest.pipes << 32, first.spaces | rest.spaces << 32,
                        first.unclean | rest.unclean << 32, first.digits | rest.digits << 32};
    }
    // The masks of the 32 bytes at `begin`.
    template <bool Digits, bool Unclean>
    [[gnu::always_inline]] static LineBits halfLineBits(const char* begin) {
        const auto* at = reinterpret_cast<const __m128i*>(begin);
        const __m128i first = _mm_loadu_si128(at);
        const __m128i second = _mm_loadu_si128(at + 1);
        const auto gather = [](__m128i a, __m128i b) {
            const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(a));
            const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(b));
            return static_cast<std::uint64_t>(low | high << 16);
        };
        const auto equal = [&](char byte) {
            const __m128i match = _mm_set1_epi8(byte);
            return gather(_mm_cmpeq_epi8(first, match), _mm_cmpeq_epi8(second, match));
        };
        LineBits bits{equal('|'), equal(' '), 0, 0};
        if constexpr (Digits) {
            // A digit is at most 9 after subtracting "0", unsigned.
            const auto digit = [](__m128i bytes) {
                const __m128i value = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
                return _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value);
            };
            bits.digits = gather(digit(first), digit(second));
        }
        if constexpr (Unclean) {
            // Signed: bytes beyond ASCII are negative, so below 0x20 as well.
            const __m128i low = _mm_set1_epi8(0x20);
            bits.unclean = gather(_mm_cmplt_epi8(first, low), _mm_cmplt_epi8(second, low));
        }
        return bits;
    }
    // Where a row of number cells put its pipes and digits, so that the rows
    // after it that the writer padded alike are read with one check each.
    // Every number cell holds spaces, then 1 to 8 digits ending at the same
    // place, then spaces; a word cell one run of printable ASCII between
    // spaces; the line ends in LF.
    template <std::size_t Columns>
    struct Layout {
        std::size_t length = 0;         ///< bytes before the LF; 0 for no layout
        std::uint64_t inLine = 0;       ///< the line's bytes
        std::uint64_t pipes = 0;        ///< where the pipes are
        std::uint64_t numberParts = 0;  ///< from after each pipe to the cell's last digit
        std::uint64_t padding = 0;  ///< after each cell's last digit up to the next pipe, and after the last
        std::uint64_t lastDigits = 0;                  ///< each cell's last digit
        std::uint64_t wordPart = 0;                    ///< between the word cell's pipes
        std::array<std::uint8_t, Columns> ends{};      ///< one past each cell's last digit
        std::array<std::uint64_t, Columns> windows{};  ///< of the 8 bytes before `ends`, those of the cell
        // When every cell of the row learnt from had at most 4 digits, rows
        // are held to that too, and two numbers are decoded at once.
        bool narrow = false;
        std::uint64_t beyondNarrow = 0;  ///< the number parts more than 4 bytes before `ends`
    };
#endif
#if defined(QUORL_TABLE_WIDE_ROWS)
    // A narrow layout of number cells whose line, LF included, fits 32
    // bytes, for processors with 32-byte vectors and byte shuffles: a row is
    // checked against a pattern in one load, and its numbers (four at most)
    // are gathered and decoded together.
    struct WideLayout {
        std::size_t length = 0;             ///< bytes before the LF; 0 for none
        std::array<char, 32> pattern{};     ///< the bytes of `fixed`
        std::array<char, 16> lowGather{};   ///< shuffle of bytes 0 to 15 into the numbers
        std::array<char, 16> highGather{};  ///< shuffle of bytes 16 to 31 into the numbers
        std::uint32_t fixed = 0;            ///< pipes, padding, number bytes before the last four, the LF
        std::uint32_t lastFour = 0;    ///< the last four bytes of each number part (fewer in a short one)
        std::uint32_t lastDigits = 0;  ///< each cell's last digit
    };
    // True when the processor has them (AVX2).
    static bool hasWideRows();
    // The wide form of `layout` for `Columns` number cells; length 0 when it has none.
    template <std::size_t Columns>
    static WideLayout wideLayout(const Layout<Columns>& layout);
    // Reads the rows of `layout` from `position` on, while the text holds 64
    // bytes from the row's start, calling `row` for each; returns where the
    // first other line begins (or the first row past those 64 bytes).
    template <std::size_t Columns, class Row>
    [[gnu::target("avx2")]] static std::size_t wideRows(std::string_view text, std::size_t position,
                                                        const WideLayout& layout, Row& row);
#endif
    // The value of the `length` (1 to 8) bytes before `end`, of which the
    // eight before `end` are readable, when all are ASCII digits; -1 when one
    // is something else.
    [[gnu::always_inline]] static std::int64_t digitsValue(const char* end, std::size_t length) {
        if (std::endian::native != std::endian::little) return longDigitsValue(end, length);
        // All digits at once: the bytes before the number become leading
        // zeros, then neighbouring digits are combined in pairs, fours and
        // eights. The line is clean, so every byte is below 0x80: a digit is
        // 0 to 9 after the exclusive or, and anything else reaches the high
        // bit when 0x76 is added.
        if (length <= 4) [[likely]] {
            // Counts of an hour mostly have four digits at most: half the work.
            static constexpr std::uint32_t number[5] = {0, 0xFF000000u, 0xFFFF0000u, 0xFFFFFF00u,
                                                        0xFFFFFFFFu};
            std::uint32_t word;
            std::memcpy(&word, end - 4, sizeof word);
            word = (word ^ 0x30303030u) & number[length];
            if (((word + 0x76767676u) & 0x80808080u) != 0) return -1;
            word = (word * 10 + (word >> 8)) & 0x00FF00FFu;
            word = (word * 100 + (word >> 16)) & 0xFFFFu;
            return static_cast<std::int64_t>(word);
        }
        static constexpr std::uint64_t number[9] = {
            0,
            0xFF00000000000000u,
            0xFFFF000000000000u,
            0xFFFFFF0000000000u,
            0xFFFFFFFF00000000u,
            0xFFFFFFFFFF000000u,
            0xFFFFFFFFFFFF0000u,
            0xFFFFFFFFFFFFFF00u,
            0xFFFFFFFFFFFFFFFFu,
        };
        std::uint64_t word;
        std::memcpy(&word, end - 8, sizeof word);
        word = (word ^ 0x3030303030303030u) & number[length];
        if (((word + 0x7676767676767676u) & 0x8080808080808080u) != 0) return -1;
        word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
        word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
        word = (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
        return static_cast<std::int64_t>(word);
    }
    // The value of the `length` ASCII digits before `end`; -1 for more than 18.
    static std::int64_t longDigitsValue(const char* end, std::size_t length);

    // The bytes of the line break at `at`, after which the text holds
    // `left` bytes; 0 when none begins there.
    static std::size_t breakLength(const char* at, std::size_t left);

    enum class Line { skip, section, row };
    Line shortLine(std::string_view segment);
    Line maskedLine(std::string_view segment, std::uint64_t pipes, std::uint64_t content);
#if defined(__SSE2__)
    bool blockLine(Line& line);
#endif
    Line cleanLine(std::string_view line);
    Line tolerantLine(std::string_view line);
    void clearCells() {
        count_ = 0;
        if (spilled_) {
            spilled_ = false;
            spill_.clear();
        }
    }
    void push(std::string_view cell) {
        if (count_ < fixedCells && !spilled_) {
            fixed_[count_++] = cell;
        } else {
            spill(cell);
        }
    }
    void spill(std::string_view cell);

    std::string_view text_;
    Path path_ = Path::fast;
    Invalid invalid_ = Invalid::kept;
    std::string decoded_;  ///< the line just read, decoded, when it was not UTF-8
    std::size_t position_ = 0;
    bool inSection_ = false;
    std::string name_;
    std::array<std::string_view, fixedCells> fixed_{};
    std::size_t count_ = 0;
    bool spilled_ = false;
    std::vector<std::string_view> spill_;
};

template <std::size_t Columns, std::size_t WordColumn, class Row>
void TableReader::plainRows(Row&& row) {
    static_assert(Columns > 0 && WordColumn != 0, "a row whose first cell is a word may be a rule line");
#if defined(__SSE2__)
    if (!inSection_ || path_ == Path::general) return;
    // Reads the line at `begin`, whose masks are `bits` and after which the
    // text holds `left` bytes, into `numbers` and `word` when it is a plain
    // row; its bytes up to the next line go to `advance`.
    constexpr bool hasWord = WordColumn < Columns;
    // The columns that hold numbers, in order.
    static constexpr auto numberColumns = [] {
        std::array<std::size_t, Columns - (hasWord ? 1 : 0)> columns{};
        std::size_t at = 0;
        for (std::size_t column = 0; column < Columns; ++column) {
            if (column != WordColumn) columns[at++] = column;
        }
        return columns;
    }();
    Layout<Columns> layout;
#if defined(QUORL_TABLE_WIDE_ROWS)
    WideLayout wide;
    const bool wideRowsHere = !hasWord && Columns <= 4 && hasWideRows();
#endif
    // Takes the layout of the plain row at `begin` (`length` bytes and LF,
    // with these pipes and run ends) when every cell fits one.
    const auto learn = [&layout](std::size_t length, std::uint64_t pipes, std::uint64_t starts,
                                 std::uint64_t ends) {
        layout = Layout<Columns>{};
        if (length > 62) return;
        Layout<Columns> made;
        made.length = length;
        made.inLine = (std::uint64_t{1} << length) - 1;
        made.pipes = pipes;
        made.narrow = true;
        for (std::size_t column = 0; column < Columns; ++column) {
            const auto pipe = static_cast<std::size_t>(std::countr_zero(pipes));
            pipes &= pipes - 1;
            const auto start = static_cast<std::size_t>(std::countr_zero(starts));
            starts &= starts - 1;
            const auto end = static_cast<std::size_t>(std::countr_zero(ends));
            ends &= ends - 1;
            const auto next = static_cast<std::size_t>(std::countr_zero(pipes));
            if (column == WordColumn) {
                made.wordPart = ((std::uint64_t{1} << next) - 1) & ~((std::uint64_t{2} << pipe) - 1);
                continue;
            }
            if (end - pipe - 1 > 8) return;
            made.numberParts |= ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{2} << pipe) - 1);
            made.padding |= ((std::uint64_t{1} << next) - 1) & ~((std::uint64_t{1} << end) - 1);
            made.lastDigits |= std::uint64_t{1} << (end - 1);
            made.ends[column] = static_cast<std::uint8_t>(end);
            if (end - start > 4) made.narrow = false;
            made.beyondNarrow |= ((std::uint64_t{1} << (end > pipe + 4 ? end - 4 : pipe + 1)) - 1) &
                                 ~((std::uint64_t{2} << pipe) - 1);
            for (std::size_t byte = 0; byte < 8; ++byte) {
                if (end + byte > pipe + 8) made.windows[column] |= std::uint64_t{0xFF} << (byte * 8);
            }
        }
        made.padding |= made.inLine & ~((std::uint64_t{2} << (63 - std::countl_zero(made.pipes))) - 1);
        layout = made;
    };
    // Reads the row at `begin`, whose masks are `bits`, into `numbers` when
    // it has the layout: the same length and pipes, only digits and spaces
    // besides, every cell's digits one run ending where the layout's do.
    const auto laidOut = [&layout](const char* const begin, const LineBits& bits,
                                   std::array<std::int64_t, Columns>& numbers, std::string_view& word)
        __attribute__((always_inline)) {
        const std::uint64_t inLine = layout.inLine;
        const std::uint64_t digits = bits.digits & inLine & ~layout.wordPart;
        const std::uint64_t spaces = bits.spaces & inLine;
        std::uint64_t wrong = ((bits.pipes & inLine) ^ layout.pipes) |
                              ((digits | spaces | layout.pipes | layout.wordPart) ^ inLine) |
                              (digits & layout.padding) | (layout.lastDigits & ~digits) |
                              (spaces & (digits << 1) & layout.numberParts);
        if constexpr (hasWord) {
            // The word: clean bytes, one run of them, spaces around.
            const std::uint64_t run = layout.wordPart & ~spaces;
            wrong |= (bits.unclean & layout.wordPart) | ((run + (run & (~run + 1))) & run);
            if (run == 0) return false;
            const auto start = static_cast<std::size_t>(std::countr_zero(run));
            word =
                std::string_view(begin + start, static_cast<std::size_t>(64 - std::countl_zero(run)) - start);
        }
        if (wrong != 0 || begin[layout.length] != '\n') return false;
        if (layout.narrow) {
            // Four digits at most in each cell: two cells to a word, one
            // number in each half.
            if ((digits & layout.beyondNarrow) != 0) return false;
            const auto four = [&](std::size_t column) {
                std::uint32_t half;
                std::memcpy(&half, begin + layout.ends[column] - 4, sizeof half);
                return static_cast<std::uint64_t>(half &
                                                  static_cast<std::uint32_t>(layout.windows[column] >> 32));
            };
#pragma GCC unroll 8
            for (std::size_t at = 0; at < numberColumns.size(); at += 2) {
                std::uint64_t pair = four(numberColumns[at]);
                if (at + 1 < numberColumns.size()) pair |= four(numberColumns[at + 1]) << 32;
                pair = (pair ^ 0x3030303030303030u) & 0x0F0F0F0F0F0F0F0Fu;
                pair = (pair * 10 + (pair >> 8)) & 0x00FF00FF00FF00FFu;
                pair = (pair * 100 + (pair >> 16)) & 0x0000FFFF0000FFFFu;
                numbers[numberColumns[at]] = static_cast<std::int64_t>(pair & 0xFFFF);
                if (at + 1 < numberColumns.size())
                    numbers[numberColumns[at + 1]] = static_cast<std::int64_t>(pair >> 32);
            }
            return true;
        }
#pragma GCC unroll 8
        for (const std::size_t column : numberColumns) {
            // Spaces become leading zeros, like the bytes before the cell.
            std::uint64_t digitsWord;
            std::memcpy(&digitsWord, begin + layout.ends[column] - 8, sizeof digitsWord);
            digitsWord = (digitsWord ^ 0x3030303030303030u) & 0x0F0F0F0F0F0F0F0Fu & layout.windows[column];
            digitsWord = (digitsWord * 10 + (digitsWord >> 8)) & 0x00FF00FF00FF00FFu;
            digitsWord = (digitsWord * 100 + (digitsWord >> 16)) & 0x0000FFFF0000FFFFu;
            digitsWord = (digitsWord * 10000 + (digitsWord >> 32)) & 0xFFFFFFFFu;
            numbers[column] = static_cast<std::int64_t>(digitsWord);
        }
        return true;
    };
    const auto plain = [&learn](const char* const begin, std::size_t left, const LineBits& bits,
                                std::size_t& advance, std::array<std::int64_t, Columns>& numbers,
                                std::string_view& word) __attribute__((always_inline)) {
        // The line must end at its first unclean byte, which begins a line
        // break, and begin with a pipe.
        const auto length = static_cast<std::size_t>(std::countr_zero(bits.unclean));
        if (length == 64 || (bits.pipes & 1) == 0) return false;
        const std::size_t ending = begin[length] == '\n' ? 1 : breakLength(begin + length, left - length);
        if (ending == 0) return false;
        advance = length + ending;
        const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
        const std::uint64_t pipes = bits.pipes & inLine;
        const std::uint64_t spaces = bits.spaces & inLine;
        const std::uint64_t cellBytes = inLine & ~spaces & ~pipes;
        std::uint64_t starts = cellBytes & ~(cellBytes << 1);
        std::uint64_t ends = ~cellBytes & (cellBytes << 1);
        const std::uint64_t runEnds = ends;
        const std::uint64_t runStarts = starts;
        // The last byte that is not a space must be a pipe (the two masks
        // share no bit, so the one holding the highest bit is the larger),
        // and every cell must hold one run: the first byte that is not a
        // space after each pipe (found by carrying a bit through the spaces)
        // must be a cell byte, or lie past the line for the last pipe, and
        // the first after each run a pipe.
        const std::uint64_t afterPipes = (spaces + (pipes << 1)) & ~spaces;
        const std::uint64_t afterRuns = (spaces + ends) & ~spaces;
        if (pipes < cellBytes || (afterPipes & inLine & ~cellBytes) != 0 || (afterRuns & cellBytes) != 0)
            return false;
#pragma GCC unroll 8
        for (std::size_t column = 0; column < Columns; ++column) {
            if (starts == 0) return false;
            // Every run has an end, so neither mask is empty here.
            const auto start = static_cast<std::size_t>(__builtin_ctzll(starts));
            const auto end = static_cast<std::size_t>(__builtin_ctzll(ends));
            starts &= starts - 1;
            ends &= ends - 1;
            const std::size_t size = end - start;
            if (column == WordColumn) {
                word = std::string_view(begin + start, size);
            } else {
                numbers[column] =
                    size <= 8 ? digitsValue(begin + end, size) : longDigitsValue(begin + end, size);
                if (numbers[column] < 0) return false;
            }
        }
        if (starts != 0) return false;
        if (ending == 1) learn(length, pipes, runStarts, runEnds);
        return true;
    };
    // The eight bytes before a number are read with it, and the 64 from the
    // start of a line: never before the text or past it.
    const char* const text = text_.data();
    std::size_t position = position_;
    while (position >= 8 && text_.size() - position >= 64) {
        std::array<std::int64_t, Columns> numbers;
        std::string_view word;
        const char* const begin = text + position;
        if (layout.length != 0) {
            // Rows of the layout need no unclean bytes found but in a word:
            // elsewhere only digits, spaces and pipes pass. Two of them fit
            // the 64 bytes mostly.
            const LineBits bits = lineBits<true, hasWord>(begin);
            if (laidOut(begin, bits, numbers, word)) {
                const std::size_t shift = layout.length + 1;
                position += shift;
                row(numbers, word);
                if (shift + layout.length >= 64) continue;
                const LineBits next{bits.pipes >> shift, bits.spaces >> shift, bits.unclean >> shift,
                                    bits.digits >> shift};
                if (laidOut(begin + shift, next, numbers, word)) {
                    position += shift;
                    row(numbers, word);
                }
                continue;
            }
        }
        std::size_t advance = 0;
        const std::size_t left = text_.size() - position;
        const LineBits bits = lineBits(begin);
        if (!plain(begin, left, bits, advance, numbers, word)) break;
        position += advance;
        row(numbers, word);
#if defined(QUORL_TABLE_WIDE_ROWS)
        if constexpr (!hasWord && Columns <= 4) {
            if (wideRowsHere) {
                wide = wideLayout(layout);
                if (wide.length != 0) {
                    position = wideRows<Columns>(text_, position, wide, row);
                    continue;
                }
            }
        }
#endif
        // The line after it from the same masks, when it begins within them:
        // the next line's loads then need not wait for this one's end.
        if (advance >= 64) continue;
        const std::size_t shift = advance;
        const LineBits next{bits.pipes >> shift, bits.spaces >> shift, bits.unclean >> shift, 0};
        if (next.unclean == 0) continue;
        if (!plain(begin + shift, left - shift, next, advance, numbers, word)) break;
        position += advance;
        row(numbers, word);
    }
    position_ = position;
#else
    (void)row;
    (void)path_;
#endif
}

#if defined(QUORL_TABLE_WIDE_ROWS)
template <std::size_t Columns>
TableReader::WideLayout TableReader::wideLayout(const Layout<Columns>& layout) {
    WideLayout wide;
    if (!layout.narrow || layout.length == 0 || layout.length >= 32) return wide;
    wide.lowGather.fill(static_cast<char>(0x80));
    wide.highGather.fill(static_cast<char>(0x80));
    const std::uint64_t inLine = layout.inLine;
    const std::uint64_t lastFour = layout.numberParts & ~layout.beyondNarrow;
    const std::uint64_t fixed = (inLine & ~lastFour) | (std::uint64_t{1} << layout.length);
    for (std::size_t at = 0; at < 32; ++at) {
        const std::uint64_t bit = std::uint64_t{1} << at;
        if (at == layout.length) {
            wide.pattern[at] = '\n';
        } else if ((layout.pipes & bit) != 0) {
            wide.pattern[at] = '|';
        } else if ((fixed & bit) != 0) {
            wide.pattern[at] = ' ';
        }
    }
    // Number k takes bytes 4k to 4k + 3, its first digit first: the bytes of
    // the cell among the four before its end, zeros for the others.
    for (std::size_t k = 0; k < Columns; ++k) {
        const std::size_t end = layout.ends[k];
        for (std::size_t j = 0; j < 4; ++j) {
            if (((layout.windows[k] >> ((4 + j) * 8)) & 0xFF) == 0) continue;
            const std::size_t at = end - 4 + j;
            if (at < 16) {
                wide.lowGather[4 * k + j] = static_cast<char>(at);
            } else {
                wide.highGather[4 * k + j] = static_cast<char>(at - 16);
            }
        }
    }
    wide.fixed = static_cast<std::uint32_t>(fixed);
    wide.lastFour = static_cast<std::uint32_t>(lastFour);
    wide.lastDigits = static_cast<std::uint32_t>(layout.lastDigits);
    wide.length = layout.length;
    return wide;
}

template <std::size_t Columns, class Row>
[[gnu::target("avx2")]] std::size_t TableReader::wideRows(std::string_view text, std::size_t position,
                                                          const WideLayout& layout, Row& row) {
    const __m256i pattern = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.pattern.data()));
    const __m128i lowGather = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.lowGather.data()));
    const __m128i highGather = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.highGather.data()));
    const std::size_t step = layout.length + 1;
    while (text.size() - position >= 64) {
        const char* const begin = text.data() + position;
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin));
        // A digit is at most 9 after subtracting "0", unsigned.
        const __m256i value = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
        const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, pattern)));
        const auto digits = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(value, _mm256_set1_epi8(9)), value)));
        const auto spaces =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
        // The fixed bytes as the pattern has them; in the last four of each
        // number part digits and spaces, no space after a digit, and a
        // digit last.
        const std::uint32_t wrong = (layout.fixed & ~same) | (layout.lastFour & ~(digits | spaces)) |
                                    (spaces & (digits << 1) & layout.lastFour) |
                                    (layout.lastDigits & ~digits);
        if (wrong != 0) break;
        // Spaces and the bytes before a cell read as leading zeros.
        const __m128i gathered =
            _mm_or_si128(_mm_shuffle_epi8(_mm256_castsi256_si128(bytes), lowGather),
                         _mm_shuffle_epi8(_mm256_extracti128_si256(bytes, 1), highGather));
        const __m128i digitValues = _mm_and_si128(gathered, _mm_set1_epi8(0x0F));
        const __m128i pairs = _mm_maddubs_epi16(digitValues, _mm_set1_epi16(0x010A));
        const __m128i values = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
        std::array<std::int64_t, Columns> numbers;
        numbers[0] = _mm_cvtsi128_si32(values);
        if constexpr (Columns > 1) numbers[1] = _mm_extract_epi32(values, 1);
        if constexpr (Columns > 2) numbers[2] = _mm_extract_epi32(values, 2);
        if constexpr (Columns > 3) numbers[3] = _mm_extract_epi32(values, 3);
        position += step;
        row(numbers, std::string_view());
    }
    return position;
}
#endif

}  // namespace quorl
