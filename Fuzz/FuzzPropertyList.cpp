// Parses arbitrary bytes as an XML property list: a dictionary, possibly
// empty, and never a crash or an exception.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuorlCore/Platform/PropertyList.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto dictionary = quorl::PropertyList::parse(bytes);
    (void)dictionary.size();
    return 0;
}
