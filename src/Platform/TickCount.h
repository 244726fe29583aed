#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock; wraps like a 32-bit tick counter.
uint32_t GetTickCountMs();
