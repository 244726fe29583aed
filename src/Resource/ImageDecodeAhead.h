// Decoding images ahead of their use on a second thread, while the thread
// that will use them loads other things. The caller names each image by a
// key and later takes its decode, in any order; what it never takes is
// dropped by Cancel. The worker only decodes: it logs nothing and decides
// nothing about what a picture may cost beyond a cap on the pixels it holds
// decoded, so the caller applies its own checks when it takes a decode, as
// if it had decoded the image itself.
#pragma once

#include "Resource/Image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One decode as the worker left it.
struct DecodedImage {
    Image image;          // the pixels when decoded
    bool decoded = false;
    bool sized = false;   // the header was read: width and height hold its size
    int32_t width = 0;
    int32_t height = 0;
    std::string warning;  // DecodeJpeg's note on data that lacks its end
    // The pixels would have passed the cap on what the worker holds: the
    // image was not decoded, and the caller decodes it itself.
    bool deferred = false;
};

class ImageDecodeAhead {
public:
    // At most maxHeldBytes of decoded pixels and blocks given back are held
    // at once.
    explicit ImageDecodeAhead(uint64_t maxHeldBytes);
    ~ImageDecodeAhead();  // cancels and ends the worker
    ImageDecodeAhead(const ImageDecodeAhead&) = delete;
    ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

    // Queues the PNG (png) or JPEG at bytes for decoding under key; a key
    // already queued or decoded is left as it is. The bytes must stay
    // valid until the decode is taken or cancelled.
    void Start(const std::string& key, const uint8_t* bytes, size_t size, bool png);
    // Moves key's decode into decoded: waits for it when the worker has
    // begun it, else decodes it on the calling thread; false when key was
    // never started or was cancelled.
    bool Take(const std::string& key, DecodedImage& decoded);
    // Hands back the pixel block of a decode taken and used up, for a later
    // decode to write into instead of fresh memory.
    void GiveBack(Image used);
    // Drops every decode not taken, queued or done, and the blocks given
    // back, and waits for the one in hand; afterwards no bytes handed to
    // Start are read.
    void Cancel();

private:
    struct Job {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        bool png = true;
        bool done = false;
        DecodedImage result;
    };

    void Work();
    void UseSpare(Job& job);
    void Decode(Job& job);

    const uint64_t maxHeldBytes;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<Job>> jobs;  // queued, in hand or done; by key
    std::deque<std::shared_ptr<Job>> queue;             // not begun, in order
    std::shared_ptr<Job> inHand;                        // being decoded by the worker
    std::vector<Image> spares;  // blocks given back, at most kMaxSpares
    uint64_t spareBytes = 0;    // their capacity, counted against the cap with heldBytes
    int waiting = 0;  // decodes done and not taken
    int takers = 0;   // Takes waiting for their decode
    uint64_t heldBytes = 0;  // pixels of the decodes done and not yet taken, or in hand
    bool stopping = false;
    std::thread worker;      // started with the first decode
};
