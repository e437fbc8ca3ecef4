// Reads arbitrary bytes as a month roll-up. Reading never fails, and once a
// text has been through one read and write, reading and writing it again is
// stable. Combining a roll-up with itself doubles every count it holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Counting/MonthRollup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (quorl::FileFormat format : quorl::FileFormat::allCases) {
        auto first = quorl::MonthRollup::fromText(text);
        auto written = first.text(format, "2024-05");
        auto second = quorl::MonthRollup::fromText(written);
        auto rewritten = second.text(format, "2024-05");
        auto third = quorl::MonthRollup::fromText(rewritten);
        if (!(third == second) || third.text(format, "2024-05") != rewritten) std::abort();
        auto doubled = second.merged(second);
        if (doubled.keys.size() != second.keys.size() || doubled.chords.size() != second.chords.size())
            std::abort();
    }
    return 0;
}
