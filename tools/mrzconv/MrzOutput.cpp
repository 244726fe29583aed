/*
 * Writes a ConvertedScene to disk. The OutNode tree is flattened depth first into MRZ records, the
 * tracks go to an animation file named after the scene, and each texture is written beside the
 * scene. Both the scene and the animation are built in memory first; files are then written in the
 * order scene, animation, textures, and the first failure stops the rest.
 */
#include "MrzOutput.h"

#include "Report.h"
#include "Scene/AnimWriter.h"
#include "Scene/MrzWriter.h"

#include <filesystem>
#include <fstream>

namespace Mrzconv {
namespace {

namespace fs = std::filesystem;

// Each node's record comes before its children's and carries its depth in the tree, with the root
// at 0; that depth must fit in the byte the writer takes.
bool WriteRecords(Aster::MrzWriter& writer, const OutNode& node, int depth)
{
    if (depth > 255) {
        ReportError("the model's hierarchy is deeper than the 255 levels an MRZ file holds");
        return false;
    }
    uint8_t d = uint8_t(depth);
    switch (node.kind) {
    case OutKind::Group: writer.WriteGroup(d, node.name); break;
    case OutKind::Transform: writer.WriteTransform(d, node.name, node.local); break;
    case OutKind::Joint: writer.WriteJoint(d, node.name, node.local); break;
    case OutKind::Camera: writer.WriteCamera(d, node.name, node.fov); break;
    case OutKind::Mesh: writer.WriteMesh(d, node.mesh); break;
    case OutKind::MeshCache: writer.WriteMeshCache(d, node.cache); break;
    case OutKind::Material: {
        Aster::SceneGraph::Material material(node.name);
        material.vectorParams["color"] = node.material.color;
        if (!node.material.texture.empty())
            material.textureParams["color_tex"] = node.material.texture;
        writer.WriteMaterial(d, material);
        break;
    }
    }
    // A failure deep in the tree reports its error once and then returns false up every level,
    // which ends the walk.
    for (const OutNode& child : node.children)
        if (!WriteRecords(writer, child, depth + 1))
            return false;
    return true;
}

bool WriteBytes(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    // Checking the stream after close catches a failed open, a failed write or a failed flush
    // alike.
    if (!out)
        ReportError("cannot write " + path.string());
    return bool(out);
}

}  // namespace

std::string AnimationPathOf(const std::string& scenePath)
{
    // scene.mrz gives scene_mrz.anim. With no dot, rfind returns npos, so the whole path is kept
    // before the suffix.
    return scenePath.substr(0, scenePath.rfind('.')) + "_mrz.anim";
}

bool WriteConvertedScene(const ConvertedScene& scene, const std::string& scenePath)
{
    Aster::MrzWriter writer;
    if (!WriteRecords(writer, scene.root, 0))
        return false;
    // A scene without motion still gets an (empty) animation file: the
    // player reports a missing one as an error.
    Aster::AnimWriter anim(1, scene.fps);
    for (const OutTrack& track : scene.tracks)
        anim.WriteTrack(track.name, track.keys);

    fs::path folder = fs::path(scenePath).parent_path();
    std::error_code error;
    // A bare file name has no parent folder to create. A failure here is not reported on its own,
    // because the write that follows then fails and reports it.
    if (!folder.empty())
        fs::create_directories(folder, error);
    std::vector<uint8_t> mrz = writer.Bytes(), animation = anim.Bytes();
    if (!WriteBytes(scenePath, mrz.data(), mrz.size()) ||
        !WriteBytes(AnimationPathOf(scenePath), animation.data(), animation.size()))
        return false;
    for (const TextureFile& texture : scene.textures)
        if (!WriteBytes(folder / texture.fileName, texture.bytes.data(), texture.bytes.size()))
            return false;
    return true;
}

}  // namespace Mrzconv
