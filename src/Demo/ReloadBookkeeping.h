// What live development's reloads keep track of beside a demo's records:
// while a rebuild runs, the previous objects it may take over; the textures
// a saved picture replaced, alive while a scene that failed to reload may
// still draw with them; and the error of the last reload. The demo rebuilds
// its records itself (DemoReload.cpp) and asks this what to take over.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Effect;
class RenderBuffer;
class Texture;

namespace Aster {
class Scene;
}

class ReloadBookkeeping {
public:
    // While a rebuild runs: the previous objects it may take over (or keep,
    // when their new version fails), and the files that changed.
    struct Kept {
        std::map<std::string, std::unique_ptr<RenderBuffer>> buffers;
        std::map<std::string, std::string> bufferFormats;
        std::map<std::string, std::unique_ptr<Aster::Scene>> scenes;
        std::map<std::string, std::unique_ptr<Effect>> effects;
        std::set<std::string> changed;
        std::set<std::string> sceneFiles;  // the changed files that may be a scene's
        bool all = false;  // every file counts as changed (R): only buffers are taken over
    };

    ReloadBookkeeping();
    ~ReloadBookkeeping();
    ReloadBookkeeping(const ReloadBookkeeping&) = delete;
    ReloadBookkeeping& operator=(const ReloadBookkeeping&) = delete;

    // Starts a reload without an error, having reloaded nothing yet.
    void Begin()
    {
        error.clear();
        reloaded.clear();
    }
    // what ("scene cube", "effect post.fx") was built again.
    void Note(std::string what) { reloaded.push_back(std::move(what)); }
    // What the last reload built again, failed or not.
    const std::vector<std::string>& Reloaded() const { return reloaded; }
    // Logs line as an error; it is the reload's error from now on.
    void Fail(std::string line);
    // The error of the last reload; empty after one without.
    const std::string& Error() const { return error; }

    std::unique_ptr<Kept> kept;  // null but while a rebuild runs

    // Textures dropped from the cache, kept alive while a scene made before
    // them may still draw with them.
    void Retire(std::vector<std::unique_ptr<Texture>> dropped);
    // scene failed to reload and goes on drawing with what it borrowed.
    void KeepRetiredFor(const Aster::Scene* scene) { scenesOnRetiredTextures.insert(scene); }
    // Frees the retired textures once none of the scenes failed to reload.
    void FreeRetired(const std::map<std::string, std::unique_ptr<Aster::Scene>>& scenes);
    // Drops every retired texture (the scenes are gone).
    void Clear();

private:
    std::vector<std::unique_ptr<Texture>> retiredTextures;
    std::set<const Aster::Scene*> scenesOnRetiredTextures;
    std::string error;
    std::vector<std::string> reloaded;
};

// The object of that name, moved out of a rebuild's kept objects; null
// when there is none.
template <class Object>
std::unique_ptr<Object> TakeKept(std::map<std::string, std::unique_ptr<Object>>& from, const std::string& name)
{
    auto found = from.find(name);
    return found == from.end() ? nullptr : std::move(found->second);
}
