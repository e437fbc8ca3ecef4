#include "QuorlCore/Counting/TableWriter.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QuorlCore/Counting/ByteWords.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

using bytewords::littleEndian;
using bytewords::load;
using bytewords::ones;

// Spare bytes at the end of a rendered buffer, so that short padding can be
// written sixteen bytes at a time.
constexpr std::size_t slack = TableWriter::spareBytes;

// Writes `count` spaces at `cursor`; may write up to `slack` bytes past them.
char* pad(char* cursor, std::size_t count) {
    if (count <= slack) {
        std::memcpy(cursor, "                ", slack);
    } else {
        std::memset(cursor, ' ', count);
    }
    return cursor + count;
}

// Writes `value`'s decimal digits so that they end at `end`, two at a time.
void writeDigits(char* end, std::int64_t value) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    while (magnitude >= 100) {
        end -= 2;
        std::memcpy(end, pairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        end -= 2;
        std::memcpy(end, pairs + 2 * magnitude, 2);
    } else {
        *--end = static_cast<char>('0' + magnitude);
    }
    if (value < 0) *--end = '-';
}

// The bytes of `value` in decimal, sign included, without a loop: the bit
// width gives the digits within one, a power of ten settles it.
std::size_t digitCount(std::int64_t value) {
    static constexpr std::array<std::uint64_t, 20> powers = [] {
        std::array<std::uint64_t, 20> result{};
        std::uint64_t power = 1;
        for (std::uint64_t& entry : result) {
            entry = power;
            power *= 10;
        }
        return result;
    }();
    // Setting the lowest bit changes no number's digit count, and gives 0 one digit.
    const std::uint64_t magnitude =
        (value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value)) | 1;
    // 1233 / 4096 is just above log10(2); the guess is the digits or one less.
    const auto guess = static_cast<std::size_t>(std::bit_width(magnitude) * 1233) >> 12;
    return guess + (magnitude >= powers[guess] ? 1 : 0) + (value < 0 ? 1 : 0);
}

// Numbers below this many take the eight-digit path.
constexpr std::uint64_t eightDigitLimit = 100000000;

// Each 32-bit lane of `x` (below 10^4) split into its four decimal digits, one
// digit value a byte, the leading digit in the lowest byte of the lane.
std::uint64_t laneDigits(std::uint64_t x) {
    // Into two groups of two digits in 16-bit halves: 10486 / 2^20 divides
    // by 100 exactly below 10^4.
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
    x = hundreds | ((x - hundreds * 100) << 16);
    // Each group into two digits: 103 / 2^10 divides by 10 exactly below 100.
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
    return tens | ((x - tens * 10) << 8);
}

// Stores the eight digit values `digits` (one a byte, the leading digit
// lowest) as ASCII so that they end at `end`, leaving the leading zeros'
// bytes as they are: the number's padding, or the frame before a narrow
// column. Little-endian only.
void storeEightDigits(char* end, std::uint64_t digits) {
    // The leading zeros are the low zero bytes; the last digit always stays.
    const int kept = std::countr_zero(digits | (std::uint64_t{1} << 56)) & ~7;
    const std::uint64_t keep = (std::uint64_t{1} << kept) - 1;
    char* const at = end - 8;
    const std::uint64_t word = (load(at) & keep) | ((digits + ones * '0') & ~keep);
    std::memcpy(at, &word, sizeof word);
}

// Stores the four digit values `digits` so that they end at `end`, with
// spaces for the leading zeros. The four bytes before the end of a number's
// place in a framed row are its padding or the space before every cell,
// whenever the column is at least 3 wide. Little-endian only.
void storeFourDigits(char* end, std::uint32_t digits) {
    const int leading = std::countr_zero(digits | (std::uint32_t{1} << 24)) & ~7;
    const std::uint32_t spaces = (std::uint32_t{1} << leading) - 1;
    const std::uint32_t word = ((digits + 0x30303030u) & ~spaces) | (0x20202020u & spaces);
    std::memcpy(end - 4, &word, sizeof word);
}

