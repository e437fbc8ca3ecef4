// Links against the installed package and records one hour into a data
// folder, as a host program would.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "QuorlCore/Counting/Counter.hpp"
#include "QuorlCore/Folder/Store.hpp"

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorl-consumer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path root = pattern;

    quorl::Counter counter;
    counter.press(0, quorl::Modifiers::command);
    counter.closeMinute();
    auto hour = counter.drain(9);

    quorl::Store store(root, quorl::FileFormat::markdown, "mac-1");
    const quorl::Day today = quorl::Day::from(quorl::Clock::system().now(), quorl::Calendar::current());
    store.add(hour.tally, hour.peakPerMinute, 0, "mac-laptop-ansi", "qwerty", today);
    const auto summary = store.summary(1, today);
    const auto recorded = store.read(today).tally.total();
    std::filesystem::remove_all(root);
    if (recorded != 1 || summary.keystrokes != 1) {
        std::cerr << "the recorded hour did not read back\n";
        return 1;
    }
    std::cout << "consumer ok: " << summary.keystrokes << " keystroke recorded\n";
    return 0;
}
