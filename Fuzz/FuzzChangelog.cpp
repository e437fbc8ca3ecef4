// Reads arbitrary bytes as release notes. Decoding gives a changelog or a
// `json::DecodingError`, nothing else; a decoded changelog is newest first,
// and its plain form reads back equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QuorlCore/Services/Changelog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorl::Changelog changelog;
    try {
        changelog = quorl::Changelog::decode(bytes);
    } catch (const quorl::json::DecodingError&) {
        return 0;
    }
    for (std::size_t i = 1; i < changelog.releases.size(); ++i) {
        if (quorl::Changelog::compare(changelog.releases[i - 1].version, changelog.releases[i].version) ==
            std::strong_ordering::less) {
            std::abort();
        }
    }
    const auto again = quorl::Changelog::fromJSON(quorl::json::parse(quorl::json::write(changelog.toJSON())));
    if (!(again == changelog)) std::abort();
    if (!changelog.releases.empty()) {
        (void)changelog.since(changelog.releases.back().version, changelog.releases.front().version);
        (void)changelog.releases.front().lines("pt-BR");
    }
    return 0;
}
