#pragma once
// Counts the heap allocations of the benchmark process, so benchmarks can show
// that a hot path allocates nothing.

#include <atomic>
#include <cstdint>

namespace quorl::bench {

/// The number of calls to the global operator new so far.
std::uint64_t allocations();

/// Keeps freed memory in the process instead of returning the top of the heap
/// to the system on every free, so that benchmarks of calls that allocate and
/// free large buffers measure the call and not the allocator's trimming.
void keepHeap();

/// True once `keepHeap` has run in this process: from then on every benchmark
/// runs with the kept heap, which a host with the default allocator does not.
bool heapKept();

}  // namespace quorl::bench
