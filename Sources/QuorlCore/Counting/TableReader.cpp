#include "QuorlCore/Counting/TableReader.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QuorlCore/Counting/ByteWords.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

constexpr std::uint64_t highs = 0x8080808080808080u;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
using bytewords::littleEndian;
using bytewords::load;
using bytewords::ones;

// The number of bytes at the start of the `size` at `bytes` that are
// printable ASCII or DEL (0x20 to 0x7F): the clean run before the first tab,
// line break, other control or byte beyond ASCII.
std::size_t cleanLength(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    if constexpr (littleEndian) {
        for (; size - at >= 8; at += 8) {
            const std::uint64_t word = load(bytes + at);
            // A borrow only runs upwards from an unclean byte, so the lowest
            // flagged byte is the first unclean one.
            const std::uint64_t unclean = ((word - ones * 0x20) | word) & highs;
            if (unclean != 0) return at + static_cast<std::size_t>(std::countr_zero(unclean) >> 3);
        }
    }
    for (; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x20 || byte >= 0x80) break;
    }
    return at;
}

// 0x80 in every byte of `word` that equals `byte`, 0 elsewhere.
std::uint64_t bytesEqual(std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(byte));
    return ~(((x & lows) + lows) | x | lows);
}

// Bit i of each mask stands for byte i of a line of at most 64 bytes.
struct LineMasks {
    std::uint64_t pipes = 0;    ///< "|"
    std::uint64_t content = 0;  ///< anything but a space
    std::uint64_t unclean = 0;  ///< a control character or a byte beyond ASCII
};

// The masks of the `size` (at most 64) bytes at `bytes`, of which `readable`
// may be read.
LineMasks lineMasks(const char* bytes, std::size_t size, std::size_t readable) {
    LineMasks masks;
    const std::uint64_t inLine = size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
#if defined(__SSE2__)
    alignas(16) char copy[64];
    if (readable < 64) {
        std::memset(copy, ' ', sizeof copy);
        std::memcpy(copy, bytes, size);
        bytes = copy;
    }
    const __m128i pipe = _mm_set1_epi8('|');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i low = _mm_set1_epi8(0x20);
    for (std::size_t offset = 0; offset < size; offset += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
        const auto bits = [](__m128i flags) {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(flags)));
        };
        masks.pipes |= bits(_mm_cmpeq_epi8(block, pipe)) << offset;
        masks.content |= (~bits(_mm_cmpeq_epi8(block, space)) & 0xFFFF) << offset;
        // Signed: bytes beyond ASCII are negative, so below 0x20 as well.
        masks.unclean |= bits(_mm_cmplt_epi8(block, low)) << offset;
    }
#else
    // One bit per byte of `flags` (whose bytes are 0x80 or 0): byte i gives bit i.
    const auto gather = [](std::uint64_t flags) { return ((flags >> 7) * 0x0102040810204080u) >> 56; };
    for (std::size_t offset = 0; offset < size; offset += 8) {
        std::uint64_t word = ones * ' ';
        const std::size_t left = size - offset;
        if (left >= 8 || readable - offset >= 8) {
            word = load(bytes + offset);
        } else {
            std::memcpy(&word, bytes + offset, left);
        }
        masks.pipes |= gather(bytesEqual(word, '|')) << offset;
        masks.content |= gather(~bytesEqual(word, ' ') & highs) << offset;
        masks.unclean |= gather(((word - ones * 0x20) | word) & highs) << offset;
    }
#endif
    masks.pipes &= inLine;
    masks.content &= inLine;
    masks.unclean &= inLine;
    return masks;
}

std::string_view trimSpaces(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && s[begin] == ' ') ++begin;
    while (end > begin && s[end - 1] == ' ') --end;
    return s.substr(begin, end - begin);
}

bool isHeadingMarker(char c) {
    return c == '*' || c == '#';
}

// A section name: every character a letter (of any script) or "_".
bool isSectionName(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::all_of(name.begin(), name.end(), [](char c) {
            return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    }
    for (const auto& character : text::characters(name)) {
        if (character == "_") continue;
        auto points = text::codePoints(character);
        if (points.empty() || !text::isLetter(points.front())) return false;
    }
    return true;
}

template <class Cells>
bool isRuleRow(const Cells& cells) {
    if (cells.empty() || cells.front().empty()) return false;
    const char first = cells.front().front();
    if (first != '-' && first != ':' && first != '+') return false;
    return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
        return !cell.empty() &&
               std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-' || c == ':' || c == '+'; });
    });
}

