#pragma once
// Lenient reading of outside JSON that is only read: a value that fails to
// read becomes no value, and a list drops the elements that fail.

#include <optional>
#include <utility>
#include <vector>

#include "QuorlCore/Platform/Json.hpp"

namespace quorl {

/// A value read from JSON, or none when that read failed for any reason.
template <class T>
struct Lenient {
    std::optional<T> value;

    bool operator==(const Lenient&) const = default;

    /// `read(json)`, or none when it throws `json::DecodingError`; the failure is dropped.
    template <class Read>
    static Lenient read(const json::Value& json, Read&& read) {
        try {
            return Lenient{std::forward<Read>(read)(json)};
        } catch (const json::DecodingError&) {
            return Lenient{};
        }
    }
};

/// The elements of the JSON array `array` that `read` reads, in order; the
/// others are dropped. Throws `json::DecodingError` (typeMismatch) only when
/// `array` is no array.
template <class T, class Read>
std::vector<T> lenientElements(const json::Value& array, Read&& read, std::string_view path = {}) {
    json::asArray(array, path);
    std::vector<T> result;
    for (const json::Value& element : array) {
        auto item = Lenient<T>::read(element, read);
        if (item.value) result.push_back(std::move(*item.value));
    }
    return result;
}

/// The member `key` of `object` when it reads as a string; none when it is
/// absent, null or of another type.
inline std::optional<std::string> lenientString(const json::Value& object, std::string_view key) {
    const json::Value* found = json::member(object, key);
    if (found == nullptr || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace quorl
