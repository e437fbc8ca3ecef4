#pragma once
// The timeline entry every widget draws: the moment it is for and, when a
// usable one exists, today's widget snapshot.

#include <optional>

#include "QuorlCore/Platform/Instant.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"

namespace quorl::widgets {

struct Entry {
    /// The moment the entry is for: when the provider built it.
    Instant date;
    /// Today's figures; none when no usable snapshot exists (the widgets then
    /// show their waiting view).
    std::optional<WidgetSnapshot> snapshot;

    bool operator==(const Entry&) const = default;
};

}  // namespace quorl::widgets
