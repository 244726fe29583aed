// qdbpack DIR -o FILE: every file below DIR becomes an entry named by its
// path below DIR with "\" between folders, in byte-wise name order.
//
// A symlink could carry a file from anywhere on the machine into an archive
// meant for strangers, so each one is looked at and reported on standard
// output: a link to a file inside DIR is packed under the link's name; a
// link to a folder inside DIR is not followed (its files are packed where
// they really are); a link whose target lies outside DIR, or that leads
// nowhere, fails the whole pack, or with skipOutsideLinks is skipped with a
// warning.
#pragma once

#include <filesystem>

namespace Qdbpack {

// Returns the exit code; the archive at output is replaced only once the new
// one is complete, and not at all when packing fails.
int PackFolder(const std::filesystem::path& dir, const std::filesystem::path& output, bool skipOutsideLinks);

}  // namespace Qdbpack
