#pragma once
// Web addresses as the library hands them to the host application: a text
// checked against the URI syntax, with its scheme.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace quorl {

struct Url {
    /// The whole address, as given.
    std::string text;

    auto operator<=>(const Url&) const = default;

    /// The address in `text` when it is a URI or a relative reference: not
    /// empty, only the characters the URI syntax allows ("%" followed by two
    /// hexadecimal digits), and a scheme, when there is a ":" before the first
    /// "/", "?" or "#", that begins with a letter and holds only letters,
    /// digits, "+", "-" and ".". None otherwise.
    static std::optional<Url> parse(std::string_view text);

    /// The scheme as written ("https"); empty for a relative reference.
    std::string_view scheme() const;

    /// This address with `name` and a closing "/" appended to its path
    /// ("https://h/p/" and "terms" give "https://h/p/terms/").
    Url appendingFolder(std::string_view name) const;
};

}  // namespace quorl
