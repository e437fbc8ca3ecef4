#include "QuorlCore/Platform/Locale.hpp"

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace quorl {
namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// The ICU objects of one locale, each made on first use. ICU takes some
// identifiers for bogus locales ("not a locale", overlong ones) and fails
// on them deep inside, up to a crash: such a locale is never handed to ICU.
// Its numbers and day periods come from the root locale, and it has no
// hour pattern.
struct LocaleData {
    explicit LocaleData(const std::string& identifier)
        : locale(identifier.c_str()),
          bogus(locale.isBogus()),
          dataLocale(bogus ? icu::Locale::getRoot() : locale),
          integers(icu::number::NumberFormatter::withLocale(dataLocale)),
          wholeNumbers(integers.precision(icu::number::Precision::integer())) {}

    icu::Locale locale;
    bool bogus = false;
    icu::Locale dataLocale;
    // The locale's full number rules: digits, signs, grouping sizes and the
    // minimum grouping digits (Spanish groups from five digits on).
    icu::number::LocalizedNumberFormatter integers;
    icu::number::LocalizedNumberFormatter wholeNumbers;
    bool hourPatternLoaded = false;
    std::optional<std::string> hourPattern;
    bool weekdayFormatLoaded = false;
    std::unique_ptr<icu::SimpleDateFormat> weekdayFormat;
    bool dayPeriodsLoaded = false;
    std::string am = "AM";
    std::string pm = "PM";

    static std::optional<std::string> format(const icu::number::FormattedNumber& number, UErrorCode& status) {
        icu::UnicodeString text = number.toString(status);
        if (U_FAILURE(status)) return std::nullopt;
        return utf8(text);
    }

    std::optional<std::string> integer(std::int64_t value) const {
        UErrorCode status = U_ZERO_ERROR;
        return format(integers.formatInt(value, status), status);
    }

    std::optional<std::string> wholeNumber(double value) const {
        UErrorCode status = U_ZERO_ERROR;
        return format(wholeNumbers.formatDouble(value, status), status);
    }

    void loadHourPattern() {
        if (hourPatternLoaded) return;
        hourPatternLoaded = true;
        if (bogus) return;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status) || !generator) return;
        icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
        if (U_FAILURE(status) || pattern.isEmpty()) return;
        hourPattern = utf8(pattern);
    }

    // The locale's best pattern for an abbreviated weekday alone (the
    // skeleton "EEE"), as a formatter.
    icu::SimpleDateFormat* abbreviatedWeekdayFormat() {
        if (weekdayFormatLoaded) return weekdayFormat.get();
        weekdayFormatLoaded = true;
        if (bogus) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(dataLocale, status));
        if (U_FAILURE(status) || !generator) return nullptr;
        icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("EEE"), status);
        if (U_FAILURE(status) || pattern.isEmpty()) return nullptr;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, dataLocale, status);
        if (U_FAILURE(status)) return nullptr;
        weekdayFormat = std::move(format);
        return weekdayFormat.get();
    }

    void loadDayPeriods() {
        if (dayPeriodsLoaded) return;
        dayPeriodsLoaded = true;
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(dataLocale, "gregorian", status);
        if (U_FAILURE(status)) return;
        std::int32_t count = 0;
        const icu::UnicodeString* words = symbols.getAmPmStrings(count);
        if (words == nullptr || count < 2) return;
        am = utf8(words[0]);
        pm = utf8(words[1]);
    }
};

// One cache for the process: locale identifiers come from a small set
// (word-table codes and the user's locale), so it stays small; it is
// emptied when it grows past a bound all the same.
class LocaleCache {
public:
    static LocaleCache& shared() {
        static LocaleCache cache;
        return cache;
    }

    template <class Body>
    auto with(const std::string& identifier, Body&& body) {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(identifier);
        if (found == entries_.end()) {
            if (entries_.size() >= maximumEntries) entries_.clear();
            found = entries_.emplace(identifier, std::make_unique<LocaleData>(identifier)).first;
        }
        return body(*found->second);
    }

private:
    static constexpr std::size_t maximumEntries = 64;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<LocaleData>, std::less<>> entries_;
};

// The identifier ICU reads: NUL cuts a C string short, so an identifier
// holding one is taken as unknown.
std::string icuIdentifier(const std::string& identifier) {
    if (identifier.find('\0') != std::string::npos) return "und";
    return identifier;
}

