// Reads arbitrary bytes as a zone file and as a POSIX TZ rule; whatever reads
// must give offsets for any instant without failing, and its changes must lie
// at or before the instant asked about.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "QuorlCore/Platform/PosixTimeZone.hpp"

namespace {

void exercise(const quorl::PosixTimeZone& zone) {
    for (std::int64_t at :
         {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1} << 40, std::int64_t{0},
          std::int64_t{2224756800}, std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        const std::int64_t offset = zone.offsetAt(at);
        if (offset < -25 * 3600 || offset > 26 * 3600) std::abort();
        if (const auto change = zone.changeAtOrBefore(at); change && *change > at) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto tail = quorl::PosixTimeZone::fromZoneFile(bytes)) exercise(tail->rule);
    if (auto rule = quorl::PosixTimeZone::parse(bytes)) exercise(*rule);
    return 0;
}
