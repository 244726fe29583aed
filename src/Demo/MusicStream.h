// The music decoded in pieces ahead of its play position: a worker thread
// fills a ring of a few seconds, the audio thread takes frames from it and
// the frame thread reads the frames the spectrum needs. Whatever the music's
// length, the memory taken is the ring's.
//
// Positions are music frames counted from the start. The ring holds the
// decoded frames [held, decoded): some that were already taken (the
// spectrum looks back at what is heard) and the ones ahead of `cursor`, the
// next frame to take.
#pragma once

#include "Resource/AudioDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class MusicStream {
public:
    static constexpr int kRingFrames = 3 * kMusicRate;
    // Frames kept behind the cursor: what the output device still holds
    // queued plus the spectrum's window, with room to spare.
    static constexpr int kKeptFrames = kMusicRate / 2;

    // Starts decoding at the music's start on the worker thread.
    explicit MusicStream(std::unique_ptr<MusicDecoder> decoder);
    ~MusicStream();  // stops the worker
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Audio thread, lock-free and without allocating: copies the next
    // `frames` frames to out (silence past the music's end) and moves on.
    // False, with nothing taken, while the worker has not decoded them yet.
    bool Take(float* out, int frames);
    // Frame thread: the frames [end - kSpectrumWindow, end) into `window`
    // (stereo, kSpectrumWindow frames), silence before the start and past
    // the end. False, `window` undefined, when the ring does not hold them.
    bool CopyWindow(int64_t end, std::span<float> window) const;
    // Frame thread, while no Take runs: the next Take starts at `frame`.
    // The ring is emptied; the worker decodes again from shortly before
    // `frame`, so the spectrum there is the one a play through gives.
    void Seek(int64_t frame);
    // Where the music ends, once the worker has reached that point: the
    // frames decoded, or the frame sought when that lies past the end.
    int64_t EndFrame() const;

private:
    void Work();  // the worker thread
    bool HasRoom(int frames) const;
    void Commit(std::span<const float> piece, int frames);
    void CopyOut(int64_t first, int64_t frames, float* out) const;

    static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

    std::unique_ptr<MusicDecoder> decoder;  // worker thread only
    std::vector<float> ring;                // frame f at slot f % kRingFrames

    std::atomic<int64_t> cursor{0};   // audio thread (Seek while it is stopped)
    std::atomic<int64_t> held{0};     // worker, before it overwrites older frames
    std::atomic<int64_t> decoded{0};  // worker, after it wrote a piece
    std::atomic<bool> ended{false};   // worker: nothing follows `decoded`
    std::atomic<int64_t> sought{0};   // the frame of the last Seek

    // The worker's orders and the commit of each piece, which a Seek must
    // not see half done. The audio thread never takes this lock.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    int64_t seekTo = -1;       // where the decoder is to start next; -1: go on
    uint64_t generation = 0;   // counts seeks: a piece decoded before one is dropped
    std::thread worker;        // last: starts once everything above exists
};