// Writes `value` (below 10^8) so that its digits end at `end`, replacing only
// its digits' bytes among the eight before `end`, all of which must be inside
// the buffer.
[[gnu::always_inline]] inline void writeEightDigits(char* end, std::uint64_t value) {
    // The leading four digits in the low lane, the last four in the high one;
    // 109951163 / 2^40 divides by 10^4 exactly below 10^8.
    const std::uint64_t high = value < 10000 ? 0 : (value * 109951163) >> 40;
    storeEightDigits(end, laneDigits(high | ((value - high * 10000) << 32)));
}

// Writes `value` right-aligned so that it ends at `end`, over eight bytes that
// must be inside the buffer; the bytes before its digits stay as they are.
[[gnu::always_inline]] inline void writeRightAligned(char* end, std::int64_t value) {
    const auto magnitude = static_cast<std::uint64_t>(value);
    if (littleEndian && magnitude < eightDigitLimit) {
        writeEightDigits(end, magnitude);
    } else {
        writeDigits(end, value);
    }
}

// The same for two numbers, which share one pass of the digit arithmetic when
// both are below 10^4.
[[gnu::always_inline]] inline void writeRightAligned(char* firstEnd, std::int64_t first, char* secondEnd,
                                                     std::int64_t second) {
    const auto a = static_cast<std::uint64_t>(first);
    const auto b = static_cast<std::uint64_t>(second);
    if (littleEndian && std::max(a, b) < 10000) {
        const std::uint64_t digits = laneDigits(a | (b << 32));
        storeFourDigits(firstEnd, static_cast<std::uint32_t>(digits));
        storeFourDigits(secondEnd, static_cast<std::uint32_t>(digits >> 32));
    } else {
        writeRightAligned(firstEnd, first);
        writeRightAligned(secondEnd, second);
    }
}

#if defined(__SSE2__)
// Writes eight numbers right-aligned so that number i ends at `line +
// ends[i]`, each over the four bytes before its end (as `storeFourDigits`
// does), when all are below 10^4: the digit arithmetic in 16-bit lanes for
// all eight at once. False, writing nothing, when one is not.
bool writeEightShortNumbers(char* line, const std::size_t* ends, const std::int64_t* values) {
    const auto pair = [values](int at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at));
    };
    const __m128i first = pair(0);
    const __m128i second = pair(2);
    const __m128i third = pair(4);
    const __m128i fourth = pair(6);
    // None negative nor 2^14 or more: no bit above the fourteen lowest set.
    const __m128i any = _mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth));
    const __m128i above = _mm_andnot_si128(_mm_set_epi32(0, 0x3FFF, 0, 0x3FFF), any);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(above, _mm_setzero_si128())) != 0xFFFF) return false;
    // The low halves of the eight, then packed into 16 bits (all stay exact).
    const auto lowHalves = [](__m128i a, __m128i b) {
        return _mm_unpacklo_epi64(_mm_shuffle_epi32(a, 0x08), _mm_shuffle_epi32(b, 0x08));
    };
    const __m128i numbers = _mm_packs_epi32(lowHalves(first, second), lowHalves(third, fourth));
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(numbers, _mm_set1_epi16(9999))) != 0) return false;
    // 5243 / 2^19 divides by 100 and 6554 / 2^16 by 10, exactly in these ranges.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(numbers, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi16(numbers, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
    // Each number's two groups of two digits in one 32-bit lane, then each group
    // into its two digits, the leading one in the lower byte.
    // Then the digits in ASCII, with spaces for the leading zeros: a zero byte
    // is leading when every byte below it in its lane is zero too.
    const auto text = [](__m128i groups) {
        const __m128i tens = _mm_mulhi_epu16(groups, _mm_set1_epi16(6554));
        const __m128i units = _mm_sub_epi16(groups, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
        const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(units, 8));
        __m128i leading = _mm_cmpeq_epi8(digits, _mm_setzero_si128());
        leading = _mm_and_si128(leading, _mm_or_si128(_mm_slli_epi32(leading, 8), _mm_set1_epi32(0xFF)));
        leading = _mm_and_si128(leading, _mm_or_si128(_mm_slli_epi32(leading, 16), _mm_set1_epi32(0xFFFF)));
        leading = _mm_and_si128(leading, _mm_set1_epi32(0x00FFFFFF));  // the last digit always shows
        return _mm_or_si128(_mm_andnot_si128(leading, _mm_add_epi8(digits, _mm_set1_epi8('0'))),
                            _mm_and_si128(leading, _mm_set1_epi8(' ')));
    };
    alignas(16) std::array<char, 32> words;
    _mm_store_si128(reinterpret_cast<__m128i*>(words.data()), text(_mm_unpacklo_epi16(hundreds, rest)));
    _mm_store_si128(reinterpret_cast<__m128i*>(words.data() + 16), text(_mm_unpackhi_epi16(hundreds, rest)));
    for (std::size_t i = 0; i < 8; ++i) std::memcpy(line + ends[i] - 4, words.data() + 4 * i, 4);
    return true;
}
#endif

}  // namespace

