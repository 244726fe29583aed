#include "Platform/HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr int kHeapReserve = 256 << 20;
constexpr int kLargestHeapBlock = 32 << 20;  // glibc's largest mmap threshold
constexpr int kDefaultTopPad = 128 << 10;    // glibc's own

}  // namespace

bool UseHugePageHeap()
{
    // One arena: the other threads (the decode ahead, the driver's) would
    // otherwise allocate from heaps of their own, mapped afresh.
    if (!mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) || !mallopt(M_TRIM_THRESHOLD, 2 * kHeapReserve) ||
        !mallopt(M_ARENA_MAX, 1))
        return false;
    // A block larger than a fresh heap's top, with the rest of the reserve
    // as padding, makes the heap grow by the reserve in one piece; freed,
    // it leaves the reserve as the heap's top. volatile: the compiler may
    // otherwise drop a block freed unused, and the heap would not grow.
    constexpr int kGrowBlock = kLargestHeapBlock / 2;  // a block of the threshold itself is mapped
    mallopt(M_TOP_PAD, kHeapReserve - kGrowBlock);
    char* const before = static_cast<char*>(sbrk(0));
    void* volatile block = malloc(kGrowBlock);
    free(block);
    char* const after = static_cast<char*>(sbrk(0));
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const uintptr_t firstBoundary = (reinterpret_cast<uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    char* const start = reinterpret_cast<char*>(firstBoundary);
    if (after < start + kHugePage)
        return false;  // the heap did not grow: the block came from elsewhere
    return madvise(start, size_t(after - start), MADV_HUGEPAGE) == 0;
}
