#include "Resource/ImageDecodeAhead.h"

#include <algorithm>

namespace {

// A consumer that uploads each picture as it takes it needs only a few
// decodes waiting; the worker keeping no further ahead than that lets the
// blocks go round (GiveBack) instead of each decode writing fresh memory.
constexpr int kMaxWaiting = 2;
constexpr size_t kMaxSpares = 2;

uint64_t PixelBytes(int32_t width, int32_t height)
{
    return uint64_t(width) * uint64_t(height) * 4;
}

}  // namespace

ImageDecodeAhead::ImageDecodeAhead(uint64_t maxHeldBytes) : maxHeldBytes(maxHeldBytes) {}

ImageDecodeAhead::~ImageDecodeAhead()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

void ImageDecodeAhead::Start(const std::string& key, const uint8_t* bytes, size_t size, bool png)
{
    std::lock_guard lock(mutex);
    if (jobs.contains(key))
        return;
    auto job = std::make_shared<Job>();
    job->bytes = bytes;
    job->size = size;
    job->png = png;
    jobs[key] = job;
    queue.push_back(job);
    if (!worker.joinable())
        worker = std::thread([this] { Work(); });
    changed.notify_all();
}

bool ImageDecodeAhead::Take(const std::string& key, DecodedImage& decoded)
{
    std::unique_lock lock(mutex);
    auto found = jobs.find(key);
    if (found == jobs.end())
        return false;
    std::shared_ptr<Job> job = found->second;
    jobs.erase(found);
    if (auto queued = std::find(queue.begin(), queue.end(), job); queued != queue.end()) {
        // Wanted now and not begun: decoded here, beside the worker's decode
        // of the next one, instead of waited for.
        queue.erase(queued);
        UseSpare(*job);
        lock.unlock();
        Decode(*job);
        lock.lock();
    } else {
        ++takers;  // the worker does not wait for room meanwhile
        changed.notify_all();
        changed.wait(lock, [&] { return job->done; });
        --takers;
        --waiting;
    }
    if (job->result.decoded)
        heldBytes -= PixelBytes(job->result.width, job->result.height);
    decoded = std::move(job->result);
    return true;
}

void ImageDecodeAhead::GiveBack(Image used)
{
    std::lock_guard lock(mutex);
    if (!used.pixels || spares.size() >= kMaxSpares || heldBytes + spareBytes + used.capacity > maxHeldBytes)
        return;
    spareBytes += used.capacity;
    spares.push_back(std::move(used));
}

void ImageDecodeAhead::Cancel()
{
    std::unique_lock lock(mutex);
    queue.clear();
    spares.clear();
    spareBytes = 0;
    changed.wait(lock, [&] { return !inHand; });  // its bytes are read until it ends
    jobs.clear();
    heldBytes = 0;
    waiting = 0;
}

void ImageDecodeAhead::Work()
{
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return stopping || (!queue.empty() && (waiting < kMaxWaiting || takers > 0)); });
        if (stopping)
            return;
        inHand = queue.front();
        queue.pop_front();
        UseSpare(*inHand);
        lock.unlock();
        Decode(*inHand);
        lock.lock();
        inHand->done = true;
        ++waiting;
        inHand.reset();
        changed.notify_all();
    }
}

// The largest block given back, for a PNG's decode to write into: a
// picture of any size fits it most often. DecodeJpeg writes into a block of
// its own. Under the lock.
void ImageDecodeAhead::UseSpare(Job& job)
{
    auto largest = std::max_element(spares.begin(), spares.end(),
                                    [](const Image& a, const Image& b) { return a.capacity < b.capacity; });
    if (!job.png || largest == spares.end())
        return;
    spareBytes -= largest->capacity;
    job.result.image = std::move(*largest);
    spares.erase(largest);
}

// Runs without the lock but for the size check, which reserves the pixels
// against the cap.
void ImageDecodeAhead::Decode(Job& job)
{
    DecodedImage& result = job.result;
    const ImageSizeCheck allowSize = [&](int32_t width, int32_t height) {
        result.sized = true;
        result.width = width;
        result.height = height;
        std::lock_guard lock(mutex);
        result.deferred = heldBytes + spareBytes + PixelBytes(width, height) > maxHeldBytes;
        if (!result.deferred)
            heldBytes += PixelBytes(width, height);
        return !result.deferred;
    };
    result.decoded = job.png ? DecodePng(result.image, job.bytes, job.size, allowSize)
                             : DecodeJpeg(result.image, job.bytes, job.size, allowSize, &result.warning);
    if (!result.decoded && result.sized && !result.deferred) {
        std::lock_guard lock(mutex);
        heldBytes -= PixelBytes(result.width, result.height);
    }
}
