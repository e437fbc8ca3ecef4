#pragma once
// XML property lists, the form of a bundle's Info dictionary: dictionaries,
// arrays, strings, integers, reals, booleans, dates and data.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

struct PropertyList {
    /// The bytes of a <data> element.
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    struct Value;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;

    /// One value of a property list.
    struct Value {
        std::variant<std::string, std::int64_t, double, bool, Instant, Data, Array, Dictionary> storage;
        bool operator==(const Value&) const = default;
        /// The text when the value is a string, else nullptr.
        const std::string* string() const { return std::get_if<std::string>(&storage); }
    };

    /// The top-level dictionary of an XML property list document. A document
    /// that is not well-formed, is no property list, holds an element of
    /// another kind or a malformed value (an integer that is not a whole
    /// 64-bit number, a real that is not a number, a date not written
    /// "YYYY-MM-DDTHH:MM:SSZ", data that is not base64), that nests
    /// dictionaries and arrays more than 512 deep, or whose top level is not
    /// a dictionary, gives the empty dictionary. A key given twice
    /// keeps its last value. Never throws but `std::bad_alloc`.
    static Dictionary parse(std::string_view document);

    /// The largest property-list file that is read: an Info dictionary takes
    /// a few KB. A larger file counts as unreadable.
    static constexpr std::size_t maximumFileBytes = std::size_t{1} << 20;

    /// The dictionary of the property-list file at `path`; a missing or
    /// unreadable file, or one larger than `maximumFileBytes`, is the empty
    /// dictionary. Never throws but `std::bad_alloc`.
    static Dictionary read(const std::filesystem::path& path, const FileSystem& files = FileSystem::real());

    /// Where the running program's own Info dictionary lies: "Info.plist"
    /// beside its executable. None when the executable cannot be found.
    static std::optional<std::filesystem::path> mainInfoDictionaryPath();
};

}  // namespace quorl
