// Items for the data that draw commands carry (names, matrices, vectors,
// draw parameters), each as large as its payload needs, handed out in order
// from blocks; a rewind makes the whole pool free again but keeps every
// block, so once a frame's worth of blocks exists, recording allocates
// nothing. Small items keep a frame's payloads compact, which the driver's
// work after them feels as fewer cache lines taken.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class PayloadPool {
public:
    static constexpr int kItemSize = 80;  // the largest item: a name id and a 4x4 float matrix, aligned
    static constexpr int kAlignment = 16;
    static constexpr int kBlockSize = 4096;  // largest items per block

    PayloadPool();  // allocates the first block

    PayloadPool(const PayloadPool&) = delete;
    PayloadPool& operator=(const PayloadPool&) = delete;

    // One uninitialised item of size bytes (at most kItemSize), aligned to
    // kAlignment; valid until the next Rewind.
    void* Allocate(int size)
    {
        size = (size + kAlignment - 1) / kAlignment * kAlignment;
        if (offset + size > kBlockBytes)  // items never straddle two blocks
            NextBlock();
        void* item = blocks[block].get() + offset;
        offset += size;
        ++used;
        return item;
    }
    void Rewind();

    int Used() const { return used; }
    int BlockCount() const { return static_cast<int>(blocks.size()); }

private:
    static constexpr int kBlockBytes = kBlockSize * kItemSize;

    void NextBlock();  // allocates it when the pool has no more

    std::vector<std::unique_ptr<std::byte[]>> blocks;
    int used = 0;    // items handed out since the last rewind
    int block = 0;   // the block they come from now
    int offset = 0;  // bytes of that block handed out
};
