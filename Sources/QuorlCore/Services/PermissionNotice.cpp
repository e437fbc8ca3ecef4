#include "QuorlCore/Services/PermissionNotice.hpp"

#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

std::string_view PermissionNotice::rawValue() const {
    return value == inputMonitoring ? "inputMonitoring" : "notifications";
}

std::optional<PermissionNotice> PermissionNotice::fromRawValue(std::string_view raw) {
    return caseWithRawValue<PermissionNotice>(allCases, raw);
}

std::vector<PermissionNotice> PermissionNotice::current(bool canCount, bool remindersOn,
                                                        std::optional<bool> notificationsAllowed) {
    std::vector<PermissionNotice> notices;
    if (!canCount) notices.emplace_back(inputMonitoring);
    if (remindersOn && notificationsAllowed == false) notices.emplace_back(notifications);
    return notices;
}

}  // namespace quorl
