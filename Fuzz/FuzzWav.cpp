// Reads arbitrary bytes as a recorded key-click file. The reader never reads
// outside the bytes, never fails other than by giving none, and every sample
// it gives lies in −1…1 with no more samples than the bytes can hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Practice/KeySound.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto samples = quorl::KeySound::pcm16(bytes);
    if (!samples) return 0;
    if (samples->size() > size / 2) std::abort();
    for (float sample : *samples) {
        if (!(sample >= -1.0F && sample < 1.0F)) std::abort();
    }
    if (!samples->empty()) (void)quorl::KeySound::crossingsPerSecond(*samples);
    return 0;
}
