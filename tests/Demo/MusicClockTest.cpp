#include "Demo/MusicClock.h"

#include "Resource/AudioDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kBuffer = 1024;
constexpr int64_t kMs = 1000000;

// A simulated device playing at `rate` frames per second from time 0. It
// pulls a buffer whenever it is down to one buffer queued, so it hears
// heard(t) = t * rate - kBuffer; `Pulls` moves those moments around.
struct Device {
    double rate = kMusicRate;
    double jitterMs = 0;  // each pull up to this early or late
    int burst = 1;        // pulls arriving together
    double PullTimeMs(int k, std::mt19937& random) const
    {
        const int first = k - k % burst;
        const double nominal = 1000.0 * first * kBuffer / rate;
        std::uniform_real_distribution<double> jitter(-jitterMs, jitterMs);
        return std::max(0.0, nominal + (k % burst == 0 ? jitter(random) : 0.0));
    }
    double HeardAt(double ms) const { return std::max(0.0, ms / 1000.0 * rate - kBuffer); }
};

struct Figures {
    double largestStepErrorMs = 0;  // |read step - clock step|, the worst one
    double largestLagMs = 0;        // |read - heard| after the first second
};

// Runs the device for `seconds`, reading every `readMs` like frames do.
Figures Simulate(const Device& device, double readMs, double seconds)
{
    MusicClock clock(kBuffer);
    std::mt19937 random(7);
    int k = 0;
    double nextPull = device.PullTimeMs(0, random);
    Figures figures;
    double last = 0;
    int64_t taken = 0;
    for (double ms = 0; ms < seconds * 1000; ms += readMs) {
        while (nextPull <= ms) {
            clock.OnPull(kBuffer, int64_t(nextPull * kMs));
            taken += kBuffer;
            nextPull = std::max(nextPull, device.PullTimeMs(++k, random));
        }
        const double frame = clock.Read(int64_t(ms * kMs));
        EXPECT_GE(frame, last) << "backwards at " << ms << " ms";
        EXPECT_LE(frame, double(taken)) << "ahead of the device at " << ms << " ms";
        if (last > 0) {
            const double stepError = std::fabs((frame - last) / kMusicRate * 1000 - readMs);
            figures.largestStepErrorMs = std::max(figures.largestStepErrorMs, stepError);
        }
        if (ms > 1000)
            figures.largestLagMs = std::max(figures.largestLagMs, std::fabs(frame - device.HeardAt(ms)) / kMusicRate * 1000);
        last = frame;
    }
    return figures;
}

}  // namespace

TEST(MusicClock, AdvancesEvenlyWhateverThePullsDo)
{
    struct {
        const char* name;
        Device device;
        double readMs;
        double maxStepErrorMs, maxLagMs;
    } cases[] = {
        {"regular pulls, 60 fps", {}, 1000.0 / 60, 0.05, 0.5},
        {"regular pulls, 1000 fps", {}, 1.0, 0.05, 0.5},
        {"pulls 3 ms early or late", {kMusicRate, 3.0}, 1000.0 / 60, 0.5, 3.0},
        {"device 0.5% slow", {kMusicRate * 0.995}, 1000.0 / 60, 0.2, 2.0},
        // Two buffers at once: the device holds two, so the model runs one
        // buffer ahead at each burst; the read only has to stay smooth.
        {"pulls in pairs", {kMusicRate, 0, 2}, 1000.0 / 60, 1.5, 24.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures f = Simulate(c.device, c.readMs, 5.0);
        std::printf("%-26s largest step error %.3f ms, largest lag %.3f ms\n", c.name,
                    f.largestStepErrorMs, f.largestLagMs);
        EXPECT_LE(f.largestStepErrorMs, c.maxStepErrorMs);
        EXPECT_LE(f.largestLagMs, c.maxLagMs);
    }
}

TEST(MusicClock, StaysAtZeroUntilTheFirstBufferIsHeard)
{
    MusicClock clock(kBuffer);
    EXPECT_EQ(clock.Read(5 * kMs), 0.0);  // nothing pulled
    clock.OnPull(kBuffer, 10 * kMs);
    EXPECT_EQ(clock.Read(10 * kMs), 0.0);
    EXPECT_EQ(clock.Read(30 * kMs), 0.0);  // the first buffer plays after the one queued
    clock.OnPull(kBuffer, 33 * kMs);
    EXPECT_NEAR(clock.Read(43 * kMs), 0.010 * kMusicRate, 1.0);
}

TEST(MusicClock, HoldsWhenThePullsStopAndGoesOnWhenTheyResume)
{
    MusicClock clock(kBuffer);
    int64_t pullNs = 0;
    int64_t taken = 0;
    auto pull = [&] {
        clock.OnPull(kBuffer, pullNs);
        taken += kBuffer;
        pullNs += int64_t(1e9 * kBuffer / kMusicRate);
    };
    for (int i = 0; i < 20; ++i)
        pull();
    const int64_t stall = pullNs;
    double last = 0;
    for (int64_t ns = stall - 50 * kMs; ns < stall + 300 * kMs; ns += 16 * kMs) {
        const double frame = clock.Read(ns);
        EXPECT_GE(frame, last);
        EXPECT_LE(frame, double(taken));
        last = frame;
    }
    pullNs = stall + 300 * kMs;  // the device comes back
    for (int i = 0; i < 20; ++i)
        pull();
    EXPECT_GT(clock.Read(pullNs), last);
}

// A seek: forward, back, or to the start.
TEST(MusicClock, ResetStartsOverAtTheGivenFrame)
{
    for (int64_t frame : {int64_t(0), int64_t(20 * kMusicRate), int64_t(100)}) {
        SCOPED_TRACE(frame);
        MusicClock clock(kBuffer);
        for (int i = 0; i < 10; ++i)
            clock.OnPull(kBuffer, i * 23 * kMs);
        EXPECT_GT(clock.Read(240 * kMs), 0.0);
        clock.Reset(frame);
        EXPECT_EQ(clock.Read(250 * kMs), double(frame));
        clock.OnPull(kBuffer, 260 * kMs);
        EXPECT_EQ(clock.Read(270 * kMs), double(frame));  // the device still plays what it held
        clock.OnPull(kBuffer, 283 * kMs);
        EXPECT_NEAR(clock.Read(293 * kMs), double(frame) + 0.010 * kMusicRate, 30.0);
    }
}
