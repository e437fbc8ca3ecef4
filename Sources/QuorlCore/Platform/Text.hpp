#pragma once
// Unicode text services over UTF-8 strings: user-perceived characters,
// character classes, trimming, line breaks, case mapping and comparison.
// Every function has an ASCII fast path; none of them ever throws on bad
// UTF-8: an invalid byte counts as one character of its own (U+FFFD).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl::text {

/// The code points of `s`; each invalid byte becomes U+FFFD.
std::u32string codePoints(std::string_view s);

/// The UTF-8 form of one code point (U+FFFD for a surrogate or a value past U+10FFFF).
std::string encode(char32_t c);

/// The UTF-8 form of a run of code points.
std::string encode(std::u32string_view s);

/// True when every byte of `s` is ASCII (below 0x80).
bool isAscii(std::string_view s);

/// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUTF8(std::string_view s);

/// The number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view s);

/// The first `count` user-perceived characters of `s` (all of `s` when it
/// has no more).
std::string_view prefixCharacters(std::string_view s, std::size_t count);

/// The longest start of `s` made of whole user-perceived characters, at
/// most `count` of them and at most `bytes` bytes; it looks at no more of `s`
/// than those bytes (and one code point after them), however long `s` is.
std::string_view prefixWithin(std::string_view s, std::size_t count, std::size_t bytes);

/// The user-perceived characters of `s`, in order.
std::vector<std::string> characters(std::string_view s);

/// The characters of `s`, one a code point, when `s` is in NFC already and
/// each of its code points is a user-perceived character of its own, as the
/// code points' own properties tell: printable ASCII, or a code point that
/// joins no neighbour (grapheme break property Other), stays itself under NFC
/// and combines with nothing before it. They are then what
/// `characters(normalizedNFC(s))` gives, found without the break iterator or
/// the normalizer. None otherwise, also for invalid UTF-8.
std::optional<std::vector<std::string_view>> plainCharacters(std::string_view s);

/// True for a code point of Unicode general category L (any letter).
bool isLetter(char32_t c);

/// True for a code point with the Unicode property Alphabetic (letters,
/// letter numbers and the marks that belong to letters).
bool isAlphabetic(char32_t c);

/// True for a code point of Unicode general category N (any number).
bool isNumber(char32_t c);

/// True for a code point with a Unicode numeric value (numeric type not None):
/// the numbers of category N and characters such as the ideograph for one.
bool hasNumericValue(char32_t c);

/// True for a control or format code point (general categories Cc and Cf).
bool isControlOrFormat(char32_t c);

/// True for tab and the space separators (general category Zs).
bool isSpace(char32_t c);

/// True for the line-break characters: LF, VT, FF, CR, U+0085, U+2028, U+2029.
bool isLineBreak(char32_t c);

/// `s` with every line-break character (`isLineBreak`) replaced by a space,
/// so that a value put into a line of text stays on that line. A text
/// without one comes back unchanged.
std::string oneLine(std::string_view s);

/// `s` without leading and trailing tabs and space separators.
std::string_view trimmed(std::string_view s);

/// `s` without leading and trailing white space and line breaks (`isSpace`
/// or `isLineBreak`).
std::string_view trimmedWithLineBreaks(std::string_view s);

/// The number of bytes of the line break that begins at byte `i` of `s`:
/// 1 for LF, VT, FF or a lone CR, 2 for CR LF and U+0085, 3 for U+2028 and
/// U+2029; 0 when no break begins there (or `i` is past the end). Looks at
/// no more than three bytes.
inline std::size_t lineBreakLength(std::string_view s, std::size_t i) {
    const auto byte = [s](std::size_t at) { return at < s.size() ? static_cast<unsigned char>(s[at]) : 0u; };
    switch (byte(i)) {
        case '\n':
        case 0x0B:
        case 0x0C:
            return 1;
        case '\r':
            return byte(i + 1) == '\n' ? 2 : 1;
        case 0xC2:
            return byte(i + 1) == 0x85 ? 2 : 0;
        case 0xE2:
            return byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9) ? 3 : 0;
        default:
            return 0;
    }
}

/// The lines of `s`, split at every line-break character, with CR LF as one
/// break. Empty lines are kept; a final break does not open an empty line.
std::vector<std::string_view> lines(std::string_view s);

/// Walks the lines of a text one at a time, with the breaks of `lines`.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}
    /// The next line into `line`; false when the text is used up.
    bool next(std::string_view& line);
    /// The byte offset where the next line begins (the text's size at the end).
    std::size_t position() const { return position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

/// Full Unicode upper- and lower-case mappings (locale independent).
std::string uppercased(std::string_view s);
std::string lowercased(std::string_view s);

/// The full Unicode case folding of `s` in canonical composition (NFC), for
/// comparing texts while ignoring case ("Straße" and "STRASSE" fold alike).
std::string caseFolded(std::string_view s);

/// The canonical composition (NFC) of `s`.
std::string normalizedNFC(std::string_view s);

/// True when `a` and `b` are canonically equivalent.
bool canonicallyEqual(std::string_view a, std::string_view b);

/// Code-point order: negative, zero or positive as `a` sorts before, with or after `b`.
int compareCodePoints(std::string_view a, std::string_view b);

/// The pieces joined with `separator` between each two.
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

/// Splits at every occurrence of `separator`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view s, char separator);

/// Splits at every occurrence of `separator`, dropping empty pieces.
std::vector<std::string_view> splitNonEmpty(std::string_view s, char separator);

}  // namespace quorl::text
