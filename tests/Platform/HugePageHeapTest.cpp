#include "Platform/HugePageHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Whether the mapping holding address is advised for huge pages ("hg" in
// its VmFlags).
bool AdvisedForHugePages(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find(' ') > line.find('-'))
            inside = at >= from && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

// In a process of its own: the setting is for the whole process. Exit code
// 0 when the block's end lies in memory advised for huge pages (the heap's
// first pages, below a 2 MiB boundary, stay small), 1 when the setup
// advised nothing, 2 when the block lies elsewhere.
[[noreturn]] void CheckBlocks(size_t firstBlock, size_t freedBefore, bool onThread)
{
    if (!UseHugePageHeap())
        std::_Exit(1);
    if (freedBefore > 0) {
        void* volatile freed = std::malloc(freedBefore);
        std::memset(freed, 1, freedBefore);
        std::free(freed);
    }
    void* volatile block = nullptr;
    auto allocate = [&] {
        block = std::malloc(firstBlock);
        std::memset(block, 1, firstBlock);
    };
    if (onThread)
        std::thread(allocate).join();
    else
        allocate();
    std::_Exit(AdvisedForHugePages(static_cast<char*>(block) + firstBlock - 1) ? 0 : 2);
}

}  // namespace

// The blocks a start writes most: pictures and textures of a few MiB, one
// freed before (a decode block given back) whose room must stay advised, and
// the blocks a second thread decodes into.
TEST(HugePageHeapDeathTest, LargeBlocksComeFromAdvisedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of glibc's";
#endif
    const struct {
        size_t block;
        size_t freedBefore;
        bool onThread;
    } cases[] = {
        {size_t(4) << 20, 0, false},                 // a 1024x1024 picture
        {size_t(16) << 20, 0, false},                // past glibc's first mmap threshold
        {size_t(4) << 20, size_t(24) << 20, false},  // the heap's top after a large free
        {size_t(4) << 20, 0, true},                  // on another thread than main's
    };
    for (const auto& c : cases)
        EXPECT_EXIT(CheckBlocks(c.block, c.freedBefore, c.onThread), testing::ExitedWithCode(0), "")
            << c.block << " bytes after " << c.freedBefore << " freed, " << (c.onThread ? "on a thread" : "on main");
}
