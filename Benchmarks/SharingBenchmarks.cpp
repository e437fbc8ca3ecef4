#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "QuorlCore/Keyboard/KeylayoutImport.hpp"

namespace quorl {
namespace {

/// A keyboard-layout document of about `bytes` bytes, shaped like a large
/// real one: two selects, then key maps of all 128 codes (outputs, control
/// references and dead-key actions) and an action table with several states.
std::string generatedKeylayout(std::size_t bytes) {
    std::string document =
        "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE keyboard SYSTEM \"file://localhost/System/Library/DTDs/KeyboardLayout.dtd\">\n"
        "<keyboard group=\"126\" id=\"-20000\" name=\"Generated\" maxout=\"2\">\n"
        "<modifierMap id=\"m\" defaultIndex=\"0\">\n"
        "<keyMapSelect mapIndex=\"0\"><modifier keys=\"\"/></keyMapSelect>\n"
        "<keyMapSelect mapIndex=\"1\"><modifier keys=\"anyShift caps?\"/></keyMapSelect>\n"
        "</modifierMap>\n<keyMapSet id=\"s\">\n";
    const std::size_t actionsShare = bytes / 4;
    for (int index = 0; document.size() + actionsShare < bytes; ++index) {
        document += "<keyMap index=\"" + std::to_string(index) + "\">\n";
        for (int code = 0; code < 128; ++code) {
            if (code % 16 == 5) {
                document +=
                    "<key code=\"" + std::to_string(code) + "\" action=\"a" + std::to_string(code) + "\"/>\n";
            } else if (code % 16 == 9) {
                document += "<key code=\"" + std::to_string(code) + "\" output=\"&#x0008;\"/>\n";
            } else {
                char output = static_cast<char>('!' + (code + index) % 90);
                std::string text = output == '<'   ? "&lt;"
                                   : output == '&' ? "&amp;"
                                   : output == '"' ? "&quot;"
                                                   : std::string(1, output);
                document += "<key code=\"" + std::to_string(code) + "\" output=\"" + text + "\"/>\n";
            }
        }
        document += "</keyMap>\n";
    }
    document += "</keyMapSet>\n<actions>\n";
    for (int action = 0; document.size() + 20 < bytes; ++action) {
        document += "<action id=\"a" + std::to_string(action) +
                    "\"><when state=\"none\" output=\"\xc3\xa9\"/>"
                    "<when state=\"s" +
                    std::to_string(action % 7) + "\" output=\"x\"/></action>\n";
    }
    document += "</actions>\n</keyboard>\n";
    return document;
}

// Importing a large keyboard-layout file; the two sizes show that the time
// grows with the size of the file, not faster.
void BM_KeylayoutImport(benchmark::State& state) {
    const std::string document = generatedKeylayout(static_cast<std::size_t>(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        Layout layout = KeylayoutImport::layout(document);
        benchmark::DoNotOptimize(layout.legends.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.size()));
    state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_KeylayoutImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The XML 1.0 pre-pass alone over the same files.
void BM_KeylayoutXml10(benchmark::State& state) {
    const std::string document = generatedKeylayout(static_cast<std::size_t>(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        std::string prepared = KeylayoutImport::xml10(document);
        benchmark::DoNotOptimize(prepared.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.size()));
}
BENCHMARK(BM_KeylayoutXml10)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorl
