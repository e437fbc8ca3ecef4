#include "QuorlCore/Services/PermissionNotice.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlCore/Counting/Words.hpp"

namespace quorl {
namespace {

using Notices = std::vector<PermissionNotice>;

TEST(PermissionNoticeTest, NoticesInTheirOrder) {
    struct Case {
        bool canCount;
        bool remindersOn;
        std::optional<bool> notificationsAllowed;
        Notices notices;
    };
    const Case cases[] = {
        {false, true, false, {PermissionNotice::inputMonitoring, PermissionNotice::notifications}},
        {false, true, std::nullopt, {PermissionNotice::inputMonitoring}},
        {true, true, false, {PermissionNotice::notifications}},
        {true, true, true, {}},
        {true, false, false, {}},
        {true, false, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PermissionNotice::current(c.canCount, c.remindersOn, c.notificationsAllowed), c.notices);
    }
    EXPECT_EQ(PermissionNotice(PermissionNotice::inputMonitoring).rawValue(), "inputMonitoring");
    EXPECT_EQ(PermissionNotice::fromRawValue("notifications"),
              PermissionNotice(PermissionNotice::notifications));
    EXPECT_EQ(PermissionNotice::fromRawValue("Notifications"), std::nullopt);
}

TEST(ConsentTest, EveryWordKeyIsInEveryTable) {
    std::vector<std::string_view> keys(Consent::counted.begin(), Consent::counted.end());
    keys.insert(keys.end(), Consent::neverCounted.begin(), Consent::neverCounted.end());
    keys.insert(keys.end(), {Consent::whereItLives, Consent::crashReports, Consent::permission});
    EXPECT_EQ(keys.front(), "consent.counted.1");
    EXPECT_EQ(keys[6], "consent.never.3");
    for (std::string_view code : Words::supportedLocales) {
        const Words words = Words::load(code);
        for (std::string_view key : keys) {
            EXPECT_TRUE(words.own.contains(std::string(key))) << code << " " << key;
        }
    }
}

}  // namespace
}  // namespace quorl
