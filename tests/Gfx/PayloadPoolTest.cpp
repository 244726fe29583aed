/*
 * Checks PayloadPool's layout and reuse. A block's items sit one stride apart from an aligned
 * start. When a block can't fit the next item, the pool adds one more block. Rewind sets the count
 * used to zero and hands out the same addresses again in the same order.
 */
#include "Gfx/PayloadPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Allocates count items of size bytes in order and keeps each address.
std::vector<std::byte*> AllocateItems(PayloadPool& pool, int count, int size = PayloadPool::kItemSize)
{
    std::vector<std::byte*> items;
    for (int i = 0; i < count; ++i)
        items.push_back(static_cast<std::byte*>(pool.Allocate(size)));
    return items;
}

}  // namespace

TEST(PayloadPool, ItemsOfOneBlockAreConsecutiveAndAligned)
{
    // The smaller sizes expect a stride of the size rounded up to 16 bytes: 40 gives 48, 8 gives
    // 16.
    struct {
        int size;
        int stride;
    } cases[] = {{PayloadPool::kItemSize, PayloadPool::kItemSize}, {40, 48}, {8, 16}, {16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        PayloadPool pool;
        std::vector<std::byte*> items = AllocateItems(pool, PayloadPool::kBlockSize, c.size);
        for (int i = 1; i < PayloadPool::kBlockSize; ++i)
            ASSERT_EQ(items[i] - items[i - 1], c.stride) << "item " << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(items[0]) % PayloadPool::kAlignment, 0u);
        // Every byte of the last item is writable without touching the others.
        std::memset(items.back(), 0xAB, c.size);
        EXPECT_EQ(pool.BlockCount(), 1);
        EXPECT_EQ(pool.Used(), PayloadPool::kBlockSize);
    }
}

TEST(PayloadPool, GrowsByOneBlockAndReusesBothAfterRewind)
{
    PayloadPool pool;
    std::vector<std::byte*> first = AllocateItems(pool, 1, 16);  // the largest item no longer fits after this
    std::vector<std::byte*> rest = AllocateItems(pool, PayloadPool::kBlockSize);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(pool.BlockCount(), 2);
    // The set is as large as the vector only if no address was handed out twice.
    EXPECT_EQ(std::set<std::byte*>(first.begin(), first.end()).size(), first.size());

    pool.Rewind();
    EXPECT_EQ(pool.Used(), 0);
    std::vector<std::byte*> second = AllocateItems(pool, 1, 16);
    rest = AllocateItems(pool, PayloadPool::kBlockSize);
    second.insert(second.end(), rest.begin(), rest.end());
    EXPECT_EQ(pool.BlockCount(), 2);
    // Same addresses in the same order, and still two blocks, so Rewind kept both blocks instead
    // of freeing them.
    EXPECT_EQ(second, first);
}
