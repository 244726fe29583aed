#include "Gfx/PayloadPool.h"

PayloadPool::PayloadPool()
{
    AddBlock();
}

void* PayloadPool::Allocate()
{
    if (used >= BlockCount() * kBlockSize)
        AddBlock();
    std::byte* block = blocks[used / kBlockSize].get();
    void* item = block + (used % kBlockSize) * kItemSize;
    ++used;
    return item;
}

void PayloadPool::AddBlock()
{
    // operator new[] aligns for any fundamental type; every item offset is a
    // multiple of 96, hence of 16, so items keep that alignment.
    blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize * kItemSize));
}
