// Links against the installed package, finds the installed resource bundle
// with no environment variable and records one hour into a data folder, as
// a host program would.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "QuorlCore/Counting/Counter.hpp"
#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace {

int fail(const std::string& message) {
    std::cerr << "consumer: " << message << "\n";
    return 1;
}

}  // namespace

int main() {
    // The bundle must be the one installed with the package, wherever that
    // went and wherever this program runs from.
    const std::optional<quorl::ResourceBundle> found = quorl::ResourceBundle::find();
    if (!found) {
        return fail("no resource bundle found at " +
                    quorl::ResourceBundle::located().resourceFolder().string());
    }
    const std::filesystem::path bundle = found->resourceFolder();
    if (std::filesystem::weakly_canonical(bundle) !=
        std::filesystem::weakly_canonical(QUORL_PACKAGE_RESOURCES)) {
        return fail("the resource bundle is " + bundle.string() + ", not the installed " +
                    QUORL_PACKAGE_RESOURCES);
    }
    const quorl::Catalog catalog = quorl::Catalog::bundled();
    if (catalog.board("mac-laptop-ansi") == nullptr || catalog.layouts().empty()) {
        return fail("the installed boards and layouts did not load");
    }
    if (quorl::Words::available().size() != quorl::Words::supportedLocales.size()) {
        return fail("not every installed word table loads");
    }
    if (const quorl::Words words = quorl::Words::load("uk");
        words.locale != "uk" || words["widget.today"] == "widget.today") {
        return fail("the installed word tables hold no texts");
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "quorl-consumer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return fail("no temporary folder");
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
    if (recorded != 1 || summary.keystrokes != 1) return fail("the recorded hour did not read back");
    std::cout << "consumer ok: " << catalog.boards().size() << " boards from " << bundle.string() << ", "
              << summary.keystrokes << " keystroke recorded\n";
    return 0;
}
