#pragma once
// URLs by the generic syntax of RFC 3986: a URL reference split into its
// components, each held percent-decoded, and written back with the
// percent-encoding that syntax asks for; or an address kept exactly as given,
// as the library hands web addresses to the host application.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

struct URL {
    /// One item of a query: the text before the first "=" and, when there is
    /// an "=", the text after it, both percent-decoded. "+" stays "+".
    struct QueryItem {
        std::string name;
        std::optional<std::string> value;
        bool operator==(const QueryItem&) const = default;
    };

    /// The scheme as written ("dorvane", "HTTP"); none for a relative reference.
    std::optional<std::string> scheme;
    /// The user information before "@" in the authority, decoded.
    std::optional<std::string> user;
    /// The host, decoded; present (perhaps empty) exactly when the URL has an
    /// authority ("//"). An IP literal keeps its brackets ("[2001:db8::7]").
    std::optional<std::string> host;
    /// The digits after ":" in the authority (perhaps none of them).
    std::optional<std::string> port;
    /// The path, decoded ("/rfc/rfc1808.txt", "John.Doe@example.com"); may be empty.
    std::string path;
    /// The query's items in order; none when the URL has no "?". The empty
    /// query gives no items; otherwise each "&" separates two items, empty
    /// ones included.
    std::optional<std::vector<QueryItem>> queryItems;
    /// The fragment after "#", decoded.
    std::optional<std::string> fragment;
    /// The address exactly as given to `address` or `asGiven`; `text` writes it
    /// unchanged. None for a URL read by `parse` or built from components.
    std::optional<std::string> given;

    bool operator==(const URL&) const = default;

    /// Reads a URL reference. None when the text breaks the generic syntax
    /// (a character that may not stand where it stands, a bad scheme or port,
    /// a "%" not followed by two hexadecimal digits) or when a decoded
    /// component is not UTF-8. Never throws.
    static std::optional<URL> parse(std::string_view text);

    /// The address in `text`, kept as given, when it is a URI or a relative
    /// reference: not empty, only the characters the URI syntax allows ("%"
    /// followed by two hexadecimal digits), and a scheme, when there is a ":"
    /// before the first "/", "?" or "#", that begins with a letter and holds
    /// only letters, digits, "+", "-" and ".". None otherwise. The components
    /// are those `parse` reads when it reads the text; else only the scheme.
    static std::optional<URL> address(std::string_view text);

    /// `text` kept as given, unchecked, with the components as `address` fills them.
    static URL asGiven(std::string text);

    /// This address with `name` and a closing "/" appended to its path, kept
    /// as given ("https://h/p/" and "terms" give "https://h/p/terms/").
    URL appendingFolder(std::string_view name) const;

    /// The URL as text: `given` when there is one; else each component percent-encoded where the syntax asks
    /// (also "+", "&" and "=" inside query names and values; "," stays as it
    /// is). A path that does not begin with "/" gets one when there is a host.
    /// Reading the text gives this URL back whenever its scheme and port are
    /// well formed.
    std::string text() const;

    /// `text` with every byte outside `allowed` and every "%" written as
    /// "%" and two upper-case hexadecimal digits.
    static std::string percentEncoded(std::string_view text, std::string_view allowed);
};

}  // namespace quorl
