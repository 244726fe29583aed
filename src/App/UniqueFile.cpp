#include "App/UniqueFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

// mkstemps makes the file private to the user; a video is not.
bool MakeUniqueFile(std::string& name, const std::string& suffix)
{
    std::string pattern = name + "XXXXXX" + suffix;
    int fd = mkstemps(pattern.data(), int(suffix.size()));
    if (fd < 0)
        return false;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    name = pattern;
    return true;
}
