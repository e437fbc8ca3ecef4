#include "QuorlCore/Services/SiteNotice.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <variant>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Services/DeepLink.hpp"

namespace quorl {
namespace {

struct MonthDay {
    std::int64_t month = 0;
    std::int64_t day = 0;
    auto operator<=>(const MonthDay&) const = default;
};

// "MM-DD": exactly five characters, two integers between "-", month 1-12, day 1-31.
std::optional<MonthDay> yearlyDay(std::string_view text) {
    if (text.size() != 5) return std::nullopt;
    const auto pieces = text::splitNonEmpty(text, '-');
    if (pieces.size() != 2) return std::nullopt;
    auto month = parseInteger(pieces[0]);
    auto day = parseInteger(pieces[1]);
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    return MonthDay{*month, *day};
}

// The month day in `year`, or the day before it when the year lacks it (once).
Day fitted(MonthDay monthDay, std::int64_t year) {
    std::int64_t day = monthDay.day;
    if (day > daysInMonth(year, monthDay.month)) --day;
    return Day{year, monthDay.month, day};
}

// An address from the feed that the host may open or load: it parses, its
// scheme is http or https (any case), and it has a host and no user
// information, which could make it read as another host.
std::optional<URL> webAddress(std::string_view text) {
    std::optional<URL> address = URL::address(text);
    if (!address) return std::nullopt;
    const std::string scheme = text::lowercased(address->scheme.value_or(""));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (!address->host || address->host->empty() || address->user) return std::nullopt;
    return address;
}

// True when decoded `text` holds a control character or a line separator,
// which a mail program could take for the end of a header line.
bool breaksAHeader(std::string_view text) {
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return control || text.find("\u0085") != std::string_view::npos ||
           text.find("\u2028") != std::string_view::npos || text.find("\u2029") != std::string_view::npos;
}

// A mail address to write to: "mailto:" (any case) without an authority, a
// path that holds an "@" with text on both sides, and no header field (the
// address or a query item but the body, whose lines may break) that breaks
// a header line once decoded.
std::optional<URL> mailAddress(std::string_view text) {
    std::optional<URL> address = URL::address(text);
    if (!address || text::lowercased(address->scheme.value_or("")) != "mailto" || address->host) {
        return std::nullopt;
    }
    const std::string& path = address->path;
    const std::size_t at = path.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == path.size() || breaksAHeader(path))
        return std::nullopt;
    for (const URL::QueryItem& item : address->queryItems.value_or(std::vector<URL::QueryItem>{})) {
        if (breaksAHeader(item.name)) return std::nullopt;
        if (item.value && text::lowercased(item.name) != "body" && breaksAHeader(*item.value))
            return std::nullopt;
    }
    return address;
}

// A link a notice may offer: a web address, a mail address, or a link to one
// of the application's own places.
std::optional<URL> linkAddress(std::string_view text) {
    if (auto address = webAddress(text)) return address;
    if (auto address = mailAddress(text)) return address;
    if (DeepLink::parse(text)) return URL::address(text);
    return std::nullopt;
}

MonthDay monthDayOf(const Day& day) {
    return MonthDay{day.month, day.day};
}

// A settings value as an integer: whole numbers as they are, doubles cut
// toward zero, booleans as 0 or 1, texts that are integers; 0 otherwise.
std::int64_t integerSetting(const SettingsStore& settings, std::string_view key) {
    auto value = settings.value(key);
    if (!value) return 0;
    if (auto* number = std::get_if<std::int64_t>(&*value)) return *number;
    if (auto* flag = std::get_if<bool>(&*value)) return *flag ? 1 : 0;
    if (auto* real = std::get_if<double>(&*value)) return truncateToInteger(*real);
    return parseInteger(std::get<std::string>(*value)).value_or(0);
}

std::optional<std::string> textSetting(const SettingsStore& settings, std::string_view key) {
    auto value = settings.value(key);
    if (!value) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*value)) return *text;
    return std::nullopt;
}

}  // namespace

