#pragma once
// Where an input event came from: the hardware, or another process that posted it.

#include <cstdint>

namespace quorl {

struct EventOrigin {
    /// True when the event's source process id is not 0, that is when some
    /// process posted the event rather than the hardware.
    static constexpr bool isInjected(std::int64_t sourcePID) { return sourcePID != 0; }
};

}  // namespace quorl
