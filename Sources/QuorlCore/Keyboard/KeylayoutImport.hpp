#pragma once
// Import of macOS keyboard-layout files (".keylayout" XML): the text each key
// code 0...127 types unshifted and shifted becomes a `Layout` based on
// "qwerty". The XML is read without any DTD or external entity.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl::KeylayoutImport {

/// Why a file could not be imported. Compared by kind.
class Failure : public std::runtime_error {
public:
    enum class Kind {
        notAKeylayout,  ///< the bytes are no well-formed, safe XML, too large, or have no "keyboard" element
        noKeys,  ///< no key code 0...127 of the unshifted key map types a printable text (not only white
                 ///< space)
    };
    explicit Failure(Kind kind);
    Kind kind() const noexcept { return kind_; }
    bool operator==(const Failure& other) const noexcept { return kind_ == other.kind_; }

private:
    Kind kind_;
};

/// The largest file the import reads (16 MiB); larger input fails as
/// `notAKeylayout` before any parsing.
inline constexpr std::size_t maximumBytes = std::size_t{16} * 1024 * 1024;

/// The layout a keyboard-layout file describes. A key whose output is empty,
/// only white space (the space bar's " ") or holds a control or format
/// character gets no legend, so the base layout's legend (the key's name)
/// stands in. Its id is `id` when given,
/// used unchanged; otherwise "own-" and the name lower-cased with every
/// character that is neither a letter nor a number turned into "-", cut to
/// `Layout::maximumIDLength` characters, so that a built id always passes
/// `Layout::isSafeID`. The name is the keyboard's "name" ("My Layout" when it
/// has none), the base is "qwerty". Throws `Failure`. The parser never loads
/// a DTD or an external entity and refuses any entity declaration.
Layout layout(std::string_view data, const std::optional<std::string>& id = std::nullopt);

/// `data` made acceptable to an XML 1.0 parser: in valid UTF-8, the
/// declaration `<?xml version="1.1"` reads "1.0" and numeric character
/// references to control characters other than tab, line feed and carriage
/// return are deleted. Bytes that are not UTF-8 are returned unchanged.
std::string xml10(std::string_view data);

}  // namespace quorl::KeylayoutImport
