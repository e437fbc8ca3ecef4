#include "QuorlCore/Platform/PosixTimeZone.hpp"

#include <algorithm>
#include <limits>

#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {
namespace {

constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t secondsPerHour = 3'600;

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Reads a TZ string from the front.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }
    bool peek(char c) const { return !rest_.empty() && rest_.front() == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        rest_.remove_prefix(1);
        return true;
    }

    // A zone abbreviation: three or more letters, or "<...>" holding three or
    // more letters, digits, "+" and "-".
    bool name() {
        std::size_t length = 0;
        if (take('<')) {
            while (length < rest_.size() &&
                   (isAlphanumeric(rest_[length]) || rest_[length] == '+' || rest_[length] == '-')) {
                ++length;
            }
            if (length < 3 || length >= rest_.size() || rest_[length] != '>') return false;
            rest_.remove_prefix(length + 1);
            return true;
        }
        while (length < rest_.size() && isLetter(rest_[length])) ++length;
        if (length < 3) return false;
        rest_.remove_prefix(length);
        return true;
    }

    // [+-]h[h[h]][:mm[:ss]] as seconds, the hours at most `maximumHours`.
    std::optional<std::int64_t> time(std::int64_t maximumHours) {
        const bool negative = take('-');
        if (!negative) take('+');
        auto hours = number(3);
        if (!hours || *hours > maximumHours) return std::nullopt;
        std::int64_t seconds = *hours * secondsPerHour;
        if (take(':')) {
            auto minutes = number(2);
            if (!minutes || *minutes > 59) return std::nullopt;
            seconds += *minutes * 60;
            if (take(':')) {
                auto rest = number(2);
                if (!rest || *rest > 59) return std::nullopt;
                seconds += *rest;
            }
        }
        return negative ? -seconds : seconds;
    }

    // One to `maximumDigits` ASCII digits.
    std::optional<std::int64_t> number(std::size_t maximumDigits) {
        std::size_t length = 0;
        std::int64_t value = 0;
        while (length < rest_.size() && length < maximumDigits && rest_[length] >= '0' &&
               rest_[length] <= '9') {
            value = value * 10 + (rest_[length] - '0');
            ++length;
        }
        if (length == 0) return std::nullopt;
        rest_.remove_prefix(length);
        return value;
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isAlphanumeric(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

    std::string_view rest_;
};

// Big-endian unsigned 32-bit and signed 64-bit numbers of a zone file.
std::uint64_t unsigned32(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::int64_t signed64(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<PosixTimeZone> PosixTimeZone::parse(std::string_view text) {
    Reader reader(text);
    PosixTimeZone zone;
    // POSIX counts offsets west of Greenwich as positive.
    if (!reader.name()) return std::nullopt;
    auto standard = reader.time(24);
    if (!standard) return std::nullopt;
    zone.standardOffset_ = -*standard;
    if (reader.atEnd()) return zone;
    if (!reader.name()) return std::nullopt;
    zone.daylightOffset_ = zone.standardOffset_ + secondsPerHour;
    if (!reader.peek(',')) {
        auto daylight = reader.time(24);
        if (!daylight) return std::nullopt;
        zone.daylightOffset_ = -*daylight;
    }
    for (Change* change : {&zone.start_, &zone.end_}) {
        if (!reader.take(',')) return std::nullopt;
        if (reader.take('M')) {
            // "Mm.w.d": month 1-12, week 1-5 (5: the last), weekday 0-6 (0: Sunday).
            std::int64_t fields[3] = {};
            for (std::size_t i = 0; i < 3; ++i) {
                if (i > 0 && !reader.take('.')) return std::nullopt;
                const auto field = reader.number(i == 0 ? 2 : 1);
                if (!field) return std::nullopt;
                fields[i] = *field;
            }
            if (fields[0] < 1 || fields[0] > 12 || fields[1] < 1 || fields[1] > 5 || fields[2] > 6)
                return std::nullopt;
            *change = Change{Change::Form::monthWeekDay, 0, fields[0], fields[1], fields[2]};
        } else {
            const bool julian = reader.take('J');
            auto day = reader.number(3);
            if (!day || *day > 365 || (julian && *day < 1)) return std::nullopt;
            change->form = julian ? Change::Form::julianWithoutLeapDay : Change::Form::zeroBasedDay;
            change->day = *day;
        }
        if (reader.take('/')) {
            auto time = reader.time(167);
            if (!time) return std::nullopt;
            change->time = *time;
        }
    }
    if (!reader.atEnd()) return std::nullopt;
    return zone;
}

std::int64_t PosixTimeZone::Change::instant(std::int64_t year, std::int64_t offset) const {
    std::int64_t date = 0;
    switch (form) {
        case Form::julianWithoutLeapDay:
            date = daysSince1970(year, 1, this->day) + (isLeapYear(year) && this->day >= 60 ? 1 : 0);
            break;
        case Form::zeroBasedDay:
            date = daysSince1970(year, 1, 1 + this->day);
            break;
        case Form::monthWeekDay: {
            const std::int64_t first = daysSince1970(year, month, 1);
            const std::int64_t length = daysSince1970(year, month + 1, 1) - first;
            const std::int64_t firstWeekday = civilDate(first).weekday - 1;  // 0 = Sunday
            date = first + (weekday - firstWeekday + 7) % 7 + (week - 1) * 7;
            while (date >= first + length) date -= 7;
            break;
        }
    }
    return date * secondsPerDay + time - offset;
}

template <class Visit>
void PosixTimeZone::eachChangeAround(std::int64_t secondsSince1970, Visit&& visit) const {
    // Far beyond any instant, yet small enough for the arithmetic below.
    constexpr std::int64_t limit = std::int64_t{1} << 43;
    const std::int64_t local = std::clamp(secondsSince1970, -limit, limit) + standardOffset_;
    const std::int64_t year = civilDate(floorDivide(local, secondsPerDay)).year;
    // In the order the changes follow each other in a year that starts in
    // standard time; a zone south of the equator ends first, and its order
    // then does not matter, as the two are months apart.
    for (std::int64_t y = year - 1; y <= year + 1; ++y) {
        visit(start_.instant(y, standardOffset_), *daylightOffset_);
        visit(end_.instant(y, *daylightOffset_), standardOffset_);
    }
}

std::int64_t PosixTimeZone::offsetAt(std::int64_t secondsSince1970) const {
    if (!daylightOffset_) return standardOffset_;
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    std::int64_t offset = standardOffset_;
    eachChangeAround(secondsSince1970, [&](std::int64_t at, std::int64_t after) {
        if (at <= secondsSince1970 && at >= latest) {
            latest = at;
            offset = after;
        }
    });
    return offset;
}

std::optional<std::int64_t> PosixTimeZone::changeAtOrBefore(std::int64_t secondsSince1970) const {
    if (!daylightOffset_) return std::nullopt;
    std::optional<std::int64_t> latest;
    eachChangeAround(secondsSince1970, [&](std::int64_t at, std::int64_t) {
        if (at <= secondsSince1970 && (!latest || at > *latest)) latest = at;
    });
    return latest;
}

std::optional<PosixTimeZone::ZoneFileTail> PosixTimeZone::fromZoneFile(std::string_view bytes) {
    constexpr std::size_t headerSize = 44;
    // The size of the data after a header, with times of `timeSize` bytes.
    auto dataSize = [&bytes](std::size_t header, std::uint64_t timeSize) -> std::optional<std::uint64_t> {
        if (bytes.size() < header + headerSize || bytes.substr(header, 4) != "TZif") return std::nullopt;
        const std::uint64_t isUT = unsigned32(bytes, header + 20),
                            isStandard = unsigned32(bytes, header + 24),
                            leaps = unsigned32(bytes, header + 28), times = unsigned32(bytes, header + 32),
                            types = unsigned32(bytes, header + 36),
                            characters = unsigned32(bytes, header + 40);
        return times * (timeSize + 1) + types * 6 + characters + leaps * (timeSize + 4) + isStandard + isUT;
    };
    auto first = dataSize(0, 4);
    if (!first || bytes[4] < '2') return std::nullopt;
    const std::uint64_t second = headerSize + *first;
    if (second > bytes.size()) return std::nullopt;
    auto data = dataSize(second, 8);
    if (!data || *data > bytes.size() - second - headerSize) return std::nullopt;
    const std::size_t footer = second + headerSize + *data;

    std::string_view text = bytes.substr(footer);
    if (text.size() < 2 || text.front() != '\n') return std::nullopt;
    text.remove_prefix(1);
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;
    auto rule = parse(text.substr(0, newline));
    if (!rule) return std::nullopt;

    ZoneFileTail tail{std::nullopt, *rule};
    if (const std::uint64_t times = unsigned32(bytes, second + 32); times > 0) {
        tail.lastTransition = signed64(bytes, second + headerSize + (times - 1) * 8);
    }
    return tail;
}

}  // namespace quorl
