/*
 * Merges converted models into one scene and builds sampled key tracks. PlaceModel renames a
 * model, hangs its root under a given parent, moves its tracks and textures into the scene and
 * hands back its skinned meshes. AddTrack samples a matrix function once per frame, and FindTrack
 * looks a track up by name.
 */
#include "Compose.h"

#include "LoadedScene.h"

#include <set>

namespace DemoGen {

std::vector<OutNode> PlaceModel(ConvertedScene& scene, OutNode& parent, ConvertedScene model,
                                const std::string& prefix)
{
    // Prefixing first keeps each cache's target equal to its mesh's prefixed name for the match
    // below.
    PrefixNames(model, prefix);
    OutNode root = std::move(model.root);
    // Skinned meshes are the caches and their targets; mrzconv writes each
    // target just before its cache, and that order stays.
    std::set<std::string> targets;
    for (const OutNode& child : root.children)
        if (child.kind == OutKind::MeshCache)
            targets.insert(child.cache.target);
    std::vector<OutNode> skins, staying;
    // Only the root's direct children are sorted, and each list keeps their original order.
    for (OutNode& child : root.children) {
        bool skinned = child.kind == OutKind::MeshCache || (child.kind == OutKind::Mesh && targets.count(child.name));
        (skinned ? skins : staying).push_back(std::move(child));
    }
    root.kind = OutKind::Transform;
    root.children = std::move(staying);
    parent.children.push_back(std::move(root));
    for (auto& track : model.tracks)
        scene.tracks.push_back(std::move(track));
    for (auto& texture : model.textures)
        scene.textures.push_back(std::move(texture));
    return skins;
}

void AddTrack(ConvertedScene& scene, const std::string& name, int count, float value,
              const std::function<Matrix4(double)>& matrix)
{
    Mrzconv::OutTrack track{name, {}};
    for (int k = 0; k < count; ++k)
        track.keys.push_back({matrix(double(k) / scene.fps), value});
    scene.tracks.push_back(std::move(track));
}

Mrzconv::OutTrack* FindTrack(ConvertedScene& scene, const std::string& name)
{
    // The first match wins, and the pointer stays valid only until scene.tracks grows.
    for (auto& track : scene.tracks)
        if (track.name == name)
            return &track;
    return nullptr;
}

}  // namespace DemoGen
