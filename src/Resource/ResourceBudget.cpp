/*
 * Keeps a running total of reserved bytes under a fixed limit: Reserve adds only what fits,
 * Release subtracts without going below zero, and Refusal formats the request, the limit and the
 * total for one log line.
 */
#include "Resource/ResourceBudget.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Megabytes where they matter, plain bytes below one.
std::string Size(uint64_t bytes)
{
    char text[40];
    if (bytes < (1 << 20))
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else
        std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / double(1 << 20));
    return text;
}

}  // namespace

bool ResourceBudget::Reserve(uint64_t bytes)
{
    // Testing bytes against the room left, rather than computing used + bytes, cannot wrap around
    // even for a request near 2^64.
    if (bytes > limit - used)  // used never passes limit
        return false;
    used += bytes;
    return true;
}

void ResourceBudget::Release(uint64_t bytes)
{
    used -= std::min(bytes, used);
}

std::string ResourceBudget::Refusal(uint64_t bytes) const
{
    return "needs " + Size(bytes) + ", over the demo's resource budget (" + Size(limit) + ", " + Size(used) +
           " in use)";
}