std::string posixLocaleName(std::string value) {
    auto cut = value.find_first_of(".@");
    if (cut != std::string::npos) value.erase(cut);
    if (value.empty() || value == "C" || value == "POSIX") return "en_US_POSIX";
    return value;
}

std::string languageTag(std::string identifier) {
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    return identifier;
}

}  // namespace

Locale Locale::current(const Environment& environment) {
    for (std::string_view name : {"LC_ALL", "LANG"}) {
        auto value = environment.variable(name);
        if (value && !value->empty()) return Locale{posixLocaleName(*value)};
    }
    return Locale{"en_US_POSIX"};
}

std::vector<std::string> Locale::preferredLanguages(const Environment& environment) {
    std::vector<std::string> tags;
    auto add = [&tags](std::string tag) {
        if (tag.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
        tags.push_back(std::move(tag));
    };
    if (auto list = environment.variable("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            auto colon = rest.find(':');
            std::string piece(rest.substr(0, colon));
            auto cut = piece.find_first_of(".@");
            if (cut != std::string::npos) piece.erase(cut);
            if (piece != "C" && piece != "POSIX") add(languageTag(piece));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    add(languageTag(current(environment).identifier));
    return tags;
}

std::string Locale::integer(std::int64_t value) const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [value](LocaleData& data) {
        return data.integer(value).value_or(std::to_string(value));
    });
}

std::string Locale::wholeNumber(double value) const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [value](LocaleData& data) {
        return data.wholeNumber(value).value_or(std::to_string(roundToInteger(value)));
    });
}

std::optional<std::string> Locale::hourPattern() const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [](LocaleData& data) {
        data.loadHourPattern();
        return data.hourPattern;
    });
}

std::string Locale::abbreviatedWeekday(Instant instant, std::string_view timeZoneName) const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [&](LocaleData& data) -> std::string {
        icu::SimpleDateFormat* format = data.abbreviatedWeekdayFormat();
        if (format == nullptr) return {};
        const std::string zoneName(timeZoneName);
        std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icuIdentifier(zoneName))));
        format->setTimeZone(*zone);
        // ICU counts milliseconds; the weekday needs no more precision.
        const auto milliseconds = static_cast<UDate>(instant.nanosecondsSince1970 / 1'000'000);
        icu::UnicodeString text;
        format->format(milliseconds, text);
        return utf8(text);
    });
}

std::string Locale::weekdayName(std::int64_t weekday) const {
    if (weekday < 1 || weekday > 7) return {};
    return LocaleCache::shared().with(icuIdentifier(identifier), [&](LocaleData& data) -> std::string {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(data.dataLocale, "gregorian", status);
        if (U_FAILURE(status)) return {};
        std::int32_t count = 0;
        const icu::UnicodeString* names =
            symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        // ICU's list starts with an empty entry, then Sunday.
        if (names == nullptr || weekday >= count) return {};
        return utf8(names[weekday]);
    });
}

std::string Locale::amSymbol() const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [](LocaleData& data) {
        data.loadDayPeriods();
        return data.am;
    });
}

std::string Locale::pmSymbol() const {
    return LocaleCache::shared().with(icuIdentifier(identifier), [](LocaleData& data) {
        data.loadDayPeriods();
        return data.pm;
    });
}

std::optional<std::string> Locale::languageName(std::string_view code) const {
    // A language code is ASCII; ICU would read other bytes as Latin-1 letters
    // and name them ("\xFF\xFE" as "ÿþ").
    if (code.empty() || code.find('\0') != std::string_view::npos || !text::isAscii(code))
        return std::nullopt;
    const icu::Locale subject(std::string(code).c_str());
    const std::string language = subject.getLanguage();
    if (subject.isBogus() || language.empty()) return std::nullopt;
    return LocaleCache::shared().with(icuIdentifier(identifier),
                                      [&](LocaleData& data) -> std::optional<std::string> {
                                          icu::UnicodeString name;
                                          // Without a name of its own ICU answers with the code itself.
                                          icu::Locale(language.c_str()).getDisplayLanguage(data.locale, name);
                                          std::string text = utf8(name);
                                          if (text.empty() || text == language) return std::nullopt;
                                          return text;
                                      });
}

}  // namespace quorl
