#include "QuorlCore/Platform/URL.hpp"

#include <cstddef>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

constexpr std::string_view alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view digits = "0123456789";
constexpr std::string_view unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
constexpr std::string_view subDelims = "!$&'()*+,;=";

bool isIn(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Characters a component may hold as they are, beside unreserved ones and
// percent-encodings.
struct Allowed {
    bool subDelims = true;
    std::string_view extra;
};

constexpr Allowed userChars{true, ":"};
constexpr Allowed hostChars{true, ""};
constexpr Allowed pathChars{true, ":@/"};
constexpr Allowed queryChars{true, ":@/?"};

/// True when `raw` holds only characters `allowed` lets stand and
/// well-formed percent-encodings.
bool isWellFormed(std::string_view raw, Allowed allowed) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '%') {
            if (i + 2 >= raw.size()) return false;
            if (!isHex(raw[i + 1]) || !isHex(raw[i + 2])) return false;
            i += 2;
            continue;
        }
        if (isIn(c, unreserved) || (allowed.subDelims && isIn(c, subDelims)) || isIn(c, allowed.extra))
            continue;
        return false;
    }
    return true;
}

/// Percent-decodes a well-formed component; none when the result is not UTF-8.
std::optional<std::string> decoded(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%') {
            out.push_back(static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2])));
            i += 2;
        } else {
            out.push_back(raw[i]);
        }
    }
    if (!text::isValidUTF8(out)) return std::nullopt;
    return out;
}

