#pragma once
// The carry-over of settings from the application's earlier bundle
// identifier: the earlier identifier of a current one, and the one-time copy
// of the earlier domain's settings into the current store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/Settings.hpp"

namespace quorl {

struct Rename {
    /// The application's bundle identifier.
    static constexpr std::string_view currentID = "com.dorvane.counts";
    /// The identifier it had before, whose settings domain is carried over.
    static constexpr std::string_view earlierID = "com.tovrin.count";
    /// The store's flag that the carry-over has run; on no settings page and
    /// in no backup.
    static constexpr std::string_view carriedKey = "rename.carried";

    /// For an identifier that begins with `currentID` (case counts), the
    /// earlier identifier followed by the rest of `id`; otherwise none.
    static std::optional<std::string> oldID(std::string_view id);

    /// Copies the earlier domain's settings `old` (none when the caller has
    /// none) into `store` once: when the store's Boolean `carriedKey` is true
    /// (read as `SettingsStore::boolean` reads it, so "YES" or 1 is true and
    /// "NO", "0" or a date is not) it does nothing; otherwise it first sets
    /// that flag to true, then writes every setting
    /// of `old` whose key the store does not hold and that does not begin
    /// with "NS" or "Apple" (the system's own keys). Returns the number of
    /// settings written. An earlier object of a type settings do not use (a
    /// date, bytes, a list) has no value to copy and is passed over.
    static std::int64_t carryDefaults(const SettingsStore* old, SettingsStore& store);
};

}  // namespace quorl
