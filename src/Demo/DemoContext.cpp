/*
 * Routes what is logged while the demo works to this context: the sink built in the constructor
 * calls Heard, which keeps the first error, passes each error to the hook and files every entry
 * with the problem book under the file that the innermost open Loading names.
 */
#include "Demo/DemoContext.h"

#include "Render/SceneSource.h"

#include <cstring>

DemoContext::DemoContext()
    : sink([this](const char* level, const char* message) { Heard(level, message); })
{
}

bool DemoContext::OpenArchive(const std::string& path)
{
    return archive.Load(path);
}

SceneSource DemoContext::SceneSourceWith(TextureCache& textures)
{
    return {archive, effects, textures, programs};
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
    // Entries logged while no Loading is open are filed under the empty name.
    problems.Add(loading ? *loading : std::string(), level, message);
}

// Loading scopes nest: each saves the outer file in previous for its destructor to restore.
DemoContext::Loading::Loading(DemoContext& context, const std::string& file, bool fresh)
    : context(context), previous(context.loading)
{
    if (fresh)
        context.problems.Forget(file);
    context.loading = &file;
}
