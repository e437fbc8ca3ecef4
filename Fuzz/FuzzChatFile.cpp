// Reads arbitrary bytes as a chat transcript. Reading never fails; once
// written (which drops what a file cannot hold, such as a text's final empty
// lines), a chat reads back and writes the same bytes in either format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Assistant/ChatFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quorl::ChatFile chat = quorl::ChatFile::fromText(bytes);
    for (auto format : quorl::FileFormat::allCases) {
        const quorl::ChatFile written = quorl::ChatFile::fromText(chat.text(format));
        const std::string text = written.text(format);
        const quorl::ChatFile again = quorl::ChatFile::fromText(text);
        if (!(again == written) || again.text(format) != text) std::abort();
    }
    return 0;
}
