// Decodes arbitrary bytes as the folder settings file, read as its reader
// reads a copy (bytes that are not UTF-8 as U+FFFD). Decoding gives a
// record (the defaults for anything that is not a JSON object) and never
// throws for an object; a decoded record writes and reads back equal, and
// its file bytes are stable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Platform/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    quorl::FileCopies::decode(bytes);
    auto value = quorl::json::tryParse(bytes);
    if (!value || !value->is_object()) return 0;
    const quorl::FolderConfig config = quorl::FolderConfig::fromJSON(*value);
    const std::string file = config.encoded();
    if (file.empty() || file.back() != '\n') std::abort();
    const quorl::FolderConfig again = quorl::FolderConfig::fromJSON(quorl::json::parse(file));
    if (!(again == config)) std::abort();
    if (again.encoded() != file) std::abort();
    return 0;
}
