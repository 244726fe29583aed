// qdbpack DIR -o FILE: every file below DIR becomes an entry named by its
// path below DIR with "\" between folders, in byte-wise name order, read by
// the library's ReadDemoFolder, so the player plays DIR as it plays FILE.
//
// A symlink could carry a file from anywhere on the machine into an archive
// meant for strangers, so each one is reported on standard output (see
// DemoFolder.h for what is done with it); a link whose target lies outside
// DIR, or that leads nowhere, fails the whole pack, or with
// skipOutsideLinks is skipped with a warning.
//
// The music demo.lua names is not packed: the player reads it beside the
// archive, so it is copied there from DIR (or, when DIR lacks it, the user
// is told where to put it).
#pragma once

#include <filesystem>

namespace Qdbpack {

// Returns the exit code; the archive at output is replaced only once the new
// one is complete, and not at all when packing fails.
int PackFolder(const std::filesystem::path& dir, const std::filesystem::path& output, bool skipOutsideLinks);

}  // namespace Qdbpack
