// Fixed-size items for the data that draw commands carry (names, matrices,
// vectors, draw parameters). Items are handed out in order from blocks of
// 4096; a rewind makes the whole pool free again but keeps every block, so
// once a frame's worth of blocks exists, recording allocates nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class PayloadPool {
public:
    static constexpr int kItemSize = 96;  // a 32-byte name and a 4x4 float matrix
    static constexpr int kBlockSize = 4096;

    PayloadPool();  // allocates the first block

    PayloadPool(const PayloadPool&) = delete;
    PayloadPool& operator=(const PayloadPool&) = delete;

    // One uninitialised item of kItemSize bytes, aligned for any payload
    // type; valid until the next Rewind.
    void* Allocate();
    void Rewind() { used = 0; }

    int Used() const { return used; }
    int BlockCount() const { return static_cast<int>(blocks.size()); }

private:
    void AddBlock();

    std::vector<std::unique_ptr<std::byte[]>> blocks;
    int used = 0;  // items handed out since the last rewind
};
