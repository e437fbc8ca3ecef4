#include "QuorlCore/Folder/Summary.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

void Summary::add(const Day& day, const DayFile& file) {
    const Tally& tally = file.tally;
    const auto hours = tally.byHour();
    std::int64_t dayTotal = 0;
    for (std::size_t h = 0; h < Tally::hours; ++h) {
        dayTotal = addSaturating(dayTotal, hours[h]);
        byHour[h] = addSaturating(byHour[h], hours[h]);
        mouse[h] = mouse[h] + tally.mouse()[h];
        for (const auto [keyCode, count] : tally.keys(static_cast<std::int64_t>(h))) {
            auto& cell = byKey[keyCode];
            cell = addSaturating(cell, count);
        }
    }
    for (const auto& entry : tally.chords()) {
        auto& cell = byChord[entry.chord];
        cell = addSaturating(cell, entry.count);
    }
    keystrokes = addSaturating(keystrokes, dayTotal);
    activeHours = addSaturating(activeHours, tally.activeHours());
    peakPerMinute = std::max(peakPerMinute, file.peakPerMinute);
    byDay.push_back(DayRow{day, dayTotal});
}

std::int64_t Summary::averagePerActiveHour() const {
    return activeHours == 0 ? 0 : keystrokes / activeHours;
}

std::int64_t Summary::clicks() const {
    return mouseTotal().allClicks();
}

double Summary::movedMetres() const {
    return static_cast<double>(mouseTotal().moved) * Tally::metresPerPoint;
}

std::optional<std::int64_t> Summary::keyboardShare() const {
    // The sum in floating point: held at the int64 limit it would skew the share.
    const double total = static_cast<double>(keystrokes) + static_cast<double>(clicks());
    if (total == 0) return std::nullopt;
    return roundToInteger(static_cast<double>(keystrokes) / total * 100.0);
}

Tally::MouseHour Summary::mouseTotal() const {
    Tally::MouseHour total;
    for (const auto& hour : mouse) total = total + hour;
    return total;
}

std::array<std::int64_t, Tally::hours> Summary::clicksByHour() const {
    std::array<std::int64_t, Tally::hours> result{};
    for (std::size_t h = 0; h < Tally::hours; ++h) result[h] = mouse[h].allClicks();
    return result;
}

namespace {

namespace fs = std::filesystem;

// The day files of one part: per stem, which extensions of the read order
// are there as files and which only as placeholders. Found from one listing
// of the part's days/ folder, or by looking up each copy's and each
// placeholder's name when the period is short against the folder.
class PartDays {
public:
    PartDays(const Store& part, Store::DayLookup lookup)
        : files_(part.services().files),
          folder_(part.base() / "days"),
          order_(part.format().readOrder()),
          lookup_(lookup) {
        if (lookup == Store::DayLookup::names) return;
        std::vector<std::string> entries;
        try {
            entries = files_->entries(folder_);
        } catch (const fs::filesystem_error&) {
            return;
        }
        for (const std::string& entry : entries) {
            auto target = cloud::placeholderTarget(entry);
            const std::string_view name = target ? std::string_view(*target) : std::string_view(entry);
            const std::size_t dot = name.rfind('.');
            if (dot == std::string_view::npos) continue;
            const std::string_view extension = name.substr(dot + 1);
            for (std::size_t i = 0; i < order_.size(); ++i) {
                if (extension != order_[i]) continue;
                stems_[std::string(name.substr(0, dot))] |=
                    static_cast<std::uint8_t>(1u << (target ? i + 3 : i));
            }
        }
    }

    // Calls `read(path)` for the copies of `stem` in read order until one
    // returns true; a copy that is only a placeholder gets a download request.
    template <class Read>
    void read(std::string_view stem, const Store::Services& services, Read&& read) const {
        std::uint8_t flags = 0;
        if (lookup_ == Store::DayLookup::listing) {
            auto found = stems_.find(stem);
            if (found == stems_.end()) return;
            flags = found->second;
        }
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const fs::path copy = folder_ / FileFormat::fileName(stem, order_[i]);
            bool file = (flags & (1u << i)) != 0;
            bool placeholder = (flags & (1u << (i + 3))) != 0;
            if (lookup_ == Store::DayLookup::names) {
                file = files_->exists(copy);
                placeholder = !file && files_->exists(cloud::placeholderPath(copy));
            }
            if (!file && !placeholder) continue;
            if (!file) {
                Store::fetchIfInCloud(copy, services);
                continue;
            }
            if (read(copy)) return;
        }
    }

private:
    const FileSystem* files_;
    fs::path folder_;
    std::array<std::string_view, 3> order_;
    Store::DayLookup lookup_;
    std::map<std::string, std::uint8_t, std::less<>> stems_;
};

// The period's sums, added to straight from the rows of day files, with dense
// cells for the key codes below 128.
struct PeriodSums {
    static constexpr std::size_t denseChords = Modifiers::count * std::size_t{Tally::denseKeyCodes};

    explicit PeriodSums(std::array<Tally::MouseHour, Tally::hours>& mouse) : mouseHours(mouse) {}

    std::array<std::int64_t, Tally::denseKeyCodes> keys{};
    Tally::KeyCounts wideKeys;
    std::vector<std::int64_t> chords = std::vector<std::int64_t>(denseChords, 0);
    Tally::ChordCounts wideChords;
    std::array<Tally::MouseHour, Tally::hours>& mouseHours;
    // The day being read: keystrokes per hour over all parts, and the peak of
    // the copy being read.
    std::array<std::int64_t, Tally::hours> dayHours{};
    std::int64_t copyPeak = 0;

