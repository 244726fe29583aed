// Counts every heap allocation of a test or benchmark program by replacing
// the global operator new, so it can show that frames after the first
// allocate nothing. Include it in exactly one file per program; the others
// read the counts from HeapCounters.h.
#pragma once

#include "HeapCounters.h"

#include <cstdlib>
#include <new>

#ifndef __SANITIZE_ADDRESS__  // see kHeapCounted

// Kept out of line, or the compiler sees malloc'd memory reach operator
// delete and warns.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    heapBytes.fetch_add(int64_t(size), std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new[](std::size_t size)
{
    return operator new(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#endif
