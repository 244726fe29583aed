/*
 * Truncates to 32 bits, so the value wraps every 2^32 milliseconds, about 49.7 days.
 */
#include "Platform/TickCount.h"

#include <ctime>

uint32_t GetTickCountMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}
