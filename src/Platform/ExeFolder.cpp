/*
 * Reads the /proc/self/exe link and keeps its text up to and including the last slash.
 */
#include "Platform/ExeFolder.h"

#include <unistd.h>

std::string ExecutableFolder()
{
    char path[2048];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string full(path, size_t(n));
    return full.substr(0, full.rfind('/') + 1);
}
