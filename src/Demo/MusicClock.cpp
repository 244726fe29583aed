#include "Demo/MusicClock.h"

#include "Resource/AudioDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

// How fast the read position leans toward the pulls' estimate: an error is
// worked off with this time constant, which spreads the steps that come from
// the device's pull granularity and jitter over many frames.
constexpr double kFollowSeconds = 0.25;
// A larger disagreement (a start, a stall) is taken at once instead.
constexpr double kSnapSeconds = 0.1;

constexpr double kFramesPerNs = kMusicRate * 1e-9;

}  // namespace

void MusicClock::OnPull(int frames, int64_t nowNs)
{
    Publish({handed, frames, nowNs});
    handed += frames;
}

void MusicClock::Reset(int64_t frame)
{
    handed = frame;
    Publish({frame, 0, 0});
    startFrame = double(frame);
    lastFrame = startFrame;
    lastNs = 0;
}

double MusicClock::Read(int64_t nowNs)
{
    const Pull pull = Latest();
    if (pull.frames == 0)
        return double(pull.handedBefore);
    const double estimate = Estimate(pull, nowNs);
    double frame = estimate;
    if (lastFrame > startFrame) {  // moving: advance with the clock, lean toward the estimate
        const double seconds = double(nowNs - lastNs) * 1e-9;
        const double predicted = lastFrame + seconds * kMusicRate;
        const double error = estimate - predicted;
        if (std::fabs(error) < kSnapSeconds * kMusicRate)
            frame = predicted + error * std::min(1.0, seconds / kFollowSeconds);
    }
    const double taken = double(pull.handedBefore + pull.frames);
    frame = std::clamp(frame, lastFrame, taken);
    lastFrame = frame;
    lastNs = nowNs;
    return frame;
}

// What the pull alone says: heard = handed before it - one buffer at the
// pull, then real time, up to the end of what was queued before it.
double MusicClock::Estimate(const Pull& pull, int64_t nowNs) const
{
    const double atPull = double(pull.handedBefore - bufferFrames);
    const double frame = atPull + double(nowNs - pull.timeNs) * kFramesPerNs;
    return std::clamp(frame, 0.0, double(pull.handedBefore));
}

void MusicClock::Publish(const Pull& pull)
{
    const uint32_t s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    latestHandedBefore.store(pull.handedBefore, std::memory_order_relaxed);
    latestFrames.store(pull.frames, std::memory_order_relaxed);
    latestTimeNs.store(pull.timeNs, std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

MusicClock::Pull MusicClock::Latest() const
{
    for (;;) {
        const uint32_t s = sequence.load(std::memory_order_acquire);
        const Pull pull{latestHandedBefore.load(std::memory_order_relaxed),
                        latestFrames.load(std::memory_order_relaxed),
                        latestTimeNs.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((s & 1) == 0 && sequence.load(std::memory_order_relaxed) == s)
            return pull;
    }
}
