// qdbpack --extract FILE DIR: the entries of an archive written back as
// files below DIR, all or none.
//
// Before anything is written, every name must stay inside DIR (no "..", no
// absolute path, drive letter, "/" or empty part), no entry may be a file
// and the folder of another ("a" and "a\b"), and nothing already in DIR may
// stand in the way (a file where a folder is needed, a folder or a symlink
// where a file goes: a symlink could lead the write outside DIR). Then the
// files are written into a staging folder inside DIR and moved into place
// once all of them are written; a failure on the way removes the staging
// folder and leaves DIR as it was.
#pragma once

#include <filesystem>
#include <string>

namespace Qdbpack {

// Returns the exit code, after one error line when it fails.
int ExtractArchive(const std::string& archivePath, const std::filesystem::path& dir);

}  // namespace Qdbpack
