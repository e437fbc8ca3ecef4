#include "Support/AllocationCounter.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocationCount{0};
std::atomic<bool> kept{false};
}  // namespace

namespace quorl::bench {
std::uint64_t allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}

void keepHeap() {
    static const bool done = [] {
        ::mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        ::mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        kept.store(true, std::memory_order_relaxed);
        return true;
    }();
    (void)done;
}

bool heapKept() {
    return kept.load(std::memory_order_relaxed);
}
}  // namespace quorl::bench

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