SiteNotice SiteNotice::fromJSON(const json::Value& value, std::string_view path) {
    SiteNotice notice;
    notice.id = json::requiredString(value, "id", path);
    notice.title = json::requiredString(value, "title", path);
    notice.text = json::optionalString(value, "text", path);
    notice.link = json::optionalString(value, "link", path);
    notice.label = json::optionalString(value, "label", path);
    if (const json::Value* audience = json::member(value, "audience")) {
        const std::string at = json::joinedPath(path, "audience");
        json::asArray(*audience, at);
        std::vector<std::string> words;
        for (const json::Value& word : *audience) words.push_back(json::asString(word, at));
        notice.audience = std::move(words);
    }
    notice.from = json::optionalString(value, "from", path);
    notice.until = json::optionalString(value, "until", path);
    notice.snoozeDays = json::optionalInt(value, "snooze_days", path);
    notice.afterDays = json::optionalInt(value, "after_days", path);
    if (const json::Value* translations = json::member(value, "translations")) {
        const std::string at = json::joinedPath(path, "translations");
        json::asObject(*translations, at);
        std::map<std::string, Words> byLanguage;
        for (const auto& [language, entry] : translations->items()) {
            const std::string entryPath = json::joinedPath(at, language);
            json::asObject(entry, entryPath);
            byLanguage.emplace(language, Words{json::optionalString(entry, "title", entryPath),
                                               json::optionalString(entry, "text", entryPath),
                                               json::optionalString(entry, "label", entryPath)});
        }
        notice.translations = std::move(byLanguage);
    }
    notice.image = json::optionalString(value, "image", path);
    return notice;
}

std::optional<URL> SiteNotice::url() const {
    return link ? linkAddress(*link) : std::nullopt;
}

std::optional<URL> SiteNotice::imageURL() const {
    return image ? webAddress(*image) : std::nullopt;
}

bool SiteNotice::isYearly() const {
    if (!from && !until) return false;
    return (!from || yearlyDay(*from)) && (!until || yearlyDay(*until));
}

std::optional<SiteNotice::Window> SiteNotice::window(const Day& day) const {
    if (!isYearly()) {
        const std::optional<Day> start = from ? Day::parse(*from) : std::nullopt;
        const std::optional<Day> end = until ? Day::parse(*until) : std::nullopt;
        if ((start && day < *start) || (end && day > *end)) return std::nullopt;
        return Window{start, end};
    }
    const MonthDay start = from ? *yearlyDay(*from) : MonthDay{1, 1};
    const MonthDay end = until ? *yearlyDay(*until) : MonthDay{12, 31};
    const MonthDay today = monthDayOf(day);
    const std::int64_t year = day.year;
    if (start <= end) {
        const Day first = fitted(start, year);
        const Day last = fitted(end, year);
        if (today < monthDayOf(first) || today > monthDayOf(last)) return std::nullopt;
        return Window{first, last};
    }
    // The window spans New Year.
    const Day endThisYear = fitted(end, year);
    if (today > monthDayOf(endThisYear)) {
        const Day startThisYear = fitted(start, year);
        if (today < monthDayOf(startThisYear)) return std::nullopt;
        return Window{startThisYear, fitted(end, addSaturating(year, 1))};
    }
    return Window{fitted(start, subtractSaturating(year, 1)), endThisYear};
}

bool SiteNotice::applies(const Day& day, std::string_view audienceWord) const {
    if (!window(day)) return false;
    if (!audience || audience->empty()) return true;
    return std::any_of(audience->begin(), audience->end(),
                       [&](const std::string& word) { return word == "all" || word == audienceWord; });
}

SiteNotice::Shown SiteNotice::words(std::string_view language) const {
    if (translations) {
        if (auto found = translations->find(std::string(language)); found != translations->end()) {
            const Words& words = found->second;
            return Shown{words.title.value_or(title), words.text ? words.text : text,
                         words.label ? words.label : label};
        }
    }
    return Shown{title, text, label};
}

