// Links against the installed package and records one hour, as a host would.
#include <iostream>

#include "QuorlCore/Counting/Counter.hpp"
#include "QuorlCore/Counting/DayFile.hpp"

int main() {
    quorl::Counter counter;
    counter.press(0, quorl::Modifiers::command);
    counter.closeMinute();
    auto hour = counter.drain(9);
    quorl::DayFile day;
    day.merge(hour.tally, hour.peakPerMinute, 0);
    auto text = day.text(quorl::FileFormat::markdown, quorl::Day{2026, 3, 5});
    auto back = quorl::DayFile::fromText(text);
    if (!(back == day)) {
        std::cerr << "day file did not read back\n";
        return 1;
    }
    std::cout << "consumer ok: " << back.tally.total() << " keystroke\n";
    return 0;
}
