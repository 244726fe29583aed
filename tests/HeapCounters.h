// What the heap allocations of a test or benchmark program add up to, as
// counted by AllocationCounter.h (which one file of the program includes).
#pragma once

#include <atomic>
#include <cstdint>

inline std::atomic<int64_t> heapAllocations{0};
inline std::atomic<int64_t> heapBytes{0};  // requested, whether freed since or not
