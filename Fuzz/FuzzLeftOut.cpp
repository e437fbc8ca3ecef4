// Reads arbitrary bytes as each of the four left-out settings texts. Reading
// never fails; what is read writes back as a text that reads to the same set
// and writes again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Keyboard/Dial.hpp"
#include "QuorlCore/Keyboard/LeftOut.hpp"

namespace {

template <class Read, class Write>
void checkRoundTrip(std::string_view text, Read read, Write write) {
    const auto set = read(text);
    const std::string written = write(set);
    if (!(read(written) == set)) std::abort();
    if (write(read(written)) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using quorl::LeftOut;
    checkRoundTrip(text, LeftOut::keysFromText, [](const auto& set) { return LeftOut::text(set); });
    checkRoundTrip(text, LeftOut::chordsFromText, [](const auto& set) { return LeftOut::text(set); });
    checkRoundTrip(text, LeftOut::rowsFromText, [](const auto& set) { return LeftOut::text(set); });
    checkRoundTrip(text, quorl::Dial::fingerIDs, quorl::Dial::fingerText);
    return 0;
}
