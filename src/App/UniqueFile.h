// New files under names no one else uses, for the temporary files that a
// capture or a join writes beside its output before renaming it.
#pragma once

#include <string>

// Makes a new empty file named name + six random characters + suffix, with
// the permissions of any new file, and sets name to it. False when it
// cannot be made (errno tells why).
bool MakeUniqueFile(std::string& name, const std::string& suffix);
