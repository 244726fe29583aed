// What the heap allocations of a test or benchmark program add up to, as
// counted by AllocationCounter.h (which one file of the program includes).
#pragma once

#include <atomic>
#include <cstdint>

inline std::atomic<int64_t> heapAllocations{0};
inline std::atomic<int64_t> heapBytes{0};  // requested, whether freed since or not

// Under AddressSanitizer the sanitizer owns operator new: libraries that bind
// to its own (the GL driver's compiler, libopenmpt) would hand our
// replacement memory it did not allocate. Nothing is counted there, and the
// tests of the counts skip.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kHeapCounted = false;
#else
inline constexpr bool kHeapCounted = true;
#endif
