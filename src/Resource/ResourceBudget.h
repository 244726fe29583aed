// The memory one demo may take beyond its scripts: GPU memory for its render
// buffers and textures, and the decoded pixels of its images while they are
// uploaded. Each is estimated from sizes and formats and reserved before it
// is allocated, so a demo that declares gigabytes is stopped at its budget
// with one log line per refused object, not by the system running out.
#pragma once

#include <cstdint>
#include <string>

class ResourceBudget {
public:
    static constexpr uint64_t kDefaultBytes = uint64_t(2) << 30;  // 2 GiB

    explicit ResourceBudget(uint64_t limitBytes = kDefaultBytes) : limit(limitBytes) {}

    // Takes bytes from what is left; false, with nothing taken, when they
    // would pass the limit.
    bool Reserve(uint64_t bytes);
    // Gives back bytes taken earlier (decoded pixels, once uploaded).
    void Release(uint64_t bytes);
    // Gives back everything, for a demo that drops all it loaded.
    void ReleaseAll() { used = 0; }

    uint64_t Used() const { return used; }
    uint64_t Limit() const { return limit; }

    // The reason for a refused reservation of bytes, for its log line:
    // "needs 1280.0 MiB, over the demo's resource budget (2048.0 MiB, 1280.0 MiB in use)".
    std::string Refusal(uint64_t bytes) const;

private:
    uint64_t limit;
    uint64_t used = 0;
};
