// Reads arbitrary bytes as a settings backup file. Reading gives a backup or
// a typed problem and nothing else; a backup it gives writes, reads back equal
// (every setting keeping its type) and writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Services/SettingsBackup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorl::SettingsBackup backup;
    try {
        backup = quorl::SettingsBackup::read(bytes);
    } catch (const quorl::SettingsBackup::Problem&) {
        return 0;
    }
    const std::string file = backup.data();
    if (file.empty() || file.back() != '\n') std::abort();
    const quorl::SettingsBackup again = quorl::SettingsBackup::read(file);
    if (!(again == backup)) std::abort();
    if (again.data() != file) std::abort();
    return 0;
}
