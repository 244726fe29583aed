/*
 * Implements the ring-buffered music stream. The constructor starts a worker thread that decodes
 * pieces of kPieceFrames into the ring under the mutex and publishes each piece by advancing
 * `decoded`. Take on the audio thread copies from `cursor` and advances it without locking.
 * CopyWindow on the frame thread reads frames behind the cursor and rechecks `held` afterwards to
 * catch frames that were overwritten during the copy. Seek resets every position under the lock
 * and bumps `generation`, so the worker drops a piece decoded across the seek.
 */
#include "Demo/MusicStream.h"

#include "Demo/MusicFft.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

constexpr int kPieceFrames = 4096;  // decoded at a time: about 93 ms
// How often a worker with a full ring looks for room again: a small share
// of the two and a half seconds it keeps ready.
constexpr auto kIdleWait = std::chrono::milliseconds(20);

// The ring must fit a whole piece, the frames kept behind the cursor and a spectrum window at
// once, or HasRoom could refuse every piece.
static_assert(kPieceFrames + kSpectrumWindow + MusicStream::kKeptFrames < MusicStream::kRingFrames);

}  // namespace

MusicStream::MusicStream(std::unique_ptr<MusicDecoder> decoder)
    : decoder(std::move(decoder)), ring(size_t(kRingFrames) * kMusicChannels), worker([this] { Work(); })
{
}

MusicStream::~MusicStream()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

bool MusicStream::Take(float* out, int frames)
{
    const bool complete = ended.load(std::memory_order_acquire);  // read first: `decoded` was final then
    const int64_t available = decoded.load(std::memory_order_acquire);
    const int64_t first = cursor.load(std::memory_order_relaxed);
    // Before the end, a partial take is refused rather than padded, so silence is never played
    // mid-music.
    if (!complete && first + frames > available)
        return false;
    // For example, once ended with 1000 frames decoded, a take of 256 from 900 copies 100 and
    // zeroes 156; from 1100 it copies 0.
    const int64_t copied = std::clamp<int64_t>(available - first, 0, frames);
    CopyOut(first, copied, out);
    std::memset(out + copied * kMusicChannels, 0, size_t(frames - copied) * kMusicChannels * sizeof(float));
    // The release store lets the worker's HasRoom see the cursor only after the copy finished, so
    // those frames are not overwritten early.
    cursor.store(first + frames, std::memory_order_release);
    return true;
}

// The worker overwrites only frames older than kKeptFrames behind the
// cursor, and moves `held` past them before it does: a window that was
// still held after the copy was copied intact.
bool MusicStream::CopyWindow(int64_t end, std::span<float> window) const
{
    const int64_t first = end - kSpectrumWindow;
    const bool complete = ended.load(std::memory_order_acquire);
    const int64_t available = decoded.load(std::memory_order_acquire);
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = complete ? std::min(end, available) : end;
    std::fill(window.begin(), window.end(), 0.0f);
    if (from >= to)
        return true;
    // Frames before `held` may already be overwritten; frames past `available` are not written
    // yet.
    if (from < held.load(std::memory_order_acquire) || to > available)
        return false;
    CopyOut(from, to - from, window.data() + (from - first) * kMusicChannels);
    // The fence keeps the copy's reads before the second load of `held`; if the worker raised
    // `held` past `from` meanwhile, the copy may be torn.
    std::atomic_thread_fence(std::memory_order_acquire);
    return from >= held.load(std::memory_order_relaxed);
}

void MusicStream::Seek(int64_t frame)
{
    frame = std::max<int64_t>(frame, 0);
    // Decoding restarts a spectrum window early, so the window ending at `frame` holds real
    // samples: Seek(10000) starts at 9488, Seek(100) at 0.
    const int64_t start = std::max<int64_t>(frame - kSpectrumWindow, 0);
    {
        std::lock_guard lock(mutex);
        cursor.store(frame);
        held.store(start);
        decoded.store(start);
        ended.store(false);
        sought.store(frame);
        seekTo = start;
        ++generation;
    }
    wake.notify_one();
}

int64_t MusicStream::EndFrame() const
{
    if (!ended.load(std::memory_order_acquire))
        return kNoEnd;
    // After a seek past the end, `decoded` stays at the seek's start, below `sought`, so the
    // sought frame is the end.
    return std::max(decoded.load(std::memory_order_acquire), sought.load(std::memory_order_relaxed));
}

void MusicStream::CopyOut(int64_t first, int64_t frames, float* out) const
{
    while (frames > 0) {
        const int64_t slot = first % kRingFrames;
        // A run stops at the ring's last slot, and the loop continues from slot 0.
        const int64_t run = std::min<int64_t>(frames, kRingFrames - slot);
        std::memcpy(out, ring.data() + slot * kMusicChannels, size_t(run) * kMusicChannels * sizeof(float));
        out += run * kMusicChannels;
        first += run;
        frames -= run;
    }
}

// Decodes outside the lock, so a Seek never waits for the decoder; a piece
// decoded across a Seek is dropped.
void MusicStream::Work()
{
    std::vector<float> piece(size_t(kPieceFrames) * kMusicChannels);
    std::unique_lock lock(mutex);
    for (;;) {
        // Take never notifies, so the timeout makes the worker re-check HasRoom as the cursor
        // moves.
        const bool ready = wake.wait_for(lock, kIdleWait, [this] {
            return stopping || seekTo >= 0 || (!ended.load() && HasRoom(kPieceFrames));
        });
        if (stopping)
            return;
        if (!ready)
            continue;
        // Taken under the lock together with the seek order, so a Seek arriving during decoding
        // changes `generation` and marks this piece as stale.
        const uint64_t order = generation;
        const int64_t start = std::exchange(seekTo, -1);
        lock.unlock();
        // A failed seek gives zero frames, which Commit records as the end.
        const bool placed = start < 0 || decoder->Seek(start);
        const int frames = placed ? decoder->Read(piece.data(), kPieceFrames) : 0;
        lock.lock();
        if (order == generation)
            Commit(piece, frames);
    }
}

bool MusicStream::HasRoom(int frames) const
{
    // Writing may reach at most one ring length past cursor - kKeptFrames, so the frames kept
    // behind the cursor are never overwritten.
    return decoded.load(std::memory_order_relaxed) + frames <=
           cursor.load(std::memory_order_acquire) - kKeptFrames + kRingFrames;
}

void MusicStream::Commit(std::span<const float> piece, int frames)
{
    if (frames == 0) {
        ended.store(true, std::memory_order_release);
        return;
    }
    const int64_t first = decoded.load(std::memory_order_relaxed);
    // `held` is raised before any slot is overwritten, and the release fence publishes it first,
    // so CopyWindow's second check sees it.
    const int64_t overwritten = first + frames - kRingFrames;  // frames before this one leave the ring
    if (overwritten > held.load(std::memory_order_relaxed))
        held.store(overwritten, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int64_t done = 0; done < frames;) {
        const int64_t slot = (first + done) % kRingFrames;
        const int64_t run = std::min<int64_t>(frames - done, kRingFrames - slot);
        std::memcpy(ring.data() + slot * kMusicChannels, piece.data() + done * kMusicChannels,
                    size_t(run) * kMusicChannels * sizeof(float));
        done += run;
    }
    // Only after the copy loop do the frames become visible to Take and CopyWindow.
    decoded.store(first + frames, std::memory_order_release);
}
