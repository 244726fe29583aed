// The play position of what is being heard, in frames. The audio thread
// reports each pull of the output device; the frame thread reads a position
// that advances evenly with the monotonic clock between pulls, follows the
// pulls on average, never goes back and never passes what the device took.
//
// The model: when the device pulls a buffer it still holds one buffer
// queued, so at that moment the listener hears the frame `buffer` frames
// before the end of everything handed over until then.
#pragma once

#include <atomic>
#include <cstdint>

class MusicClock {
public:
    explicit MusicClock(int bufferFrames) : bufferFrames(bufferFrames) {}

    // Audio thread: the device takes `frames` more frames at `nowNs`.
    void OnPull(int frames, int64_t nowNs);
    // Frame thread: the frame heard at `nowNs` (fractional); before the
    // first pull, the frame of the last Reset.
    double Read(int64_t nowNs);
    // Playing continues at `frame`: nothing of it is handed over yet. Only
    // while no pull can run.
    void Reset(int64_t frame);

private:
    struct Pull {
        int64_t handedBefore = 0;  // frames handed over before this pull
        int64_t frames = 0;        // 0: no pull since the Reset to handedBefore
        int64_t timeNs = 0;
    };
    void Publish(const Pull& pull);
    Pull Latest() const;
    double Estimate(const Pull& pull, int64_t nowNs) const;

    const int bufferFrames;

    int64_t handed = 0;  // audio thread only (and Reset)

    // The latest pull, handed from the audio thread to the frame thread as
    // a sequence lock: an odd sequence means a write is under way.
    std::atomic<uint32_t> sequence{0};
    std::atomic<int64_t> latestHandedBefore{0};
    std::atomic<int64_t> latestFrames{0};
    std::atomic<int64_t> latestTimeNs{0};

    // Frame thread only: the frame of the last Reset, the last value read,
    // and when it was read.
    double startFrame = 0;
    double lastFrame = 0;
    int64_t lastNs = 0;
};
