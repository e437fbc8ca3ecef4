#include "QuorlCore/Platform/Json.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace quorl::json {

namespace {

// Appends `text` as a JSON string literal. Throws WriteError when it is not UTF-8.
void writeString(std::string& out, std::string_view text, const WriteOptions& options) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '/':
                    out += options.escapeSlash ? "\\/" : "/";
                    break;
                default:
                    if (byte < 0x20) {
                        out += "\\u00";
                        out.push_back(hex[byte >> 4]);
                        out.push_back(hex[byte & 0xF]);
                    } else {
                        out.push_back(static_cast<char>(byte));
                    }
            }
            ++i;
            continue;
        }
        // A multi-byte sequence: check its length, continuation bytes, and
        // that it is neither overlong, a surrogate, nor above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            if (byte == 0xE0) low = 0xA0;
            if (byte == 0xED) high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            if (byte == 0xF0) low = 0x90;
            if (byte == 0xF4) high = 0x8F;
        } else {
            throw WriteError("JSON string is not valid UTF-8");
        }
        if (text.size() - i < length) throw WriteError("JSON string is not valid UTF-8");
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (next < min || next > max) throw WriteError("JSON string is not valid UTF-8");
        }
        out.append(text.substr(i, length));
        i += length;
    }
    out.push_back('"');
}

template <typename Number>
void writeNumber(std::string& out, Number number) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    assert(result.ec == std::errc{});
    out.append(buffer.data(), result.ptr);
}

void newline(std::string& out, std::size_t depth) {
    out.push_back('\n');
    out.append(depth * 2, ' ');
}

void writeValue(std::string& out, const Value& value, const WriteOptions& options, std::size_t depth) {
    switch (value.type()) {
        case Value::value_t::null:
            out += "null";
            return;
        case Value::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Value::value_t::number_integer:
            writeNumber(out, value.get<std::int64_t>());
            return;
        case Value::value_t::number_unsigned:
            writeNumber(out, value.get<std::uint64_t>());
            return;
        case Value::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) throw WriteError("JSON cannot hold a NaN or infinite number");
            // The shortest round-trip form never ends in ".0" and is valid JSON
            // ("1e+21", "1e-07", "-0").
            const std::size_t start = out.size();
            writeNumber(out, number);
            if (options.doublesKeepAFraction && out.find_first_of(".eE", start) == std::string::npos) {
                out += ".0";
            }
            return;
        }
        case Value::value_t::string:
            writeString(out, value.get_ref<const std::string&>(), options);
            return;
        case Value::value_t::array: {
            const auto& items = value.get_ref<const Value::array_t&>();
            out.push_back('[');
            if (items.empty()) {
                out.push_back(']');
                return;
            }
            bool first = true;
            for (const auto& item : items) {
                if (!first) out.push_back(',');
                first = false;
                if (options.pretty) newline(out, depth + 1);
                writeValue(out, item, options, depth + 1);
            }
            if (options.pretty) newline(out, depth);
            out.push_back(']');
            return;
        }
        case Value::value_t::object: {
            const auto& members = value.get_ref<const Value::object_t&>();
            out.push_back('{');
            if (members.empty()) {
                out.push_back('}');
                return;
            }
            // Sort by the keys' bytes, whatever order the tree keeps them in.
            std::vector<const Value::object_t::value_type*> sorted;
            sorted.reserve(members.size());
            for (const auto& member : members) sorted.push_back(&member);
            std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
                return std::string_view(a->first) < std::string_view(b->first);
            });
            bool first = true;
            for (const auto* member : sorted) {
                if (!first) out.push_back(',');
                first = false;
                if (options.pretty) newline(out, depth + 1);
                writeString(out, member->first, options);
                out += options.pretty ? " : " : ":";
                writeValue(out, member->second, options, depth + 1);
            }
            if (options.pretty) newline(out, depth);
            out.push_back('}');
            return;
        }
        case Value::value_t::binary:
            throw WriteError("JSON cannot hold binary data");
        case Value::value_t::discarded:
            throw WriteError("JSON value is discarded");
    }
    throw WriteError("JSON value of unknown type");
}

