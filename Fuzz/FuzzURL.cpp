// Reads arbitrary text as a URL and as a deep link. Reading never fails
// otherwise than with none; a URL it gives writes a text that reads back as
// the same URL, and a link it gives builds a URL that reads back as the same
// link.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Platform/URL.hpp"
#include "QuorlCore/Services/DeepLink.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = quorl::URL::parse(text);
    if (!url) return 0;
    if (quorl::URL::parse(url->text()) != url) std::abort();
    const auto link = quorl::DeepLink::parse(*url);
    if (!link) return 0;
    const quorl::URL built = link->url();
    if (quorl::URL::parse(built.text()) != built) std::abort();
    if (quorl::DeepLink::parse(built) != link) std::abort();
    return 0;
}
