#include "QuorlCore/Counting/TapStats.hpp"

#include <algorithm>
#include <utility>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

namespace {

void bump(std::map<std::string, std::int64_t, std::less<>>& counts, std::string_view text) {
    auto found = counts.find(text);
    if (found == counts.end()) {
        counts.emplace(std::string(text), 1);
    } else {
        found->second = addSaturating(found->second, 1);
    }
}

void appendCounts(std::vector<std::string>& lines,
                  const std::map<std::string, std::int64_t, std::less<>>& counts) {
    std::vector<std::pair<std::string_view, std::int64_t>> entries(counts.begin(), counts.end());
    // The map is already in ascending order of text, so a stable sort by count keeps it for ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [text, count] : entries) {
        lines.push_back("  " + std::to_string(count) + "  " + std::string(text));
    }
}

}  // namespace

void TapStats::note(std::optional<std::uint16_t> key, std::string_view verdict, std::string_view origin,
                    double at) {
    if (key) {
        keys = addSaturating(keys, 1);
        if (verdict == "counted") {
            if (last && last->keyCode == *key) {
                const double since = at - last->time;
                if (since >= 0 && since < twinWindow) twins = addSaturating(twins, 1);
            }
            last = Press{*key, at};
        }
    } else {
        clicks = addSaturating(clicks, 1);
    }
    bump(verdicts, verdict);
    bump(origins, origin);
}

std::int64_t TapStats::perMinute(Instant now) const {
    auto found = verdicts.find("counted");
    const std::int64_t counted = found == verdicts.end() ? 0 : found->second;
    const double minutes = std::max(now.secondsSince(started) / 60.0, 1.0 / 60.0);
    return roundToInteger(static_cast<double>(counted) / minutes);
}

std::vector<std::string> TapStats::report(Instant now) const {
    std::vector<std::string> lines;
    const std::int64_t minutes = truncateToInteger(now.secondsSince(started) / 60.0);
    lines.push_back("since " + std::to_string(minutes) + " min: " + std::to_string(keys) + " key events, " +
                    std::to_string(clicks) + " clicks, " + std::to_string(perMinute(now)) +
                    " counted per minute");
    lines.push_back("twins (one key twice within 15 ms): " + std::to_string(twins));
    lines.push_back("what became of them:");
    appendCounts(lines, verdicts);
    lines.push_back("where they came from:");
    appendCounts(lines, origins);
    return lines;
}

}  // namespace quorl