// Whether arrays and objects nest deeper than `maximumDepth` (outside strings).
bool nestsTooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maximumDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The integer that a JSON number's text stands for exactly, when it is a
// whole number inside int64 ("-9223372036854775808.0", "92233720368547758e2");
// none for a fraction or a number past the range. `text` is a valid number.
std::optional<std::int64_t> exactInteger(std::string_view text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    std::string digits;
    std::int64_t exponent = 0;  // of the last digit
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (digits.empty() && text[i] == '0') {
            if (inFraction) --exponent;
            continue;
        }
        digits.push_back(text[i]);
        if (inFraction) --exponent;
    }
    if (i < text.size()) {
        ++i;
        const bool exponentNegative = text[i] == '-';
        if (text[i] == '+' || text[i] == '-') ++i;
        // Held far past any size that matters, so that it cannot overflow.
        std::int64_t written = 0;
        for (; i < text.size(); ++i)
            written = std::min<std::int64_t>(written * 10 + (text[i] - '0'), 1'000'000);
        exponent += exponentNegative ? -written : written;
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) return 0;
    if (exponent < 0 || static_cast<std::int64_t>(digits.size()) + exponent > 19) return std::nullopt;
    std::uint64_t magnitude = 0;  // at most 19 digits: below 2^64
    for (const char digit : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
    for (std::int64_t k = 0; k < exponent; ++k) magnitude *= 10;
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > limit) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > limit + 1) return std::nullopt;
    return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
}

// Builds the tree as the library's own parser does (a repeated key keeps its
// last value), except at the two doubles that the ends of int64 round to:
// there a number whose text is exactly an int64 becomes that integer, so that
// a double of +-2^63 in the tree always stands for a number outside int64
// ("-9223372036854775809" is one) and the integer readers can refuse it.
class TreeBuilder {
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;

    explicit TreeBuilder(Value& root) : root_(root) {}

    bool null() {
        place(nullptr);
        return true;
    }
    bool boolean(bool value) {
        place(value);
        return true;
    }
    bool number_integer(number_integer_t value) {
        place(value);
        return true;
    }
    bool number_unsigned(number_unsigned_t value) {
        place(value);
        return true;
    }
    bool number_float(number_float_t value, const string_t& text) {
        if (std::fabs(value) == 0x1p63) {
            if (const auto integer = exactInteger(text)) {
                place(*integer);
                return true;
            }
        }
        place(value);
        return true;
    }
    bool string(string_t& value) {
        place(std::move(value));
        return true;
    }
    bool binary(binary_t& value) {
        place(Value(std::move(value)));
        return true;
    }
    bool start_object(std::size_t) {
        open_.push_back(place(Value::object()));
        return true;
    }
    bool key(string_t& name) {
        member_ = &open_.back()->get_ref<Value::object_t&>()[name];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(place(Value::array()));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    [[noreturn]] bool parse_error(std::size_t, const std::string&, const Value::exception& error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            std::string("The data is not valid JSON: ") + error.what());
    }

private:
    // Puts `value` where the document is: the root, the next array element
    // or the member whose key came last.
    Value* place(Value value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Value& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Value::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    Value& root_;
    std::vector<Value*> open_;
    Value* member_ = nullptr;
};

std::string describe(std::string_view path) {
    if (path.empty()) return "the document";
    std::string quoted(1, '"');
    quoted.append(path).push_back('"');
    return quoted;
}

const char* typeName(const Value& value) {
    return value.is_number() ? "number" : value.type_name();
}

[[noreturn]] void mismatch(const Value& value, std::string_view path, std::string_view expected) {
    throw DecodingError(
        DecodingError::Kind::typeMismatch, std::string(path),
        "Expected " + std::string(expected) + " at " + describe(path) + " but found " + typeName(value));
}

[[noreturn]] void outOfRange(std::string_view path) {
    throw DecodingError(DecodingError::Kind::valueOutOfRange, std::string(path),
                        "Number at " + describe(path) + " is out of range");
}

const Value* optionalMember(const Value& object, std::string_view key, std::string_view path) {
    asObject(object, path);
    return member(object, key);
}

}  // namespace

std::string joinedPath(std::string_view path, std::string_view key) {
    std::string result(path);
    if (!result.empty()) result.push_back('.');
    result.append(key);
    return result;
}

const Value& requiredMember(const Value& object, std::string_view key, std::string_view path) {
    asObject(object, path);
    const Value* found = member(object, key);
    if (found == nullptr) {
        const std::string where = joinedPath(path, key);
        throw DecodingError(DecodingError::Kind::keyNotFound, where, "No value for " + describe(where));
    }
    return *found;
}

DecodingError::DecodingError(Kind kind, std::string path, const std::string& message)
    : std::runtime_error(message), kind_(kind), path_(std::move(path)) {}

std::string write(const Value& value, const WriteOptions& options) {
    std::string out;
    writeValue(out, value, options, 0);
    if (options.finalNewline) out.push_back('\n');
    return out;
}

