// Decodes arbitrary bytes as a layout file. Decoding gives a layout or a
// typed decoding error; a decoded layout survives encoding and decoding
// unchanged and resolves in a catalog, base chain and all.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Layout.hpp"
#include "QuorlCore/Platform/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorl::Layout layout;
    try {
        layout = quorl::Layout::decode(bytes);
    } catch (const quorl::json::DecodingError&) {
        return 0;
    }
    if (!(quorl::Layout::fromJSON(layout.toJSON()) == layout)) std::abort();
    if (!(quorl::Layout::decode(quorl::json::write(layout.toJSON())) == layout)) std::abort();
    quorl::Catalog catalog({}, {layout});
    (void)catalog.legends(layout.id);
    (void)catalog.problems();
    return 0;
}