// The first piece of a heading line after its markers, split at spaces and
// tabs; empty when there is none.
std::string_view headingPiece(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && isHeadingMarker(line[start])) ++start;
    auto rest = line.substr(start);
    std::size_t begin = rest.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    std::size_t end = rest.find_first_of(" \t", begin);
    return rest.substr(begin, end == std::string_view::npos ? end : end - begin);
}

}  // namespace

void TableReader::spill(std::string_view cell) {
    if (!spilled_) {
        spill_.assign(fixed_.begin(), fixed_.end());
        spilled_ = true;
    }
    spill_.push_back(cell);
}

#if defined(__SSE2__)
// Finds the pipes, the padding and the first unclean byte of the next line
// in one pass over 16-byte blocks, when that byte lies within the next 64
// bytes, all of them can be read and it begins a line break. False leaves
// the line to `next`.
bool TableReader::blockLine(Line& line) {
    const char* const begin = text_.data() + position_;
    if (text_.size() - position_ < 64) return false;
    const __m128i pipe = _mm_set1_epi8('|');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i low = _mm_set1_epi8(0x20);
    auto bits = [](__m128i flags) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(flags)));
    };
    std::uint64_t pipes = 0;
    std::uint64_t content = 0;
    std::uint64_t unclean = 0;
    for (std::size_t offset = 0; offset < 64 && unclean == 0; offset += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + offset));
        pipes |= bits(_mm_cmpeq_epi8(block, pipe)) << offset;
        content |= (~bits(_mm_cmpeq_epi8(block, space)) & 0xFFFF) << offset;
        unclean |= bits(_mm_cmplt_epi8(block, low)) << offset;
    }
    if (unclean == 0) return false;
    const auto length = static_cast<std::size_t>(std::countr_zero(unclean));
    const std::size_t ending = text::lineBreakLength(text_, position_ + length);
    if (ending == 0) return false;
    const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
    position_ += length + ending;
    line = maskedLine(std::string_view(begin, length), pipes & inLine, content & inLine);
    return true;
}
#endif

#if defined(QUORL_TABLE_WIDE_ROWS)
bool TableReader::hasWideRows() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

std::size_t TableReader::breakLength(const char* at, std::size_t left) {
    return text::lineBreakLength(std::string_view(at, left), 0);
}

std::int64_t TableReader::longDigitsValue(const char* end, std::size_t length) {
    if (length > 18) return -1;
    std::int64_t value = 0;
    for (const char* at = end - length; at != end; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<std::int64_t>(digit);
    }
    return value;
}

TableReader::Item TableReader::next() {
    while (position_ < text_.size()) {
        Line line = Line::skip;
        if (path_ == Path::fast) {
#if defined(__SSE2__)
            if (blockLine(line)) {
                if (line == Line::section) return Item::section;
                if (line == Line::row) return Item::row;
                continue;
            }
#endif
            // A clean line runs up to its first unclean byte, which must then
            // begin its break; only the line itself is looked at.
            const char* begin = text_.data() + position_;
            const std::size_t rest = text_.size() - position_;
            const std::size_t length = cleanLength(begin, rest);
            const std::size_t ending = length == rest ? 0 : text::lineBreakLength(text_, position_ + length);
            if (length == rest || ending > 0) {
                const std::string_view segment(begin, length);
                position_ += length + ending;
                line = length <= 64 && littleEndian ? shortLine(segment) : cleanLine(segment);
                if (line == Line::section) return Item::section;
                if (line == Line::row) return Item::row;
                continue;
            }
        }
        // Everything up to the next break of any kind, by the full rules. A
        // break never lies inside an invalid sequence (its bytes are ASCII,
        // or begin a valid one), so the line decoded alone is the line of
        // the decoded document.
        text::LineCursor cursor(text_.substr(position_));
        std::string_view raw;
        cursor.next(raw);
        position_ += cursor.position();
        if (invalid_ == Invalid::replaced && !text::isValidUTF8(raw)) {
            decoded_ = text::encode(text::codePoints(raw));
            raw = decoded_;
        }
        line = tolerantLine(raw);
        if (line == Line::section) return Item::section;
        if (line == Line::row) return Item::row;
    }
    return Item::end;
}

TableReader::Line TableReader::shortLine(std::string_view segment) {
    const char* const bytes = segment.data();
    const std::size_t size = segment.size();
    // Whole blocks may be read past the line while they stay in the text.
    const auto readable = static_cast<std::size_t>(text_.data() + text_.size() - bytes);
    const LineMasks masks = lineMasks(bytes, size, readable);
    assert(masks.unclean == 0);
    return maskedLine(segment, masks.pipes, masks.content);
}