TableWriter::TableWriter(std::span<const Column> columns) {
    assert(!columns.empty());
    columns_.reserve(columns.size());
    for (const Column& column : columns) {
        ColumnState state;
        state.header = column.header;
        state.alignment = column.alignment;
        state.headerCharacters = text::characterCount(column.header);
        state.textWidth = std::max<std::size_t>(3, state.headerCharacters);
        columns_.push_back(state);
    }
}

void TableWriter::reserve(std::size_t rows) {
    if (cellCapacity_ < rows * columns_.size()) grow(rows * columns_.size());
}

std::span<std::int64_t> TableWriter::addRows(std::size_t rows) {
    assert(cellCount_ % columns_.size() == 0);
    const std::size_t count = rows * columns_.size();
    if (cellCapacity_ - cellCount_ < count) grow(std::max(2 * cellCapacity_, cellCount_ + count));
    const std::span<std::int64_t> cells(cells_.get() + cellCount_, count);
    std::fill(cells.begin(), cells.end(), 0);
    cellCount_ += count;
    return cells;
}

void TableWriter::grow(std::size_t capacity) {
    auto cells = std::make_unique_for_overwrite<std::int64_t[]>(capacity);
    std::copy_n(cells_.get(), cellCount_, cells.get());
    cells_ = std::move(cells);
    cellCapacity_ = capacity;
}

TableWriter& TableWriter::add(std::string_view text) {
    if (texts_.empty()) {
        // Room for a text in every row reserved, and its bit.
        texts_.reserve(cellCapacity_ / columns_.size());
        textCells_.reserve(cellCapacity_ / 64 + 1);
    }
    TextCell cell;
    cell.begin = static_cast<std::uint32_t>(text_.size());
    cell.bytes = static_cast<std::uint32_t>(text.size());
    cell.characters = static_cast<std::uint32_t>(text::characterCount(text));
    extraBytes_ += cell.bytes - cell.characters;
    text_ += text;

    ColumnState& column = columns_[cellCount_ % columns_.size()];
    column.textWidth = std::max<std::size_t>(column.textWidth, cell.characters);
    column.hasText = true;

    const std::size_t index = cellCount_;
    if (textCells_.size() <= index / 64) textCells_.resize(index / 64 + 1);
    textCells_[index / 64] |= std::uint64_t{1} << (index % 64);
    if (cellCount_ == cellCapacity_) grow(2 * cellCapacity_ + 64);
    cells_[cellCount_++] = static_cast<std::int64_t>(texts_.size());
    texts_.push_back(cell);
    return *this;
}

