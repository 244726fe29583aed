#include "Gfx/PayloadPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::vector<std::byte*> AllocateItems(PayloadPool& pool, int count)
{
    std::vector<std::byte*> items;
    for (int i = 0; i < count; ++i)
        items.push_back(static_cast<std::byte*>(pool.Allocate()));
    return items;
}

}  // namespace

TEST(PayloadPool, ItemsOfOneBlockAreConsecutiveAndAligned)
{
    PayloadPool pool;
    EXPECT_EQ(pool.BlockCount(), 1);
    std::vector<std::byte*> items = AllocateItems(pool, PayloadPool::kBlockSize);
    for (int i = 1; i < PayloadPool::kBlockSize; ++i)
        ASSERT_EQ(items[i] - items[i - 1], PayloadPool::kItemSize) << "item " << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(items[0]) % 16, 0u);
    // Every byte of the last item is writable without touching the others.
    std::memset(items.back(), 0xAB, PayloadPool::kItemSize);
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.Used(), PayloadPool::kBlockSize);
}

TEST(PayloadPool, GrowsByOneBlockAndReusesBothAfterRewind)
{
    PayloadPool pool;
    const int count = PayloadPool::kBlockSize + 10;
    std::vector<std::byte*> first = AllocateItems(pool, count);
    EXPECT_EQ(pool.BlockCount(), 2);
    EXPECT_EQ(std::set<std::byte*>(first.begin(), first.end()).size(), first.size());

    pool.Rewind();
    EXPECT_EQ(pool.Used(), 0);
    std::vector<std::byte*> second = AllocateItems(pool, count);
    EXPECT_EQ(pool.BlockCount(), 2);
    EXPECT_EQ(second, first);
}
