#pragma once
// JSON: nlohmann::json for parsing and the tree, our own writer for output
// (files must match byte for byte), and typed readers for decoding records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl::json {

/// How `write` lays out its output.
struct WriteOptions {
    bool pretty = false;        ///< two-space indent, `"key" : value`, one item a line
    bool escapeSlash = false;   ///< write "/" as "\/"
    bool finalNewline = false;  ///< end the text with one line feed
    /// write a whole double with ".0" ("2.0", "-0.0"), so that it reads back
    /// as a double; without it a whole double is written as an integer
    bool doublesKeepAFraction = false;
};

/// Raised by `write` for a NaN or infinite number or a string that is not UTF-8.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Raised when a text is not JSON, or a value is not of the shape a record needs.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch, valueOutOfRange };
    DecodingError(Kind kind, std::string path, const std::string& message);
    Kind kind() const noexcept { return kind_; }
    /// The dotted path of the offending value ("keys.3.w"), empty for the whole document.
    const std::string& path() const noexcept { return path_; }

private:
    Kind kind_;
    std::string path_;
};

/// Writes `value` with object keys sorted by their UTF-8 bytes, integers as
/// integers, doubles in their shortest round-trip form (a whole double without
/// ".0", large and small ones with an exponent such as "1e+21"), and strings
/// with only `"`, `\`, and control characters escaped (non-ASCII verbatim).
/// Throws `WriteError` for a NaN or infinite number or a string or key that
/// is not UTF-8; never writes `null` in place of a bad value.
std::string write(const Value& value, const WriteOptions& options = {});

/// How deep arrays and objects may nest in a parsed document.
inline constexpr std::size_t maximumDepth = 512;

/// Parses a whole document. Throws `DecodingError` (dataCorrupted) when the
/// text is not one valid JSON value with nothing but white space after it
/// (a NUL byte anywhere is refused), or nests deeper than `maximumDepth`;
/// throws no other exception type for bad input.
Value parse(std::string_view text);

/// Parses a whole document, or none when it is not valid JSON.
std::optional<Value> tryParse(std::string_view text);

/// Runs the SAX reader `sax` over a whole document, by the rules of `parse`:
/// false when the text is not one valid JSON value with nothing but white
/// space after it (a NUL byte, which the underlying lexer takes for the end
/// of its input, is refused wherever it stands), or when `sax` stops.
template <typename Sax>
bool saxParse(std::string_view text, Sax& sax) {
    if (text.find('\0') != std::string_view::npos) return false;
    return Value::sax_parse(text.begin(), text.end(), &sax);
}

// Typed readers. Each takes an object and a key, treats a missing key and
// null alike as absent, and throws `DecodingError` for a value of the wrong
// type, a fraction where an integer is due, or an integer outside the type.
// `required...` throws keyNotFound when the value is absent. `path` is the
// object's own path, used in error messages.

std::optional<std::string> optionalString(const Value& object, std::string_view key,
                                          std::string_view path = {});
std::string requiredString(const Value& object, std::string_view key, std::string_view path = {});
std::optional<bool> optionalBool(const Value& object, std::string_view key, std::string_view path = {});
bool requiredBool(const Value& object, std::string_view key, std::string_view path = {});
std::optional<double> optionalDouble(const Value& object, std::string_view key, std::string_view path = {});
double requiredDouble(const Value& object, std::string_view key, std::string_view path = {});
std::optional<std::int64_t> optionalInt(const Value& object, std::string_view key,
                                        std::string_view path = {});
std::int64_t requiredInt(const Value& object, std::string_view key, std::string_view path = {});

/// The value as an integer in [min, max]; throws as above.
std::int64_t asInt(const Value& value, std::int64_t min, std::int64_t max, std::string_view path = {});
/// The value as a finite double; throws as above.
double asDouble(const Value& value, std::string_view path = {});
/// The value as a string; throws as above.
std::string asString(const Value& value, std::string_view path = {});
/// Checks that the value is an object (or an array); throws typeMismatch otherwise.
const Value& asObject(const Value& value, std::string_view path = {});
const Value& asArray(const Value& value, std::string_view path = {});

/// The member `key` of an object; throws keyNotFound when it is absent or
/// null, typeMismatch when `object` is no object.
const Value& requiredMember(const Value& object, std::string_view key, std::string_view path = {});

/// The path of the member or element `key` below `path` ("keys" + "3" gives "keys.3").
std::string joinedPath(std::string_view path, std::string_view key);

/// The member `key` of an object, or nullptr when absent or null.
const Value* member(const Value& object, std::string_view key);

}  // namespace quorl::json
