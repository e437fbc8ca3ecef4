#include "QuorlCore/Services/Rename.hpp"

#include <string>
#include <type_traits>
#include <variant>

namespace quorl {

std::optional<std::string> Rename::oldID(std::string_view id) {
    if (!id.starts_with(currentID)) return std::nullopt;
    return std::string(earlierID) + std::string(id.substr(currentID.size()));
}

namespace {

// Whether the flag says the carry-over has run: any stored object but false,
// 0 and the empty text, as a store that converts types would read it, so
// that a flag stored as 1 or "YES" never lets it run again.
bool hasRun(const SettingsStore& store) {
    if (!store.holds(Rename::carriedKey)) return false;
    const std::optional<SettingsValue> carried = store.value(Rename::carriedKey);
    if (!carried) return true;  // an object of another type (a date, a list)
    return std::visit(
        [](const auto& value) {
            using Type = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Type, std::string>) {
                return !value.empty();
            } else {
                return value != Type{};
            }
        },
        *carried);
}

}  // namespace

std::int64_t Rename::carryDefaults(const SettingsStore* old, SettingsStore& store) {
    if (hasRun(store)) return 0;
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
