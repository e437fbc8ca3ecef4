// Reads arbitrary bytes as the update feed, and its notices on a few days.
// The feed gives an entry, a `json::DecodingError` or `UpdateInfo::NotListed`,
// nothing else; the notices' rules never fail.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuorlCore/Services/UpdateInfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorl::UpdateInfo info;
    try {
        info = quorl::UpdateInfo::fromSite(bytes);
    } catch (const quorl::json::DecodingError&) {
        return 0;
    } catch (const quorl::UpdateInfo::NotListed&) {
        return 0;
    }
    (void)quorl::UpdatePlan::offer(info, 1, {14, 0, 0});
    (void)info.notesURL();
    const quorl::SiteLinks links{info.links.value_or(std::map<std::string, std::string>{})};
    (void)links.terms();
    if (!info.notices) return 0;
    static const quorl::Calendar calendar = quorl::Calendar::utc();
    const quorl::Instant now = quorl::Instant::fromSecondsSince1970(1'790'000'000);
    for (const quorl::Day day :
         {quorl::Day{2026, 12, 31}, quorl::Day{2027, 2, 28}, quorl::Day{2028, 2, 29}}) {
        for (const auto& notice : *info.notices) {
            (void)notice.window(day);
            (void)notice.hiddenKey(day);
            (void)notice.hiddenUntil(now, day, calendar);
            (void)notice.words("de");
            (void)notice.url();
        }
        (void)quorl::SiteNotice::first(*info.notices, {"all", "beta"}, day, 5, {}, now);
    }
    return 0;
}