std::optional<std::string> component(std::string_view raw, Allowed allowed) {
    if (!isWellFormed(raw, allowed)) return std::nullopt;
    return decoded(raw);
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isIn(text[0], alpha)) return false;
    for (char c : text) {
        if (!isIn(c, alpha) && !isIn(c, digits) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

/// An IP literal in brackets: "[" + unreserved, sub-delims and ":" + "]".
bool isIPLiteral(std::string_view text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
    for (char c : text.substr(1, text.size() - 2)) {
        if (!isIn(c, unreserved) && !isIn(c, subDelims) && c != ':') return false;
    }
    return true;
}

/// Reads an authority into `url`; false when it breaks the syntax.
bool readAuthority(std::string_view authority, URL& url) {
    if (auto at = authority.find('@'); at != std::string_view::npos) {
        auto user = component(authority.substr(0, at), userChars);
        if (!user) return false;
        url.user = std::move(*user);
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::optional<std::string_view> port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
        if (!isIPLiteral(host)) return false;
        url.host = std::string(host);
    } else {
        if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        auto decodedHost = component(host, hostChars);
        if (!decodedHost) return false;
        url.host = std::move(*decodedHost);
    }
    if (port) {
        for (char c : *port) {
            if (!isIn(c, digits)) return false;
        }
        url.port = std::string(*port);
    }
    return true;
}

std::optional<std::vector<URL::QueryItem>> readQuery(std::string_view query) {
    std::vector<URL::QueryItem> items;
    if (query.empty()) return items;
    for (std::string_view piece : text::split(query, '&')) {
        URL::QueryItem item;
        const auto equals = piece.find('=');
        auto name = decoded(piece.substr(0, equals));
        if (!name) return std::nullopt;
        item.name = std::move(*name);
        if (equals != std::string_view::npos) {
            auto value = decoded(piece.substr(equals + 1));
            if (!value) return std::nullopt;
            item.value = std::move(*value);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The URI syntax's unreserved, reserved and "%" characters.
bool isURICharacter(char c) {
    return isIn(c, unreserved) || isIn(c, subDelims) || isIn(c, ":/?#[]@%");
}

// The text before the first ":" when no "/", "?" or "#" comes first.
std::optional<std::string_view> schemePart(std::string_view text) {
    const auto end = text.find_first_of(":/?#");
    if (end == std::string_view::npos || text[end] != ':') return std::nullopt;
    return text.substr(0, end);
}

std::string allowedSet(Allowed allowed) {
    std::string set(unreserved);
    if (allowed.subDelims) set += subDelims;
    set += allowed.extra;
    return set;
}

}  // namespace

std::string URL::percentEncoded(std::string_view text, std::string_view allowed) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '%' && isIn(c, allowed)) {
            out.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
    return out;
}

std::optional<URL> URL::parse(std::string_view text) {
    URL url;
    if (const auto scheme = schemePart(text)) {
        // A relative reference may not hold ":" in its first segment, so a
        // bad scheme is no URL at all.
        if (!isScheme(*scheme)) return std::nullopt;
        url.scheme = std::string(*scheme);
        text.remove_prefix(scheme->size() + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto end = text.find_first_of("/?#");
        if (!readAuthority(text.substr(0, end), url)) return std::nullopt;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    std::string_view rest = text;
    std::optional<std::string_view> fragment;
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    std::optional<std::string_view> query;
    if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    auto path = component(rest, pathChars);
    if (!path) return std::nullopt;
    url.path = std::move(*path);
    if (query) {
        if (!isWellFormed(*query, queryChars)) return std::nullopt;
        url.queryItems = readQuery(*query);
        if (!url.queryItems) return std::nullopt;
    }
    if (fragment) {
        url.fragment = component(*fragment, queryChars);
        if (!url.fragment) return std::nullopt;
    }
    return url;
}

std::optional<URL> URL::address(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isURICharacter(text[i])) return std::nullopt;
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
            i += 2;
        }
    }
    if (const auto scheme = schemePart(text); scheme && !isScheme(*scheme)) return std::nullopt;
    return asGiven(std::string(text));
}

URL URL::asGiven(std::string text) {
    URL url;
    if (auto read = parse(text)) {
        url = std::move(*read);
    } else if (const auto scheme = schemePart(text)) {
        url.scheme = std::string(*scheme);
    }
    url.given = std::move(text);
    return url;
}

URL URL::appendingFolder(std::string_view name) const {
    std::string result = this->text();
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result.append(name);
    result.push_back('/');
    return asGiven(std::move(result));
}

std::string URL::text() const {
    if (given) return *given;
    std::string out;
    if (scheme) {
        out += *scheme;
        out += ':';
    }
    std::string pathAllowed = allowedSet(pathChars);
    std::string_view pathText = path;
    if (host) {
        out += "//";
        if (user) {
            out += percentEncoded(*user, allowedSet(userChars));
            out += '@';
        }
        out += isIPLiteral(*host) ? *host : percentEncoded(*host, allowedSet(hostChars));
        if (port) {
            out += ':';
            out += *port;
        }
        if (!path.empty() && path.front() != '/') out += '/';
        out += percentEncoded(pathText, pathAllowed);
    } else {
        // Without an authority the path may not begin with "//", and without a
        // scheme its first segment may not hold ":".
        if (pathText.starts_with("//")) {
            out += "%2F";
            pathText.remove_prefix(1);
        }
        if (!scheme) {
            const auto slash = pathText.find('/');
            out += percentEncoded(pathText.substr(0, slash), allowedSet({true, "@"}));
            pathText.remove_prefix(slash == std::string_view::npos ? pathText.size() : slash);
        }
        out += percentEncoded(pathText, pathAllowed);
    }
    if (queryItems) {
        // Inside a name or a value "&", "=" and "+" are encoded too, so that
        // no reader splits or reads them differently.
        const std::string itemAllowed = std::string(unreserved) + "!$'()*,;:@/?";
        out += '?';
        for (std::size_t i = 0; i < queryItems->size(); ++i) {
            const QueryItem& item = (*queryItems)[i];
            if (i > 0) out += '&';
            out += percentEncoded(item.name, itemAllowed);
            if (item.value) {
                out += '=';
                out += percentEncoded(*item.value, itemAllowed);
            }
        }
    }
    if (fragment) {
        out += '#';
        out += percentEncoded(*fragment, allowedSet(queryChars));
    }
    return out;
}

}  // namespace quorl
