#pragma once
// A user-defaults store as the host application hands it in: named values
// that are booleans, integers, doubles or texts (a store may also hold
// objects of other types, such as dates or lists, which settings do not use).
// The library keeps no copy.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorl {

/// One stored setting, told apart by its type.
using SettingsValue = std::variant<bool, std::int64_t, double, std::string>;

/// A stored setting read as a Boolean, as user defaults read one whatever
/// its type: a Boolean as it is; a number true unless it is 0; a text true
/// when it is "YES" or "true" (in any case) or a number other than 0, around
/// white space, so "NO", "false", "0" and every other text are false.
bool booleanOf(const SettingsValue& value);

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    /// The names of every key the store holds, in no particular order.
    virtual std::vector<std::string> keys() const = 0;
    /// The value under `key`, or none (also for an object of another type).
    virtual std::optional<SettingsValue> value(std::string_view key) const = 0;
    /// True when the store holds an object under `key`, of any type.
    virtual bool holds(std::string_view key) const { return value(key).has_value(); }
    /// The value under `key` read as a Boolean (`booleanOf`); false when
    /// absent or an object of another type.
    bool boolean(std::string_view key) const {
        const std::optional<SettingsValue> stored = value(key);
        return stored.has_value() && booleanOf(*stored);
    }
    /// Stores `value` under `key`, replacing what was there.
    virtual void set(std::string_view key, SettingsValue value) = 0;
    /// Removes `key`; a missing key is fine.
    virtual void remove(std::string_view key) = 0;
};

/// A settings store held in memory, for callers without one of their own and for tests.
class MemorySettings final : public SettingsStore {
public:
    std::vector<std::string> keys() const override {
        std::vector<std::string> result;
        result.reserve(values_.size());
        for (const auto& [key, value] : values_) result.push_back(key);
        return result;
    }
    std::optional<SettingsValue> value(std::string_view key) const override {
        auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, SettingsValue value) override {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    void remove(std::string_view key) override {
        auto found = values_.find(key);
        if (found != values_.end()) values_.erase(found);
    }

private:
    std::map<std::string, SettingsValue, std::less<>> values_;
};

}  // namespace quorl
