#include "Platform/FolderWatcher.h"

#include "Platform/Log.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Saves only: a file written in place reports once when closed, not on each
// write; an editor's save through a temporary file ends in a move.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

}  // namespace

FolderWatcher::~FolderWatcher()
{
    if (fd >= 0)
        close(fd);
}

bool FolderWatcher::Watch(const std::string& dir)
{
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        LogError("Cannot watch %s: %s", dir.c_str(), strerror(errno));
        return false;
    }
    root = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    AddFolder("");
    if (folders.empty()) {
        LogError("Cannot watch %s: %s", dir.c_str(), strerror(errno));
        return false;
    }
    return true;
}

void FolderWatcher::AddFolder(const std::string& relative)
{
    int watch = inotify_add_watch(fd, (root + relative).c_str(), kFileEvents | IN_ONLYDIR);
    if (watch < 0)
        return;  // gone again, or not a folder
    folders[watch] = relative;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root + relative, error))
        if (entry.is_directory(error) && !entry.is_symlink(error))
            AddFolder(relative + entry.path().filename().string() + "/");
}

std::set<std::string> FolderWatcher::TakeChanges()
{
    std::set<std::string> changes;
    if (fd >= 0)
        ReadEvents(changes);
    return changes;
}

bool FolderWatcher::TakeFoldersAdded()
{
    const bool added = foldersAdded;
    foldersAdded = false;
    return added;
}

bool FolderWatcher::TakeOverflow()
{
    const bool lost = overflowed;
    overflowed = false;
    return lost;
}

void FolderWatcher::ReadEvents(std::set<std::string>& changes)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t length = read(fd, buffer, sizeof buffer);
        if (length <= 0)
            return;  // EAGAIN: nothing more for now
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
                AddFolder("");  // a folder made among the lost events is not watched yet
                continue;
            }
            if (event->mask & IN_IGNORED) {
                folders.erase(event->wd);  // the folder went away
                continue;
            }
            auto folder = folders.find(event->wd);
            if (folder == folders.end() || event->len == 0)
                continue;
            const std::string path = folder->second + event->name;
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    AddFolder(path + "/");  // its files count from now on
                    foldersAdded = true;
                }
                continue;
            }
            if (!(event->mask & IN_CREATE))  // a new file counts once it is written
                changes.insert(path);
        }
    }
}
