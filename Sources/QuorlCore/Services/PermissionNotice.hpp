#pragma once
// The permission notices the application must show, in their order, and the
// word keys of the consent screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorl {

struct PermissionNotice {
    enum Value : std::uint8_t {
        inputMonitoring,  ///< the application cannot count input
        notifications,    ///< practice reminders are on but notifications are not allowed
    };
    Value value = inputMonitoring;

    constexpr PermissionNotice() = default;
    constexpr PermissionNotice(Value v) : value(v) {}  // NOLINT: a case converts to its notice
    constexpr bool operator==(const PermissionNotice&) const = default;

    static constexpr std::array<Value, 2> allCases{inputMonitoring, notifications};

    /// "inputMonitoring" or "notifications".
    std::string_view rawValue() const;
    /// Exactly one of the two words; none for any other text.
    static std::optional<PermissionNotice> fromRawValue(std::string_view raw);

    /// The notices to show, in order: `inputMonitoring` when input cannot be
    /// counted; then `notifications` when reminders are on and notifications
    /// are known not to be allowed (an unknown permission gives no notice).
    static std::vector<PermissionNotice> current(bool canCount, bool remindersOn,
                                                 std::optional<bool> notificationsAllowed);
};

/// The word keys of the consent screen, looked up in `Words`.
struct Consent {
    /// The four points on what is counted.
    static constexpr std::array<std::string_view, 4> counted{"consent.counted.1", "consent.counted.2",
                                                             "consent.counted.3", "consent.counted.4"};
    /// The three points on what is never counted.
    static constexpr std::array<std::string_view, 3> neverCounted{"consent.never.1", "consent.never.2",
                                                                  "consent.never.3"};
    /// Where the data lives.
    static constexpr std::string_view whereItLives = "consent.where";
    /// The text on crash reports.
    static constexpr std::string_view crashReports = "consent.crash";
    /// The text on the permission the application needs.
    static constexpr std::string_view permission = "consent.permission";
};

}  // namespace quorl
