// Decodes arbitrary bytes as the widget snapshot file. Decoding gives a
// snapshot or none and never throws; a decoded snapshot encodes to bytes that
// decode to an equal snapshot, and those bytes are stable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Widget/WidgetSnapshot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto snapshot = quorl::WidgetSnapshot::decode(bytes);
    if (!snapshot) return 0;
    const std::string file = snapshot->data();
    if (file.empty()) std::abort();
    const auto again = quorl::WidgetSnapshot::decode(file);
    if (!again || !(*again == *snapshot)) std::abort();
    if (again->data() != file) std::abort();
    return 0;
}
