/*
 * Reads an MRZ scene and its animation file back into the converter's OutNode tree, tracks and
 * texture list, and renames a loaded scene with a prefix. LoadConvertedScene reads both files,
 * passes their bytes to the Aster loader and animation reader, and converts the tree recursively
 * with FromNode. It then collects the image files in the scene's folder. PrefixNames walks the
 * same tree through PrefixNode and gives tracks and texture files the same prefix, so references
 * between them still match.
 */
#include "LoadedScene.h"

#include "MrzOutput.h"
#include "Scene/MrzLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace DemoGen {
namespace {

using namespace Aster::SceneGraph;
using Mrzconv::OutKind;
using Mrzconv::OutNode;

std::string ReadFile(const std::string& path)
{
    // A missing or unreadable file yields an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> Indices(const Geometry& g)
{
    std::vector<uint32_t> indices(g.indexCount);
    for (uint32_t i = 0; i < g.indexCount; ++i)
        indices[i] = g.IndexAt(i);
    return indices;
}

OutNode FromNode(const Node& node)
{
    OutNode out;
    out.name = node.name;
    // Each kind fills only its own payload; an Instance sets no kind or payload and keeps
    // OutNode's defaults.
    switch (node.type) {
    case NodeType::Group: out.kind = OutKind::Group; break;
    case NodeType::Transform:
    case NodeType::Joint:
        out.kind = node.type == NodeType::Joint ? OutKind::Joint : OutKind::Transform;
        out.local = static_cast<const Transform&>(node).local;
        break;
    case NodeType::Camera:
        out.kind = OutKind::Camera;
        out.fov = static_cast<const Camera&>(node).fov;
        break;
    case NodeType::Material: {
        const auto& m = static_cast<const Material&>(node);
        out.kind = OutKind::Material;
        // A missing "color" or "color_tex" parameter leaves the OutNode default in place.
        if (auto color = m.vectorParams.find("color"); color != m.vectorParams.end())
            out.material.color = color->second;
        if (auto tex = m.textureParams.find("color_tex"); tex != m.textureParams.end())
            out.material.texture = tex->second;
        break;
    }
    case NodeType::Geometry: {
        const auto& g = static_cast<const Geometry&>(node);
        out.kind = OutKind::Mesh;
        // The record takes the geometry's name, its material's name or an empty string,
        // vertexCount vertices and the index list.
        out.mesh = {g.name, g.material ? g.material->name : "", {g.vertices.get(), g.vertices.get() + g.vertexCount},
                    Indices(g)};
        break;
    }
    case NodeType::GeometryCache: {
        const auto& c = static_cast<const GeometryCache&>(node);
        out.kind = OutKind::MeshCache;
        out.cache.name = c.name;
        out.cache.target = c.target ? c.target->name : "";
        out.cache.vertices.assign(c.vertices.get(), c.vertices.get() + c.vertexCount);
        out.cache.indices = Indices(c);
        // A null joint keeps its slot, with an empty name and a default matrix, so there is one
        // entry for each entry of c.joints.
        for (const Joint* joint : c.joints)
            out.cache.joints.push_back({joint ? joint->name : "", joint ? joint->inverseBind : Matrix4{}});
        out.cache.skin.assign(c.skin.get(), c.skin.get() + c.vertexCount);
        break;
    }
    case NodeType::Instance: break;
    }
    // Children are converted depth first and keep their order.
    if (node.IsContainer())
        for (const auto& child : static_cast<const Group&>(node).children)
            out.children.push_back(FromNode(*child));
    return out;
}

void PrefixNode(OutNode& node, const std::string& prefix)
{
    node.name = prefix + node.name;
    if (node.kind == OutKind::Mesh) {
        node.mesh.name = prefix + node.mesh.name;
        // An empty material stays empty, so a mesh without one does not point at a name made of
        // the prefix alone.
        if (!node.mesh.material.empty())
            node.mesh.material = prefix + node.mesh.material;
    }
    if (node.kind == OutKind::MeshCache) {
        node.cache.name = prefix + node.cache.name;
        node.cache.target = prefix + node.cache.target;
        for (auto& joint : node.cache.joints)
            joint.name = prefix + joint.name;
    }
    if (node.kind == OutKind::Material && !node.material.texture.empty())
        node.material.texture = prefix + node.material.texture;
    for (OutNode& child : node.children)
        PrefixNode(child, prefix);
}

}  // namespace

bool LoadConvertedScene(const std::string& scenePath, Mrzconv::ConvertedScene& scene)
{
    // Both files are read before either is checked, and both must parse for the load to succeed.
    std::string mrz = ReadFile(scenePath);
    NodeTree tree = Aster::MrzLoader().Load(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(mrz.data()), mrz.size()));
    std::string animBytes = ReadFile(Mrzconv::AnimationPathOf(scenePath));
    auto anim = Aster::ReadAnimationSet(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(animBytes.data()), animBytes.size()));
    if (!tree || !anim) {
        fprintf(stderr, "demogen: cannot read %s or its animation\n", scenePath.c_str());
        return false;
    }
    scene.root = FromNode(*tree.root);
    // Tracks are appended to whatever the scene already holds. fps ends up as the last track's
    // frame rate, truncated to int, and is left unchanged when there are no tracks.
    for (const Aster::AnimationTrack& track : anim->Tracks()) {
        scene.tracks.push_back({track.name, track.keys});
        scene.fps = int(track.frameRate);
    }
    std::filesystem::path folder = std::filesystem::path(scenePath).parent_path();
    // Every .png, .jpg or .jpeg file beside the scene is taken, whether or not a material uses it.
    // The extension match is case-sensitive, and the order follows the directory listing.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
            scene.textures.push_back({entry.path().filename().string(), ReadFile(entry.path().string())});
    }
    return true;
}

void PrefixNames(Mrzconv::ConvertedScene& scene, const std::string& prefix)
{
    PrefixNode(scene.root, prefix);
    for (auto& track : scene.tracks)
        track.name = prefix + track.name;
    // This matches the texture references that PrefixNode changes, e.g. "k." turns "skin.png" into
    // "k.skin.png" on both sides.
    for (auto& texture : scene.textures)
        texture.fileName = prefix + texture.fileName;
}

}  // namespace DemoGen
