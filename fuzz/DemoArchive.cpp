// A demo archive's bytes: the table is parsed, and every entry a reader could
// ask for is looked up again by name and read to its terminating 0 byte.
#include "FuzzQuiet.h"
#include "Resource/DemoArchive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DemoArchive archive;
    if (!archive.LoadBytes(std::vector<uint8_t>(data, data + size), "fuzz.qdb"))
        return 0;
    unsigned sum = 0;
    for (const ArchiveEntry& entry : archive.Entries()) {
        const ArchiveEntry* found = archive.Find(std::string(entry.name));
        if (!found || found->data[found->size] != 0)
            abort();  // every name is findable, and its data ends in a 0 byte
        for (uint32_t i = 0; i < found->size; ++i)
            sum += found->data[i];
    }
    return sum == 0xFFFFFFFFu;  // keeps the reads from being optimised away
}
