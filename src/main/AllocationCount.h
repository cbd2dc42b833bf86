#pragma once
// The heap allocations of the whole program, counted for --profile by the
// program's own operator new (not in sanitized builds, whose allocator must
// stay the sanitizer's own). Parts of the program that are linked without it
// (the tests) see the counter stay at 0 and AllocationsCounted() false.
#include <atomic>
#include <cstdint>

namespace quolis {

struct AllocationCounter {
    std::atomic<std::uint64_t> count{0};
    bool counted = false; // the program's operator new feeds `count`
};

// The program's counter.
AllocationCounter& Allocations();

} // namespace quolis