Value parse(std::string_view text) {
    // The lexer takes a NUL for the end of its input, so that bytes after one
    // would go unread; no JSON text holds a NUL, in a string or outside one.
    if (text.find('\0') != std::string_view::npos) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            "The data is not valid JSON: it holds a NUL byte");
    }
    if (nestsTooDeep(text)) {
        throw DecodingError(
            DecodingError::Kind::dataCorrupted, {},
            "JSON nests arrays and objects more than " + std::to_string(maximumDepth) + " deep");
    }
    Value root;
    TreeBuilder builder(root);
    (void)Value::sax_parse(text.begin(), text.end(), &builder);
    return root;
}

std::optional<Value> tryParse(std::string_view text) {
    try {
        return parse(text);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

const Value* member(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& members = object.get_ref<const Value::object_t&>();
    const auto found = members.find(key);
    if (found == members.end() || found->second.is_null()) return nullptr;
    return &found->second;
}

std::int64_t asInt(const Value& value, std::int64_t min, std::int64_t max, std::string_view path) {
    switch (value.type()) {
        case Value::value_t::number_integer: {
            const auto number = value.get<std::int64_t>();
            if (number < min || number > max) outOfRange(path);
            return number;
        }
        case Value::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                outOfRange(path);
            const auto signedNumber = static_cast<std::int64_t>(number);
            if (signedNumber < min || signedNumber > max) outOfRange(path);
            return signedNumber;
        }
        case Value::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) outOfRange(path);
            if (std::trunc(number) != number) mismatch(value, path, "an integer");
            // (-2^63, 2^63) holds the doubles that stand for an int64: a parsed
            // text that is exactly -2^63 reads as an integer, so a double of
            // -2^63 stands for a number past the range, such as -2^63 - 1.
            if (number <= -0x1p63 || number >= 0x1p63) outOfRange(path);
            const auto integer = static_cast<std::int64_t>(number);
            if (integer < min || integer > max) outOfRange(path);
            return integer;
        }
        default:
            mismatch(value, path, "an integer");
    }
}

double asDouble(const Value& value, std::string_view path) {
    if (!value.is_number()) mismatch(value, path, "a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) outOfRange(path);
    return number;
}

std::string asString(const Value& value, std::string_view path) {
    if (!value.is_string()) mismatch(value, path, "a string");
    return value.get<std::string>();
}

const Value& asObject(const Value& value, std::string_view path) {
    if (!value.is_object()) mismatch(value, path, "an object");
    return value;
}

const Value& asArray(const Value& value, std::string_view path) {
    if (!value.is_array()) mismatch(value, path, "an array");
    return value;
}

std::optional<std::string> optionalString(const Value& object, std::string_view key, std::string_view path) {
    const Value* found = optionalMember(object, key, path);
    if (found == nullptr) return std::nullopt;
    return asString(*found, joinedPath(path, key));
}

std::string requiredString(const Value& object, std::string_view key, std::string_view path) {
    return asString(requiredMember(object, key, path), joinedPath(path, key));
}

std::optional<bool> optionalBool(const Value& object, std::string_view key, std::string_view path) {
    const Value* found = optionalMember(object, key, path);
    if (found == nullptr) return std::nullopt;
    if (!found->is_boolean()) mismatch(*found, joinedPath(path, key), "a boolean");
    return found->get<bool>();
}

bool requiredBool(const Value& object, std::string_view key, std::string_view path) {
    const Value& found = requiredMember(object, key, path);
    if (!found.is_boolean()) mismatch(found, joinedPath(path, key), "a boolean");
    return found.get<bool>();
}

std::optional<double> optionalDouble(const Value& object, std::string_view key, std::string_view path) {
    const Value* found = optionalMember(object, key, path);
    if (found == nullptr) return std::nullopt;
    return asDouble(*found, joinedPath(path, key));
}

double requiredDouble(const Value& object, std::string_view key, std::string_view path) {
    return asDouble(requiredMember(object, key, path), joinedPath(path, key));
}

std::optional<std::int64_t> optionalInt(const Value& object, std::string_view key, std::string_view path) {
    const Value* found = optionalMember(object, key, path);
    if (found == nullptr) return std::nullopt;
    return asInt(*found, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                 joinedPath(path, key));
}

std::int64_t requiredInt(const Value& object, std::string_view key, std::string_view path) {
    return asInt(requiredMember(object, key, path), std::numeric_limits<std::int64_t>::min(),
                 std::numeric_limits<std::int64_t>::max(), joinedPath(path, key));
}

}  // namespace quorl::json
