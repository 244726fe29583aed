// Waiting for something a device or worker thread does, without reading a
// clock: a bounded number of short sleeps. The bound is generous, so a busy
// machine only makes the wait longer, never the test fail; no test measures
// how long anything took.
#pragma once

#include <chrono>
#include <thread>

// Sleeps `step` between checks until done() holds or `tries` checks failed;
// the last check's result.
template <class Done>
bool WaitFor(Done done, int tries = 2000, std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    for (int i = 0; i < tries; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

// Calls read() `count` times, `step` apart, like frames reading a clock.
template <class Read>
void ReadRepeatedly(Read read, int count, std::chrono::milliseconds step)
{
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(step);
        read();
    }
}
