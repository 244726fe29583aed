// Loading a scene: the MRZ file into a node tree, its default camera, its
// animation file, and the renderer that later makes its GPU objects.
#include "Render/Scene.h"

#include "Core/PrintableText.h"
#include "Resource/DemoArchive.h"
#include "Render/SceneRenderer.h"
#include "Platform/Log.h"
#include "Scene/Animation.h"
#include "Scene/MrzLoader.h"

#include <algorithm>

namespace Aster {

namespace {

bool HasMrzEnding(const std::string& path)
{
    // The comparison is case-sensitive, so a path ending in ".mrz" is rejected as not supported.
    static const std::string ending = ".MRZ";
    return path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

// An MRZ path always has a ".".
std::string AnimationPathOf(const std::string& path)
{
    // "scenes/room.MRZ" gives "scenes/room_mrz.anim"; the separators are kept as they are.
    return path.substr(0, path.rfind('.')) + "_mrz.anim";
}

std::string DirectoryOf(const std::string& path)
{
    std::string folder = path;
    // "scenes/room.MRZ" becomes "scenes\room.MRZ", and the result is "scenes\", separator
    // included.
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const size_t last = folder.rfind('\\');
    return last == std::string::npos ? std::string() : folder.substr(0, last + 1);
}

SceneData::SceneData(RenderContext& context, const SceneSource& source, const std::string& sceneName,
                     const std::string& scenePath)
    : name(sceneName), path(scenePath), renderContext(&context),
      renderer(std::make_unique<SceneRenderer>(context, source))
{
    const std::string shownPath = Printable(path);
    // The initializer list has already made the renderer, so even a rejected scene has one, with a
    // null root and no animation.
    if (!HasMrzEnding(path)) {
        LogError("Not supported type. -> %s", shownPath.c_str());
        return;
    }
    LogDebug("Loading MRZ:[%s]", shownPath.c_str());
    renderer->SetBasePath(DirectoryOf(path));

    {
        // The scope releases the MRZ file as soon as the node tree is built.
        const ResourceFile file(source.archive, path);
        if (!file.ok) {
            LogError("nofile MRZ. [%s]", shownPath.c_str());
            return;
        }
        nodes = MrzLoader().Load(file);
    }
    root = nodes.root.get();
    if (!root) {
        LogError("can't load MRZ. [%s]", shownPath.c_str());
        return;
    }
    LogDebug("Loaded MRZ. [%s]", shownPath.c_str());

    // A missing camera is only a warning, and loading goes on to the animation.
    camera = SceneGraph::FindByName(root, "Camera");
    if (!camera)
        LogWarning("can't find Camera node. [%s]", shownPath.c_str());

    const std::string animationPath = AnimationPathOf(path);
    // The ResourceFile is a temporary that lives until ReadAnimationSet returns; a null result is
    // logged and leaves the rest of the scene in place.
    animation = ReadAnimationSet(ResourceFile(source.archive, animationPath));
    if (!animation)
        LogError("not found Animation. [%s]", Printable(animationPath).c_str());
}

SceneData::~SceneData()
{
    renderer.reset();
    camera = nullptr;
    root = nullptr;
    nodes = {};
    animation.reset();
}

}  // namespace Aster
