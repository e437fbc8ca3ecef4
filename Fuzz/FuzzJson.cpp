// Parses arbitrary bytes as JSON; whatever parses must write and parse back
// to an equal value, and writing that value again must give the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Platform/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = quorl::json::tryParse(text);
    if (!value) return 0;
    for (const quorl::json::WriteOptions options :
         {quorl::json::WriteOptions{}, quorl::json::WriteOptions{.pretty = true, .escapeSlash = true}}) {
        const std::string written = quorl::json::write(*value, options);
        const quorl::json::Value back = quorl::json::parse(written);
        if (back != *value) std::abort();
        // "-0" reads back as the integer 0, so only the second writing is stable byte for byte.
        const std::string again = quorl::json::write(back, options);
        if (quorl::json::write(quorl::json::parse(again), options) != again) std::abort();
    }
    return 0;
}
