#pragma once
// Counts the heap allocations of the benchmark process, so benchmarks can show
// that a hot path allocates nothing.

#include <atomic>
#include <cstdint>

namespace quorl::bench {

/// The number of calls to the global operator new so far.
std::uint64_t allocations();

}  // namespace quorl::bench
