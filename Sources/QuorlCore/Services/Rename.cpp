#include "QuorlCore/Services/Rename.hpp"

#include <string>

namespace quorl {

std::optional<std::string> Rename::oldID(std::string_view id) {
    if (!id.starts_with(currentID)) return std::nullopt;
    return std::string(earlierID) + std::string(id.substr(currentID.size()));
}

std::int64_t Rename::carryDefaults(const SettingsStore* old, SettingsStore& store) {
    if (store.boolean(carriedKey)) return 0;
    // Set before anything is copied: the carry-over runs at most once, also
    // when it stops half-way.
    store.set(carriedKey, true);
    if (old == nullptr) return 0;
    std::int64_t written = 0;
    for (const std::string& key : old->keys()) {
        if (store.holds(key) || key.starts_with("NS") || key.starts_with("Apple")) continue;
        std::optional<SettingsValue> value = old->value(key);
        if (!value) continue;
        store.set(key, std::move(*value));
        ++written;
    }
    return written;
}

}  // namespace quorl
