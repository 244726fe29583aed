// Watches a folder and every folder below it for saved files (inotify), for
// the live development mode: the player asks once per frame what changed.
#pragma once

#include <map>
#include <set>
#include <string>

class FolderWatcher {
public:
    FolderWatcher() = default;
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Starts watching dir and its subfolders, those made later included.
    // False, with one log line, when inotify or the folder refuses.
    bool Watch(const std::string& dir);

    // The files below the folder (paths relative to it, "/" between
    // folders) written and closed, moved in or out, or deleted since the
    // last call, each once however many events it had. Never waits.
    std::set<std::string> TakeChanges();

    // True once after TakeChanges met an overflow of the kernel's event
    // queue: events were lost, so what changed is unknown and the caller
    // must read the whole folder again. Folders made meanwhile are watched
    // from then on.
    bool TakeOverflow();

    // True once after TakeChanges met a folder made or moved in: files
    // written into it before it was watched gave no event, so the caller
    // reads the folder again whole.
    bool TakeFoldersAdded();

private:
    void AddFolder(const std::string& relative);
    void ReadEvents(std::set<std::string>& changes);

    int fd = -1;
    std::string root;
    std::map<int, std::string> folders;  // watch descriptor -> folder relative to root ("" or "a/b/")
    bool overflowed = false;
    bool foldersAdded = false;
};
