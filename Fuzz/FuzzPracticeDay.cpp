// Reads arbitrary bytes as a practice day file. Reading never fails, the
// figures derived from what was read (whose counts may be negative, as a file
// may hold them) stay within their ranges, and once a text
// has been through one read and write, reading and writing it again is stable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"
#include "QuorlCore/Practice/PracticeRules.hpp"

namespace {

void checkFigures(const quorl::PracticeDay& day) {
    const quorl::PracticeRules rules;
    for (const auto& [letter, stats] : day.letters) {
        const double accuracy = stats.accuracy();
        const double progress = rules.progress(stats);
        if (!(accuracy >= 0 && accuracy <= 1) || !(progress >= 0 && progress <= 1)) std::abort();
        if (auto average = stats.averageMilliseconds()) (void)quorl::PracticeRules::wpm(*average);
    }
    quorl::PracticeDay doubled = day;
    doubled.merge(day);
    if (doubled.seconds != quorl::addSaturating(day.seconds, day.seconds)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quorl::Day day{2026, 9, 20};
    for (quorl::FileFormat format : quorl::FileFormat::allCases) {
        auto first = quorl::PracticeDay::fromText(text);
        checkFigures(first);
        auto written = first.text(format, day);
        auto second = quorl::PracticeDay::fromText(written);
        auto rewritten = second.text(format, day);
        auto third = quorl::PracticeDay::fromText(rewritten);
        if (!(third == second) || third.text(format, day) != rewritten) std::abort();
    }
    return 0;
}
