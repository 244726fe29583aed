// A demo context's archive read from a demo folder, which runs demo.lua to
// find the music (DemoFolder): the native player's alone.
#include "Demo/DemoContext.h"

#include "Resource/DemoFolder.h"

bool DemoContext::OpenFolder(const std::string& dir, uint64_t maxBytes, std::string& error)
{
    return OpenDemoFolder(dir, archive, error, maxBytes, &folderHeld);
}

bool DemoContext::ReadFolderAgain(const std::string& dir, uint64_t maxBytes, const std::set<std::string>* changed)
{
    Working working(*this);
    std::string error;
    if (changed ? UpdateDemoFolder(dir, archive, *changed, folderHeld, error, maxBytes) : OpenFolder(dir, maxBytes, error))
        return true;
    LogError("%s: the last good demo stays", error.c_str());
    return false;
}
