#include "QuorlCore/Counting/Words.hpp"

#include <algorithm>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Locale.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

// One pass from left to right: a "{name}" whose name has a value is replaced
// by it, and copying goes on after the value, so a value is never searched.
std::string fillPlaceholders(std::string_view text, const Words::Table& values) {
    if (values.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t open = text.find('{', index);
        if (open == std::string_view::npos) break;
        result.append(text, index, open - index);
        std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            index = open;
            break;
        }
        auto found = values.find(text.substr(open + 1, close - open - 1));
        if (found != values.end()) {
            result += found->second;
            index = close + 1;
        } else {
            result += '{';
            index = open + 1;
        }
    }
    result.append(text, index, std::string_view::npos);
    return result;
}

std::string_view lookup(const Words& words, std::string_view key) {
    if (auto found = words.own.find(key); found != words.own.end()) return found->second;
    if (auto found = words.fallback.find(key); found != words.fallback.end()) return found->second;
    return key;
}

}  // namespace

std::optional<Words::Table> Words::readTable(std::string_view code, const ResourceBundle& bundle) {
    if (!isSafePathComponent(code)) return std::nullopt;
    auto bytes = bundle.read(code, "json", "Words", maximumTableBytes);
    if (!bytes) return std::nullopt;
    auto document = json::tryParse(*bytes);
    if (!document || !document->is_object()) return std::nullopt;
    Table table;
    for (const auto& [name, value] : document->items()) {
        if (!value.is_string() || (!name.empty() && name.front() == '_')) continue;
        table.insert_or_assign(name, value.get<std::string>());
    }
    return table;
}

Words Words::load(std::string_view code, const ResourceBundle& bundle) {
    Table english = readTable(sourceLocale, bundle).value_or(Table{});
    if (code != sourceLocale) {
        if (auto table = readTable(code, bundle)) {
            return Words{std::string(code), std::move(*table), std::move(english)};
        }
    }
    return Words{std::string(sourceLocale), std::move(english), {}};
}

std::vector<std::string> Words::available(const ResourceBundle& bundle) {
    std::vector<std::string> codes;
    for (std::string_view code : supportedLocales) {
        if (readTable(code, bundle)) codes.emplace_back(code);
    }
    return codes;
}

std::string Words::resolve(std::string_view choice, const std::vector<std::string>& preferred,
                           const ResourceBundle& bundle) {
    const std::vector<std::string> codes = available(bundle);
    auto isAvailable = [&codes](std::string_view code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (choice != "system" && isAvailable(choice)) return std::string(choice);
    for (const std::string& tag : preferred) {
        const std::string language =
            text::lowercased(std::string_view(tag).substr(0, tag.find_first_of("-_")));
        if (isAvailable(language)) return language;
    }
    return std::string(sourceLocale);
}

std::string Words::operator[](std::string_view key) const {
    return std::string(lookup(*this, key));
}

std::string Words::operator()(std::string_view key, const Table& values) const {
    return fillPlaceholders(lookup(*this, key), values);
}

std::string Words::plural(std::string_view key, std::int64_t n, const Table& values) const {
    Table filled = values;
    filled.try_emplace("n", Locale{locale}.integer(n));
    std::string formKey = std::string(key) + "." + pluralForm(n, locale);
    if (!has(formKey)) formKey = std::string(key) + ".other";
    return fillPlaceholders(lookup(*this, formKey), filled);
}

std::string Words::pluralForm(std::int64_t n, std::string_view locale) {
    if (locale == "uk" || locale == "ru") {
        // The magnitude as unsigned, so that the smallest int64 has one too.
        const std::uint64_t magnitude =
            n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        const std::uint64_t lastDigit = magnitude % 10;
        const std::uint64_t lastTwo = magnitude % 100;
        if (lastDigit == 1 && lastTwo != 11) return "one";
        if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) return "few";
        return "many";
    }
    return n == 1 ? "one" : "other";
}

bool Words::has(std::string_view key) const {
    return own.contains(key) || fallback.contains(key);
}

std::vector<std::string> Words::ownKeys() const {
    std::vector<std::string> keys;
    keys.reserve(own.size());
    for (const auto& entry : own) keys.push_back(entry.first);
    return keys;
}

}  // namespace quorl
