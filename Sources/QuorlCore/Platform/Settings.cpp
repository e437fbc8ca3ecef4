#include "QuorlCore/Platform/Settings.hpp"

#include <charconv>
#include <system_error>

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

/// True when `word` is `expected` (ASCII letters in lower case) in any case.
bool sameWord(std::string_view word, std::string_view expected) {
    if (word.size() != expected.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != expected[i]) return false;
    }
    return true;
}

bool textIsTrue(std::string_view text) {
    const std::string_view word = text::trimmed(text);
    if (sameWord(word, "yes") || sameWord(word, "true")) return true;
    // A decimal number, signed or not ("nan" and "inf" are words, not numbers).
    std::string_view digits = word;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() && number != 0;
}

}  // namespace

bool booleanOf(const SettingsValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) return *number != 0;
    if (const double* real = std::get_if<double>(&value)) return *real != 0;
    return textIsTrue(std::get<std::string>(value));
}

}  // namespace quorl
