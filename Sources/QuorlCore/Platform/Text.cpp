#include "QuorlCore/Platform/Text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace quorl::text {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool allAscii(std::string_view s) {
    // Eight bytes at a time: long texts (whole files) are checked often.
    constexpr std::uint64_t high = 0x8080808080808080u;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        seen |= word;
    }
    for (; i < s.size(); ++i) seen |= static_cast<unsigned char>(s[i]);
    return (seen & high) == 0;
}

// Decodes one code point at `i`, advancing it; an invalid sequence yields
// U+FFFD and advances by one byte.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    auto length = static_cast<std::int32_t>(s.size());
    auto index = static_cast<std::int32_t>(i);
    UChar32 c = 0;
    U8_NEXT(bytes, index, length, c);
    i = static_cast<std::size_t>(index);
    return c < 0 ? replacement : static_cast<char32_t>(c);
}

icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
}

std::string toUTF8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Character break iterators are costly to create; one is kept per thread.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// The UTF-8 byte offsets at which user-perceived characters begin, plus the end.
std::vector<std::size_t> characterBoundaries(std::string_view s) {
    std::vector<std::size_t> bounds;
    if (allAscii(s)) {
        bounds.reserve(s.size() + 1);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (i > 0 && s[i] == '\n' && s[i - 1] == '\r') continue;
            bounds.push_back(i);
        }
        bounds.push_back(s.size());
        return bounds;
    }
    // Work on a clean copy so that every invalid byte is one U+FFFD of its own,
    // and map UTF-16 offsets back to the original bytes.
    std::u32string points;
    std::vector<std::size_t> byteOffsets;
    for (std::size_t i = 0; i < s.size();) {
        byteOffsets.push_back(i);
        points.push_back(decodeAt(s, i));
    }
    byteOffsets.push_back(s.size());
    icu::UnicodeString unicode;
    std::vector<std::size_t> unitToPoint;
    for (std::size_t p = 0; p < points.size(); ++p) {
        auto units = unicode.length();
        unicode.append(static_cast<UChar32>(points[p]));
        for (auto u = units; u < unicode.length(); ++u) unitToPoint.push_back(p);
    }
    unitToPoint.push_back(points.size());
    auto* iterator = characterIterator();
    if (iterator == nullptr) {
        bounds = byteOffsets;
        return bounds;
    }
    iterator->setText(unicode);
    for (auto b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        bounds.push_back(byteOffsets[unitToPoint[static_cast<std::size_t>(b)]]);
    }
    if (bounds.empty() || bounds.back() != s.size()) bounds.push_back(s.size());
    return bounds;
}

const icu::Normalizer2* nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const auto* normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

}  // namespace

std::u32string codePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(decodeAt(s, i));
    return out;
}

std::string encode(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement;
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) out += encode(c);
    return out;
}

bool isValidUTF8(std::string_view s) {
    if (allAscii(s)) return true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    auto length = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string_view prefixCharacters(std::string_view s, std::size_t count) {
    if (count >= s.size()) return s;  // never more characters than bytes
    auto bounds = characterBoundaries(s);
    if (count + 1 >= bounds.size()) return s;
    return s.substr(0, bounds[count]);
}

std::string_view prefixWithin(std::string_view s, std::size_t count, std::size_t bytes) {
    if (s.size() <= bytes && s.size() <= count) return s;  // never more characters than bytes
    // Whether a character ends at a byte depends on the code point after
    // it: the window reaches one whole code point past the bound.
    std::size_t end = std::min(s.size(), bytes + 4);
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    const auto bounds = characterBoundaries(s.substr(0, end));
    std::size_t size = 0;
    for (std::size_t i = 1; i < bounds.size() && i <= count && bounds[i] <= bytes; ++i) size = bounds[i];
    return s.substr(0, size);
}

std::size_t characterCount(std::string_view s) {
    // ASCII text is one character a byte, except CR LF.
    std::size_t count = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto byte = static_cast<unsigned char>(s[i]);
        if (byte >= 0x80) return characterBoundaries(s).size() - 1;
        if (byte == '\n' && i > 0 && s[i - 1] == '\r') --count;
    }
    return count;
}

std::vector<std::string> characters(std::string_view s) {
    auto bounds = characterBoundaries(s);
    std::vector<std::string> out;
    out.reserve(bounds.size() - 1);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        out.emplace_back(s.substr(bounds[i], bounds[i + 1] - bounds[i]));
    return out;
}