std::size_t TableWriter::layout(std::vector<Layout>& columns) const {
    const std::size_t count = columns_.size();
    columns.resize(count);
    // Every cell (a number or a text's index) is below 2^bitWidth, none is
    // negative then; when 2^bitWidth - 1 fits every column, no column needs
    // its numbers measured one by one.
    std::array<std::uint64_t, 4> lanes{};
    std::size_t next = 0;
    for (; next + 4 <= cellCount_; next += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane)
            lanes[lane] |= static_cast<std::uint64_t>(cells_[next + lane]);
    }
    for (; next < cellCount_; ++next) lanes[0] |= static_cast<std::uint64_t>(cells_[next]);
    const std::uint64_t bits = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    const auto bitWidth = static_cast<int>(std::bit_width(bits));
    const std::size_t boundDigits = digitCount((std::int64_t{1} << std::min(bitWidth, 62)) - 1);
    const bool fitsEverywhere =
        bitWidth <= 62 && std::all_of(columns_.begin(), columns_.end(), [&](const ColumnState& column) {
            return boundDigits <= column.textWidth;
        });
    // Every line is "| " cells joined by " | " and " |\n".
    std::size_t at = 2;
    for (std::size_t i = 0; i < count; ++i) {
        const ColumnState& state = columns_[i];
        // The column's numbers are as wide as its largest or smallest one.
        std::int64_t largest = 0;
        std::int64_t smallest = 0;
        // Unless every number is narrower than the column already.
        for (std::size_t cell = i; !fitsEverywhere && cell < cellCount_; cell += count) {
            if (state.hasText && isText(cell)) continue;
            largest = std::max(largest, cells_[cell]);
            smallest = std::min(smallest, cells_[cell]);
        }
        Layout& column = columns[i];
        column.start = at;
        column.width = std::max({state.textWidth, digitCount(largest), digitCount(smallest)});
        column.alignment = state.alignment;
        column.hasText = state.hasText;
        at += column.width + 3;
    }
    return at;
}

std::size_t TableWriter::renderedBytes(std::size_t lineBytes) const {
    // The header line, the rule line (as many bytes in both formats) and the rows.
    std::size_t total = (2 + rowCount()) * lineBytes + extraBytes_;
    for (const ColumnState& column : columns_) total += column.header.size() - column.headerCharacters;
    return total;
}

std::size_t TableWriter::minimumBytes() const {
    // The layout when no number is wider than its column's header or texts.
    std::size_t lineBytes = 2;
    for (const ColumnState& column : columns_) lineBytes += column.textWidth + 3;
    return renderedBytes(lineBytes);
}

void TableWriter::render(FileFormat format, std::string& out) const {
    assert(cellCount_ % columns_.size() == 0);
    std::vector<Layout> columns;
    const std::size_t lineBytes = layout(columns);
    const std::size_t total = renderedBytes(lineBytes);

    const std::size_t start = out.size();
    out.resize(start + total + slack);
    char* cursor = out.data() + start;

    // The header line.
    *cursor++ = '|';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnState& state = columns_[i];
        const std::size_t padding = columns[i].width - state.headerCharacters;
        const bool right = state.alignment == ColumnAlignment::right;
        *cursor++ = ' ';
        if (right) cursor = pad(cursor, padding);
        std::memcpy(cursor, state.header.data(), state.header.size());
        cursor += state.header.size();
        if (!right) cursor = pad(cursor, padding);
        std::memcpy(cursor, " |", 2);
        cursor += 2;
    }
    *cursor++ = '\n';

    // The rule line.
    if (format == FileFormat::markdown) {
        *cursor++ = '|';
        for (const Layout& column : columns) {
            const bool right = column.alignment == ColumnAlignment::right;
            *cursor++ = ' ';
            const std::size_t dashes = right ? column.width - 1 : column.width;
            std::memset(cursor, '-', dashes);
            cursor += dashes;
            if (right) *cursor++ = ':';
            std::memcpy(cursor, " |", 2);
            cursor += 2;
        }
        *cursor++ = '\n';
    } else {
        *cursor++ = '|';
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) *cursor++ = '+';
            std::memset(cursor, '-', columns[i].width + 2);
            cursor += columns[i].width + 2;
        }
        *cursor++ = '|';
        *cursor++ = '\n';
    }

    if (extraBytes_ == 0) {
        writeFramedRows(cursor, columns, lineBytes);
        cursor += rowCount() * lineBytes;
    } else {
        cursor = writeRows(cursor, columns);
    }
    assert(cursor == out.data() + start + total);
    out.resize(start + total);
}

