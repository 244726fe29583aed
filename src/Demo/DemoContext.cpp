#include "Demo/DemoContext.h"

#include "Render/SceneSource.h"
#include "Resource/DemoFolder.h"

#include <cstring>

DemoContext::DemoContext()
    : sink([this](const char* level, const char* message) { Heard(level, message); })
{
}

bool DemoContext::OpenArchive(const std::string& path)
{
    return archive.Load(path);
}

bool DemoContext::OpenFolder(const std::string& dir, uint64_t maxBytes, std::string& error)
{
    return OpenDemoFolder(dir, archive, error, maxBytes, &folderHeld);
}

SceneSource DemoContext::SceneSourceWith(TextureCache& textures)
{
    return {archive, effects, textures, programs};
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

void DemoContext::Heard(const char* level, const char* message)
{
    if (std::strcmp(level, "[ERR]") == 0) {
        if (firstError.empty()) {
            firstError = message;
            // Some entries end in their own line feed.
            while (!firstError.empty() && firstError.back() == '\n')
                firstError.pop_back();
        }
        if (errorHook)
            errorHook(message);
    }
    problems.Add(loading ? *loading : std::string(), level, message);
}

DemoContext::Loading::Loading(DemoContext& context, const std::string& file, bool fresh)
    : context(context), previous(context.loading)
{
    if (fresh)
        context.problems.Forget(file);
    context.loading = &file;
}
