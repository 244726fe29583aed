// The C heap backed by transparent huge pages. A start writes a few hundred
// megabytes of fresh memory (decoded pictures, the driver's textures and
// render targets, scene data), and each fresh 4 KiB page is a fault of its
// own: on a virtual machine, where a fault costs 10 to 20 microseconds, they
// were a quarter of a start's processor time. With 2 MiB pages there are
// 512 times fewer. The kernel gives huge pages only to memory advised for
// them (the usual "madvise" setting), and glibc advises none by itself.
#pragma once

// Makes blocks up to 32 MiB come from the heap (not from mappings of their
// own, made afresh and given back one by one) for every thread, keeps the
// heap's top instead of handing it back, grows the heap once by 256 MiB and
// advises that part for huge pages; past it the heap grows as usual. For the player's main,
// first thing, before any thread starts: it sets the allocator of the
// whole process. False when nothing was advised (another allocator, no
// room for the heap to grow, a kernel without huge pages): the heap then
// simply works with small pages.
bool UseHugePageHeap();
