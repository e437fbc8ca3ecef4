#include "QuorlCore/Services/SettingsReset.hpp"

#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

namespace {

using Value = SettingsReset::Value;
using Entry = SettingsReset::Entry;

Value number(std::int64_t n) {
    return Value(n);
}

Value text(const char* s) {
    return Value(std::string(s));
}

const Value unset = SettingsReset::Unset{};

/// True when `stored` is at the default `value`.
bool isAtDefault(const SettingsValue& stored, const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        const bool* held = std::get_if<bool>(&stored);
        return held != nullptr && *held == *b;
    }
    if (const std::int64_t* n = std::get_if<std::int64_t>(&value)) {
        const std::int64_t* held = std::get_if<std::int64_t>(&stored);
        return held != nullptr && *held == *n;
    }
    const std::string* held = std::get_if<std::string>(&stored);
    if (held == nullptr) return false;
    if (const std::string* s = std::get_if<std::string>(&value)) return *held == *s;
    return held->empty();  // unset
}

}  // namespace

std::string_view SettingsReset::Page::rawValue() const {
    switch (value) {
        case general:
            return "general";
        case appearance:
            return "appearance";
        case practice:
            return "practice";
        case ai:
            return "ai";
    }
    return "general";
}

std::optional<SettingsReset::Page> SettingsReset::Page::fromRawValue(std::string_view raw) {
    return caseWithRawValue<Page>(allCases, raw);
}

const std::vector<Entry>& SettingsReset::table(Page page) {
    static const std::array<std::vector<Entry>, 4> tables{
        std::vector<Entry>{
            {"dock.hidden", false},
            {"mouse.count", true},
            {"menubar.figure", text("keys")},
            {"menubar.icon", true},
            {"language", text("system")},
            {"updates.auto", true},
        },
        std::vector<Entry>{
            {"appearance.theme", text("system")},
            {"appearance.mapColor", text("rust")},
        },
        std::vector<Entry>{
            {"practice.dailyMinutes", number(5)},
            {"practice.sound", true},
            {"practice.length", number(30)},
            {"practice.soundStyle", text("soft")},
            {"practice.soundVolume", number(70)},
            {"practice.targetWPM", number(35)},
            {"practice.remind", true},
            {"practice.remind.count", number(3)},
        },
        std::vector<Entry>{
            {"ai.enabled", true},
            {"ai.provider", unset},
            {"ai.claudeModel", unset},
            {"ai.openaiModel", unset},
            {"ai.localModel", unset},
            {"ai.localURL", unset},
        },
    };
    return tables[page.value];
}

std::optional<Value> SettingsReset::defaultOf(std::string_view key) {
    for (Page page : Page::allCases) {
        for (const Entry& entry : table(page)) {
            if (entry.key == key) return entry.value;
        }
    }
    return std::nullopt;
}

std::map<std::string, Value> SettingsReset::defaults(Page page) {
    std::map<std::string, Value> result;
    for (const Entry& entry : table(page)) result.emplace(entry.key, entry.value);
    return result;
}

void SettingsReset::reset(Page page, SettingsStore& store) {
    for (const Entry& entry : table(page)) store.remove(entry.key);
}

bool SettingsReset::isDefault(Page page, const SettingsStore& store) {
    for (const Entry& entry : table(page)) {
        if (!store.holds(entry.key)) continue;
        const std::optional<SettingsValue> stored = store.value(entry.key);
        if (!stored || !isAtDefault(*stored, entry.value)) return false;
    }
    return true;
}

}  // namespace quorl
