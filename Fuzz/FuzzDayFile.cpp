// Reads arbitrary bytes as a day file. Reading never fails, the short way over
// plain rows reads exactly like the full rules, and once a text has been
// through one read and write, reading and writing it again is stable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/DayFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quorl::Day day{2026, 3, 5};
    // Blank lines after the text give every row the room the short way needs;
    // with CR LF for every LF no line is plain any more.
    const std::string padded = std::string(text) + std::string(64, '\n');
    std::string crlf;
    for (char c : padded) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    if (!(quorl::DayFile::fromText(padded) == quorl::DayFile::fromText(crlf))) std::abort();
    for (quorl::FileFormat format : quorl::FileFormat::allCases) {
        auto first = quorl::DayFile::fromText(text);
        auto written = first.text(format, day);
        auto second = quorl::DayFile::fromText(written);
        auto rewritten = second.text(format, day);
        auto third = quorl::DayFile::fromText(rewritten);
        if (!(third == second) || third.text(format, day) != rewritten) std::abort();
    }
    return 0;
}
