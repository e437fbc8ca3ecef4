#include "QuorlCore/Platform/Url.hpp"

namespace quorl {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved, reserved (general and sub-delimiters) characters of the URI syntax.
bool isURICharacter(char c) {
    if (isAlpha(c) || isDigit(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case ':':
        case '/':
        case '?':
        case '#':
        case '[':
        case ']':
        case '@':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

// The length of the scheme before the first ":", 0 when there is none.
std::size_t schemeLength(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return 0;
    const auto firstDelimiter = text.find_first_of("/?#");
    if (firstDelimiter != std::string_view::npos && firstDelimiter < colon) return 0;
    return colon;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
            i += 2;
        } else if (!isURICharacter(c)) {
            return std::nullopt;
        }
    }
    if (text.find(':') != std::string_view::npos && text.find_first_of("/?#") > text.find(':')) {
        const std::string_view scheme = text.substr(0, text.find(':'));
        if (scheme.empty() || !isAlpha(scheme.front())) return std::nullopt;
        for (char c : scheme) {
            if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        }
    }
    return Url{std::string(text)};
}

std::string_view Url::scheme() const {
    return std::string_view(text).substr(0, schemeLength(text));
}

Url Url::appendingFolder(std::string_view name) const {
    std::string result = text;
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result.append(name);
    result.push_back('/');
    return Url{std::move(result)};
}

}  // namespace quorl
