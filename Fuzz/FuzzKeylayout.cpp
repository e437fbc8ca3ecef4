// Imports arbitrary bytes as a keyboard-layout file. The import gives a
// layout or a typed failure; a layout has legends only for key codes below
// 128, each with one or two non-empty texts, and a built id that is always
// safe to save. The pre-pass never makes its input longer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Keyboard/KeylayoutImport.hpp"
#include "QuorlCore/Platform/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (quorl::KeylayoutImport::xml10(bytes).size() > bytes.size()) std::abort();
    quorl::Layout layout;
    try {
        layout = quorl::KeylayoutImport::layout(bytes);
    } catch (const quorl::KeylayoutImport::Failure&) {
        return 0;
    }
    if (!quorl::Layout::isSafeID(layout.id)) std::abort();
    if (layout.legends.empty() || layout.base != "qwerty") std::abort();
    for (const auto& [code, texts] : layout.legends) {
        if (code >= 128 || texts.empty() || texts.size() > 2) std::abort();
        for (const auto& text : texts) {
            if (text.empty()) std::abort();
        }
    }
    if (!(quorl::Layout::fromJSON(layout.toJSON()) == layout)) std::abort();
    return 0;
}
