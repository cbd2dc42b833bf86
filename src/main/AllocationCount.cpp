// The program's operator new: it counts every heap allocation for --profile.
#include "main/AllocationCount.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUOLIS_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOLIS_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef QUOLIS_COUNT_ALLOCATIONS
#define QUOLIS_COUNT_ALLOCATIONS 1
#endif

namespace quolis {

AllocationCounter& Allocations() {
    // Constant-initialised: counts the allocations of static constructors
    // that run before it would otherwise be made.
    static constinit AllocationCounter counter{{0}, QUOLIS_COUNT_ALLOCATIONS != 0};
    return counter;
}

} // namespace quolis

#if QUOLIS_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    quolis::Allocations().count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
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
#endif
