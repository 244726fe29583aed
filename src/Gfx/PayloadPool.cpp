#include "Gfx/PayloadPool.h"

PayloadPool::PayloadPool()
{
    // operator new[] aligns for any fundamental type, hence to 16.
    blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[kBlockBytes]));
}

void PayloadPool::NextBlock()
{
    ++block;
    offset = 0;
    if (block == BlockCount())
        blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[kBlockBytes]));
}

void PayloadPool::Rewind()
{
    used = 0;
    block = 0;
    offset = 0;
}