TableReader::Line TableReader::maskedLine(std::string_view segment, std::uint64_t pipes,
                                          std::uint64_t content) {
    const char* const bytes = segment.data();
    if (content == 0) return Line::skip;
    const int first = std::countr_zero(content);
    const int last = 63 - std::countl_zero(content);
    if (!inSection_ || bytes[first] != '|' || bytes[last] != '|' || first == last) {
        // Headings, skipped lines and odd ones: the clean rules decide.
        return cleanLine(segment);
    }
    clearCells();
    const std::uint64_t inner = content & ~pipes;
    int open = first;
    for (std::uint64_t rest = pipes & (pipes - 1); rest != 0; rest &= rest - 1) {
        const int close = std::countr_zero(rest);
        const std::uint64_t between = (std::uint64_t{2} << open) - 1;
        const std::uint64_t cell = inner & ((std::uint64_t{1} << close) - 1) & ~between;
        if (cell == 0) {
            push(std::string_view(bytes + open + 1, 0));
        } else {
            const int begin = std::countr_zero(cell);
            const int end = 64 - std::countl_zero(cell);
            push(std::string_view(bytes + begin, static_cast<std::size_t>(end - begin)));
        }
        open = close;
    }
    return isRuleRow(cells()) ? Line::skip : Line::row;
}

TableReader::Line TableReader::cleanLine(std::string_view raw) {
    const std::string_view line = trimSpaces(raw);
    if (line.empty()) return Line::skip;
    if (isHeadingMarker(line.front())) {
        const std::string_view piece = headingPiece(line);
        if (piece.empty()) return Line::skip;
        name_.assign(piece);
        for (char& c : name_) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (!std::all_of(name_.begin(), name_.end(),
                         [](char c) { return c == '_' || (c >= 'a' && c <= 'z'); }))
            return Line::skip;
        inSection_ = true;
        return Line::section;
    }
    // A clean line holds no tab, so only pipe rows count.
    if (!inSection_ || line.front() != '|' || line.size() < 2 || line.back() != '|') return Line::skip;
    clearCells();
    const char* at = line.data() + 1;
    const char* const end = line.data() + line.size() - 1;
    const char* cell = at;
    if constexpr (littleEndian) {
        for (; end - at >= 8; at += 8) {
            for (std::uint64_t pipes = bytesEqual(load(at), '|'); pipes != 0; pipes &= pipes - 1) {
                const char* pipe = at + (std::countr_zero(pipes) >> 3);
                push(trimSpaces(std::string_view(cell, static_cast<std::size_t>(pipe - cell))));
                cell = pipe + 1;
            }
        }
    }
    for (; at < end; ++at) {
        if (*at != '|') continue;
        push(trimSpaces(std::string_view(cell, static_cast<std::size_t>(at - cell))));
        cell = at + 1;
    }
    push(trimSpaces(std::string_view(cell, static_cast<std::size_t>(end - cell))));
    return isRuleRow(cells()) ? Line::skip : Line::row;
}

TableReader::Line TableReader::tolerantLine(std::string_view raw) {
    const std::string_view line = text::trimmed(raw);
    if (line.empty()) return Line::skip;
    if (isHeadingMarker(line.front())) {
        const std::string_view piece = headingPiece(line);
        if (piece.empty()) return Line::skip;
        name_ = text::lowercased(piece);
        if (!isSectionName(name_)) return Line::skip;
        inSection_ = true;
        return Line::section;
    }
    if (!inSection_) return Line::skip;
    clearCells();
    if (line.front() != '|') {
        // A legacy tab-separated row: cells split at every tab, not trimmed.
        if (line.find('\t') == std::string_view::npos) return Line::skip;
        std::size_t start = 0;
        for (std::size_t at = line.find('\t'); at != std::string_view::npos; at = line.find('\t', start)) {
            push(line.substr(start, at - start));
            start = at + 1;
        }
        push(line.substr(start));
        return Line::row;
    }
    if (line.size() < 2 || line.back() != '|') return Line::skip;
    const std::string_view inner = line.substr(1, line.size() - 2);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = inner.find('|', start);
        push(text::trimmed(inner.substr(start, at == std::string_view::npos ? at : at - start)));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return isRuleRow(cells()) ? Line::skip : Line::row;
}

}  // namespace quorl