std::optional<std::vector<std::string_view>> plainCharacters(std::string_view s) {
    std::vector<std::string_view> out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto length = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return std::nullopt;
        // Quick check Yes with combining class 0 throughout means the text is
        // in NFC; break property Other on both sides of a boundary means the
        // boundary separates two characters.
        const bool plain = c < 0x80 ? c >= 0x20 && c < 0x7F
                                    : u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER &&
                                          u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) == UNORM_YES &&
                                          u_getCombiningClass(c) == 0;
        if (!plain) return std::nullopt;
        out.push_back(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_isalpha(static_cast<UChar32>(c)) != 0 &&
           (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool isAlphabetic(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool isNumber(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

bool hasNumericValue(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isControlOrFormat(char32_t c) {
    if (c < 0x80) return c < 0x20 || c == 0x7F;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_CC_MASK | U_GC_CF_MASK)) != 0;
}

bool isSpace(char32_t c) {
    if (c < 0x80) return c == ' ' || c == '\t';
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string oneLine(std::string_view s) {
    std::u32string points = codePoints(s);
    bool broken = false;
    for (char32_t& c : points) {
        if (isLineBreak(c)) {
            c = U' ';
            broken = true;
        }
    }
    return broken ? encode(points) : std::string(s);
}

std::string_view trimmed(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        auto byte = static_cast<unsigned char>(s[begin]);
        if (byte == ' ' || byte == '\t') {
            ++begin;
            continue;
        }
        if (byte < 0x80) break;
        std::size_t next = begin;
        if (!isSpace(decodeAt(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        auto byte = static_cast<unsigned char>(s[end - 1]);
        if (byte == ' ' || byte == '\t') {
            --end;
            continue;
        }
        if (byte < 0x80) break;
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t probe = start;
        // An invalid tail decodes short of `end`; it is no space.
        if (!isSpace(decodeAt(s, probe)) || probe != end) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

std::string_view trimmedWithLineBreaks(std::string_view s) {
    auto blank = [](char32_t c) { return isSpace(c) || isLineBreak(c); };
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!blank(decodeAt(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t probe = start;
        // An invalid tail decodes short of `end`; it is no space.
        if (!blank(decodeAt(s, probe)) || probe != end) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

namespace {

// Every line break begins with a byte at or below CR, or with 0xC2 (NEL) or
// 0xE2 (LS, PS); anything else is text.
bool mayBeginBreak(unsigned char byte) {
    return byte <= 0x0D || byte == 0xC2 || byte == 0xE2;
}

// The first index at or after `i` whose byte may begin a break, sixteen
// bytes at a time.
std::size_t skipText(std::string_view s, std::size_t i) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (i + 16 <= s.size()) {
        Bytes v;
        std::memcpy(&v, s.data() + i, 16);
        Bytes hit = (v <= 0x0D) | (v == 0xC2) | (v == 0xE2);
        std::uint64_t halves[2];
        std::memcpy(halves, &hit, 16);
        if (halves[0] != 0) return i + static_cast<std::size_t>(__builtin_ctzll(halves[0]) / 8);
        if (halves[1] != 0) return i + 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1]) / 8);
        i += 16;
    }
    while (i < s.size() && !mayBeginBreak(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

}  // namespace

bool LineCursor::next(std::string_view& line) {
    const std::string_view s = text_;
    if (position_ >= s.size()) return false;
    const std::size_t start = position_;
    for (std::size_t i = skipText(s, start); i < s.size(); i = skipText(s, i + 1)) {
        const std::size_t breakLength = lineBreakLength(s, i);
        if (breakLength == 0) continue;
        line = s.substr(start, i - start);
        position_ = i + breakLength;
        return true;
    }
    line = s.substr(start);
    position_ = s.size();
    return true;
}

std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out;
    LineCursor cursor(s);
    for (std::string_view line; cursor.next(line);) out.push_back(line);
    return out;
}

std::string uppercased(std::string_view s) {
    if (allAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    auto unicode = toUnicode(encode(codePoints(s)));
    unicode.toUpper(icu::Locale::getRoot());
    return toUTF8(unicode);
}

std::string lowercased(std::string_view s) {
    if (allAscii(s)) {
        // Eight bytes at a time: each byte from 'A' to 'Z' gains 0x20.
        std::string out(s);
        constexpr std::uint64_t high = 0x8080808080808080u;
        std::size_t i = 0;
        for (; i + 8 <= out.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, out.data() + i, 8);
            const std::uint64_t atLeastA = word + 0x3f3f3f3f3f3f3f3fu;  // high bit set from 'A' up
            const std::uint64_t pastZ = word + 0x2525252525252525u;     // high bit set past 'Z'
            word |= (atLeastA & ~pastZ & high) >> 2;
            std::memcpy(out.data() + i, &word, 8);
        }
        for (; i < out.size(); ++i)
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        return out;
    }
    auto unicode = toUnicode(encode(codePoints(s)));
    unicode.toLower(icu::Locale::getRoot());
    return toUTF8(unicode);
}

bool isAscii(std::string_view s) {
    return allAscii(s);
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string caseFolded(std::string_view s) {
    if (allAscii(s)) return lowercased(s);  // ASCII folds to its lower case
    auto unicode = toUnicode(encode(codePoints(s)));
    unicode.foldCase();
    return normalizedNFC(toUTF8(unicode));
}

std::string normalizedNFC(std::string_view s) {
    if (allAscii(s)) return std::string(s);
    const auto* normalizer = nfcNormalizer();
    auto unicode = toUnicode(encode(codePoints(s)));
    if (normalizer == nullptr) return toUTF8(unicode);
    UErrorCode status = U_ZERO_ERROR;
    auto normalized = normalizer->normalize(unicode, status);
    return U_SUCCESS(status) ? toUTF8(normalized) : toUTF8(unicode);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (allAscii(a) && allAscii(b)) return false;
    return normalizedNFC(a) == normalizedNFC(b);
}

int compareCodePoints(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        auto at = s.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string_view> splitNonEmpty(std::string_view s, char separator) {
    auto pieces = split(s, separator);
    std::erase_if(pieces, [](std::string_view p) { return p.empty(); });
    return pieces;
}

}  // namespace quorl::text
