#pragma once
// A safe XML event reader over expat: elements, their attributes and their
// character data, in document order. Documents that declare entities are
// refused, and nothing outside the document is ever read.

#include <optional>
#include <string>
#include <string_view>

namespace quorl::xml {

/// The attributes of one start tag, as the parser hands them over.
class Attributes {
public:
    explicit Attributes(const char** pairs) : pairs_(pairs) {}
    /// The value of the attribute `name`, or none.
    std::optional<std::string> operator[](std::string_view name) const;
    /// True when the tag has no attributes.
    bool empty() const { return pairs_ == nullptr || pairs_[0] == nullptr; }

private:
    const char** pairs_;
};

/// Receives the events of one document. The views live only for the call.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void start(std::string_view element, const Attributes& attributes) = 0;
    virtual void end(std::string_view element) = 0;
    /// A run of character data; one text node may arrive in several runs.
    virtual void text(std::string_view) {}
};

/// Runs the parser over the whole document. True when all of it is well-formed
/// XML without entity declarations; false otherwise (events already delivered
/// stay delivered). Throws only `std::bad_alloc`.
bool parse(std::string_view document, Handler& handler);

}  // namespace quorl::xml