std::string SiteNotice::hiddenKey(const Day& day) const {
    if (isYearly()) {
        if (auto found = window(day); found && found->start)
            return id + "@" + std::to_string(found->start->year);
    }
    return id;
}

std::optional<Instant> SiteNotice::hiddenUntil(Instant moment, const Day& day,
                                               const Calendar& calendar) const {
    const std::int64_t days = snoozeDays.value_or(usualSnoozeDays);
    if (days < 1) return std::nullopt;
    const Day dismissed = Day::from(moment, calendar);
    std::optional<Instant> target;
    if (auto start = calendar.startOfDay(dismissed.year, dismissed.month, dismissed.day)) {
        target = calendar.addingDays(*start, days);
    }
    // Seconds in floating point, which saturates at the end of time instead of overflowing.
    if (!target) target = moment.adding(static_cast<double>(days) * 86400.0);

    std::optional<Day> end;
    if (auto found = window(day); found && found->end) {
        end = found->end;
    } else if (!isYearly() && until) {
        end = Day::parse(*until);
    }
    if (!end) return target;
    const auto endMoment = calendar.startOfDay(end->year, end->month, addSaturating(end->day, 1));
    if (!endMoment) return target;
    if (*endMoment < *target) return std::nullopt;
    return target;
}

bool SiteNotice::isHidden(std::string_view key, const HiddenTable& table, Instant now) {
    auto found = table.find(key);
    if (found == table.end()) return false;
    if (found->second == 0) return true;
    return now.secondsSince1970() < found->second;
}

const SiteNotice* SiteNotice::first(const std::vector<SiteNotice>& notices,
                                    const std::vector<std::string>& audience, const Day& today,
                                    std::int64_t daysUsed, const HiddenTable& hidden, Instant now) {
    for (const SiteNotice& notice : notices) {
        const bool forUser = std::any_of(audience.begin(), audience.end(), [&](const std::string& word) {
            return notice.applies(today, word);
        });
        if (!forUser) continue;
        if (daysUsed < notice.afterDays.value_or(usualAfterDays)) continue;
        if (isHidden(notice.hiddenKey(today), hidden, now)) continue;
        return &notice;
    }
    return nullptr;
}

std::int64_t SiteNotice::daysUsed(const Day& today, SettingsStore& settings) {
    const std::int64_t counted = integerSetting(settings, daysUsedKey);
    const std::string text = today.description();
    if (textSetting(settings, lastDayKey) == text) return counted;
    const std::int64_t next = addSaturating(counted, 1);
    settings.set(daysUsedKey, next);
    settings.set(lastDayKey, text);
    return next;
}

void SiteNotice::countAsLongUsed(const Day& day, SettingsStore& settings) {
    settings.set(daysUsedKey, std::int64_t{999});
    settings.set(lastDayKey, day.description());
}

const URL& SiteLinks::site() {
    static const URL address = URL::asGiven("https://" + std::string(makerHost) + "/dorvane/");
    return address;
}

const URL& SiteLinks::maker() {
    static const URL address = URL::asGiven("https://" + std::string(makerHost));
    return address;
}

const URL& SiteLinks::shared() {
    static const URL address = URL::asGiven(site().text() + "?utm_source=dorvane-app&utm_medium=share");
    return address;
}

URL SiteLinks::page(std::string_view name) const {
    if (auto found = named.find(std::string(name)); found != named.end()) {
        if (auto address = webAddress(found->second); address && address->scheme == "https") return *address;
    }
    return site().appendingFolder(name);
}

namespace Brand {

std::optional<std::filesystem::path> makerLogo(const ResourceBundle& bundle) {
    return bundle.url("maker", "svg", "Brand");
}

}  // namespace Brand

}  // namespace quorl