// Every row line has the same bytes: lays out the empty frame once, repeats it
// for every row, then writes each cell into its place. The header and rule
// lines before `cursor` hold at least 16 bytes, which the eight-digit writes
// may reach back into (keeping them as they are).
void TableWriter::writeFramedRows(char* cursor, const std::vector<Layout>& columns,
                                  std::size_t lineBytes) const {
    const std::size_t rowBytes = rowCount() * lineBytes;
    if (rowBytes == 0) return;
    std::memset(cursor, ' ', lineBytes);
    for (const Layout& column : columns) cursor[column.start - 2] = '|';
    cursor[lineBytes - 2] = '|';
    cursor[lineBytes - 1] = '\n';
    for (std::size_t filled = lineBytes; filled < rowBytes;) {
        const std::size_t copied = std::min(filled, rowBytes - filled);
        std::memcpy(cursor + filled, cursor, copied);
        filled += copied;
    }

    const std::int64_t* const cells = cells_.get();
    const std::int64_t* cell = cells;
    const char* const end = cursor + rowBytes;
    const bool onlyNumbers = std::all_of(columns.begin(), columns.end(), [](const Layout& column) {
        return column.alignment == ColumnAlignment::right && !column.hasText;
    });
    if (onlyNumbers) {
        // Right-aligned numbers only: where each one ends is all that varies.
        // A few lines at a time, so that their cells fall into whole batches.
#if defined(__SSE2__)
        constexpr std::size_t batch = 8;
#else
        constexpr std::size_t batch = 2;
#endif
        const std::size_t count = columns.size();
        const std::size_t groupLines = batch / std::gcd(count, batch);
        const std::size_t groupCells = groupLines * count;
        std::vector<std::size_t> ends(groupCells);
        for (std::size_t i = 0; i < groupCells; ++i) {
            const Layout& column = columns[i % count];
            ends[i] = i / count * lineBytes + column.start + column.width;
        }
        const auto writePairs = [&ends](char* line, std::size_t first, std::size_t last,
                                        const std::int64_t* values) {
            for (std::size_t i = first; i < last; i += 2)
                writeRightAligned(line + ends[i], values[i], line + ends[i + 1], values[i + 1]);
        };
        char* line = cursor;
        const std::size_t groupBytes = groupLines * lineBytes;
        for (; static_cast<std::size_t>(end - line) >= groupBytes; line += groupBytes, cell += groupCells) {
            for (std::size_t i = 0; i < groupCells; i += batch) {
#if defined(__SSE2__)
                if (littleEndian && writeEightShortNumbers(line, ends.data() + i, cell + i)) continue;
#endif
                writePairs(line, i, i + batch, cell);
            }
        }
        // The lines left, one number at a time.
        const std::size_t left = static_cast<std::size_t>(end - line) / lineBytes * count;
        for (std::size_t i = 0; i < left; ++i) writeRightAligned(line + ends[i], cell[i]);
        return;
    }
    for (char* line = cursor; line != end; line += lineBytes) {
        for (const Layout& column : columns) {
            char* const place = line + column.start;
            const std::int64_t value = *cell++;
            const bool right = column.alignment == ColumnAlignment::right;
            if (column.hasText && isText(static_cast<std::size_t>(cell - 1 - cells))) {
                const TextCell& text = texts_[static_cast<std::size_t>(value)];
                std::memcpy(right ? place + column.width - text.bytes : place, text_.data() + text.begin,
                            text.bytes);
            } else if (right) {
                writeRightAligned(place + column.width, value);
            } else {
                writeDigits(place + digitCount(value), value);
            }
        }
    }
}

// Writes the rows line by line, padding each cell by its characters.
char* TableWriter::writeRows(char* cursor, const std::vector<Layout>& columns) const {
    for (std::size_t index = 0; index < cellCount_;) {
        *cursor++ = '|';
        for (const Layout& column : columns) {
            const bool text = column.hasText && isText(index);
            const std::int64_t value = cells_[index++];
            const TextCell* textCell = text ? &texts_[static_cast<std::size_t>(value)] : nullptr;
            const std::size_t bytes = text ? textCell->bytes : digitCount(value);
            const std::size_t characters = text ? textCell->characters : bytes;
            const bool right = column.alignment == ColumnAlignment::right;
            *cursor++ = ' ';
            if (right) cursor = pad(cursor, column.width - characters);
            if (text) {
                std::memcpy(cursor, text_.data() + textCell->begin, bytes);
            } else {
                writeDigits(cursor + bytes, value);
            }
            cursor += bytes;
            if (!right) cursor = pad(cursor, column.width - characters);
            std::memcpy(cursor, " |", 2);
            cursor += 2;
        }
        *cursor++ = '\n';
    }
    return cursor;
}

}  // namespace quorl