    void key(std::uint16_t keyCode, std::int64_t hour, std::int64_t count) {
        auto& hourCell = dayHours[static_cast<std::size_t>(hour)];
        hourCell = addSaturating(hourCell, count);
        auto& cell = keyCode < Tally::denseKeyCodes ? keys[keyCode] : wideKeys[keyCode];
        cell = addSaturating(cell, count);
    }
    void chord(Tally::Chord chord, std::int64_t, std::int64_t count) {
        const bool dense =
            chord.modifiers.rawValue < Modifiers::count && chord.keyCode < Tally::denseKeyCodes;
        auto& cell =
            dense ? chords[std::size_t{chord.modifiers.rawValue} * Tally::denseKeyCodes + chord.keyCode]
                  : wideChords[chord];
        cell = addSaturating(cell, count);
    }
    void unkeyed(std::int64_t count, std::int64_t hour) {
        auto& cell = dayHours[static_cast<std::size_t>(hour)];
        cell = addSaturating(cell, count);
    }
    void mouse(const Tally::MouseHour& mouse, std::int64_t hour) {
        auto& cell = mouseHours[static_cast<std::size_t>(hour)];
        cell = cell + mouse;
    }
    void peak(std::int64_t value) { copyPeak = value; }
    void paused(std::int64_t) {}
    void meta(std::string_view, std::string_view) {}

    void fill(Summary& summary) const {
        for (std::size_t code = 0; code < keys.size(); ++code) {
            if (keys[code] != 0)
                summary.byKey.emplace_hint(summary.byKey.end(), static_cast<std::uint16_t>(code), keys[code]);
        }
        for (const auto& [code, count] : wideKeys)
            summary.byKey.emplace_hint(summary.byKey.end(), code, count);
        for (std::size_t index = 0; index < chords.size(); ++index) {
            if (chords[index] == 0) continue;
            const Tally::Chord chord{Modifiers{static_cast<std::uint8_t>(index / Tally::denseKeyCodes)},
                                     static_cast<std::uint16_t>(index % Tally::denseKeyCodes)};
            summary.byChord.emplace(chord, chords[index]);
        }
        for (const auto& [chord, count] : wideChords) summary.byChord.emplace(chord, count);
    }
};

}  // namespace

Summary Store::summary(std::int64_t days, const Day& endingOn) const {
    // Up to a month, the names of the period's copies are looked up: at most
    // six a day (three extensions, each a copy or its placeholder), fewer
    // where a copy is found, which costs a young folder a fraction of a
    // millisecond more than its short listing and saves an old one the
    // listing of years of day files. Longer periods list each part once.
    constexpr std::int64_t longestLookedUp = 31;
    const auto lookup = days <= longestLookedUp ? DayLookup::names : DayLookup::listing;
    return summary(days, endingOn, lookup);
}

Summary Store::summary(std::int64_t days, const Day& endingOn, DayLookup lookup) const {
    Summary result;
    if (days <= 0) return result;
    const std::vector<Store> folded = parts();
    std::vector<PartDays> partDays;
    partDays.reserve(folded.size());
    for (const Store& part : folded) partDays.emplace_back(part, lookup);

    PeriodSums sums(result.mouse);
    result.byDay.reserve(static_cast<std::size_t>(std::min<std::int64_t>(days, 100000)));
    const Calendar counting = calendar();
    std::string bytes;  // one buffer for every copy read
    // A file reached twice (a Mac's folder linked beside it, a day file
    // linked under a second date) is counted once, on its first day and part.
    ReadFiles counted(files());
    for (std::int64_t offset = days - 1; offset >= 0; --offset) {
        const Day day = endingOn.adding(-offset, counting);
        const std::string stem = day.description();
        sums.dayHours.fill(0);
        std::int64_t dayPeak = 0;
        for (const PartDays& part : partDays) {
            part.read(stem, services_, [&](const fs::path& copy) {
                // The identity comes with the read, from the file opened: a
                // file met again is read and then left, which is rare. One
                // that fails to read is left as well when it is a file
                // counted already, and else makes way for the next copy.
                std::optional<FileSystem::Identity> identity;
                try {
                    // Undecoded: the reader reads bytes that are not UTF-8 as their decoding.
                    identity = files().readBytesIdentified(copy, bytes, FileCopies::dataFileLimit);
                } catch (const fs::filesystem_error&) {
                    identity = files().identity(copy);
                    return identity && counted.contains(*identity);
                }
                if (identity && counted.contains(*identity)) return true;
                if (identity) counted.add(*identity, copy);
                sums.copyPeak = 0;
                DayFile::read(bytes, sums);
                dayPeak = std::max(dayPeak, sums.copyPeak);
                return true;
            });
        }
        std::int64_t dayTotal = 0;
        for (std::size_t h = 0; h < Tally::hours; ++h) {
            const std::int64_t hour = sums.dayHours[h];
            dayTotal = addSaturating(dayTotal, hour);
            result.byHour[h] = addSaturating(result.byHour[h], hour);
            if (hour >= 1) ++result.activeHours;
        }
        result.keystrokes = addSaturating(result.keystrokes, dayTotal);
        result.peakPerMinute = std::max(result.peakPerMinute, dayPeak);
        result.byDay.push_back(Summary::DayRow{day, dayTotal});
    }
    sums.fill(result);
    return result;
}

}  // namespace quorl
