/*
 * Converts one assimp scene into a ConvertedScene, with all passes sharing state through a
 * ConvertContext. The passes run in a fixed order. First, nodes are indexed by name, cameras are
 * matched to nodes, the default camera is picked, joints and skinned meshes are found, and every
 * node is named. Then the output tree, the skins and the clips are built, and finally the bounds,
 * the scale and an optional orbit camera are applied. BuildNode reads nodeNames, so naming must
 * come before building.
 */
#include "SceneConverter.h"

#include "AssimpMath.h"
#include "ConvertContext.h"
#include "DepthRange.h"
#include "Report.h"
#include "SceneTransform.h"

#include <filesystem>
#include <functional>

namespace Mrzconv {
namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void IndexNodes(ConvertContext& ctx, const aiNode& node)
{
    // Every node is visited depth-first, so that camera, bone and --camera names can later be
    // resolved through FindNode.
    ctx.nodesByName.emplace(node.mName.C_Str(), &node);
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        IndexNodes(ctx, *node.mChildren[i]);
}

void FindCameras(ConvertContext& ctx)
{
    // A camera is tied to the node that carries its own name. A camera with no such node stays out
    // of ctx.cameras.
    for (unsigned i = 0; i < ctx.source.mNumCameras; ++i)
        if (const aiNode* node = FindNode(ctx, ctx.source.mCameras[i]->mName.C_Str()))
            ctx.cameras.emplace(node, ctx.source.mCameras[i]);
}

bool ChooseDefaultCamera(ConvertContext& ctx)
{
    const std::string& wanted = ctx.options.cameraNode;
    if (wanted.empty())
        return true;
    const aiNode* node = FindNode(ctx, wanted);
    // The named node must exist and must also hold a camera.
    if (!node || !ctx.cameras.count(node)) {
        ReportError("no camera node named " + wanted + " (--list shows the cameras)");
        return false;
    }
    ctx.defaultCamera = node;
    return true;
}

// Bone nodes, plus the node of a skinned mesh that has vertices without
// weights; the first node that holds each skinned mesh. A bone that is no
// node loses its influences (ConvertSkinnedMesh).
void FindJoints(ConvertContext& ctx)
{
    std::function<void(const aiNode&)> visit = [&](const aiNode& node) {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            unsigned index = node.mMeshes[i];
            const aiMesh& mesh = *ctx.source.mMeshes[index];
            // Only skinned meshes are recorded, each at the first node that holds it. Later nodes
            // holding the same mesh are skipped.
            if (mesh.mNumBones == 0 || ctx.skinnedMeshes.count(index))
                continue;
            ctx.skinnedMeshes[index] = &node;
            // The node holding a skinned mesh becomes a joint as well, alongside the bone nodes
            // that resolve by name.
            ctx.joints.insert(&node);
            for (unsigned b = 0; b < mesh.mNumBones; ++b)
                if (const aiNode* joint = FindNode(ctx, mesh.mBones[b]->mName.C_Str()))
                    ctx.joints.insert(joint);
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            visit(*node.mChildren[i]);
    };
    visit(*ctx.source.mRootNode);
}

void NameNodes(ConvertContext& ctx)
{
    std::function<void(const aiNode&)> visit = [&](const aiNode& node) {
        // The default camera's node always gets the fixed name "Camera". ConvertScene reserved
        // that name before any other claim, so no source node receives it.
        ctx.nodeNames[&node] = &node == ctx.defaultCamera ? "Camera" : ctx.names.Claim(node.mName.C_Str());
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            visit(*node.mChildren[i]);
    };
    visit(*ctx.source.mRootNode);
}

bool BuildNode(ConvertContext& ctx, const aiNode& node, OutNode& out)
{
    out.kind = ctx.joints.count(&node) ? OutKind::Joint : OutKind::Transform;
    out.name = ctx.nodeNames.at(&node);
    out.local = ToMatrix4(node.mTransformation);
    auto camera = ctx.cameras.find(&node);
    if (camera != ctx.cameras.end())
        ConvertCamera(ctx, node, *camera->second, out);
    // Only meshes without bones are converted here. Skinned ones are converted after the whole
    // tree, in ConvertScene.
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
        if (ctx.source.mMeshes[node.mMeshes[i]]->mNumBones == 0 && !ConvertStaticMesh(ctx, node.mMeshes[i], out))
            return false;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        // The child record is appended first and then built in place.
        out.children.emplace_back();
        if (!BuildNode(ctx, *node.mChildren[i], out.children.back()))
            return false;
    }
    return true;
}

void WarnDropped(const aiScene& source)
{
    if (source.mNumLights > 0)
        ReportWarning(std::to_string(source.mNumLights) + " light(s) dropped: the player has no lights");
}

}  // namespace

const aiNode* FindNode(const ConvertContext& ctx, const std::string& name)
{
    auto found = ctx.nodesByName.find(name);
    return found != ctx.nodesByName.end() ? found->second : nullptr;
}

bool ConvertScene(const aiScene& source, const std::string& inputPath, const ConvertOptions& options,
                  ConvertedScene& out)
{
    std::filesystem::path path(inputPath);
    ConvertContext ctx(source, options, out);
    ctx.inputFolder = path.parent_path().string();
    std::string extension = Lower(path.extension().string());
    // The extension is compared in lower case, so "Model.GLB" counts as glTF. Other extensions
    // leave ctx.format unchanged.
    if (extension == ".gltf" || extension == ".glb")
        ctx.format = SourceFormat::Gltf;
    else if (extension == ".dae" || extension == ".zae")
        ctx.format = SourceFormat::Collada;
    out.fps = options.fps;
    // "Camera" is reserved before any node is named, so that only the camera this run creates or
    // picks is called that.
    if (options.orbit.enabled || !options.cameraNode.empty())
        ctx.names.Claim("Camera");

    IndexNodes(ctx, *source.mRootNode);
    FindCameras(ctx);
    if (!ChooseDefaultCamera(ctx))
        return false;
    FindJoints(ctx);
    WarnDropped(source);
    NameNodes(ctx);

    out.root.kind = OutKind::Group;
    // The root group is named after the file stem, for example "robot" for "models/robot.glb". The
    // name is claimed so that no node can reuse it.
    out.root.name = ctx.names.Claim(path.stem().string());
    // Material records become the root's first children, and the model tree is appended after
    // them.
    out.root.children = ConvertMaterials(ctx);
    WarnClampedCoordinates(ctx);
    out.root.children.emplace_back();
    if (!BuildNode(ctx, *source.mRootNode, out.root.children.back()))
        return false;
    // Skins come after the tree: their joints must be read first.
    for (auto& [index, node] : ctx.skinnedMeshes)
        if (!ConvertSkinnedMesh(ctx, index, *node, out.root))
            return false;
    if (!ConvertClips(ctx))
        return false;

    out.bounds = ComputeBounds(out);
    // For example, with a scale of 2, a fitRadius of 10 and a radius of 4, the factor becomes 2 ×
    // 10 / 4 = 5. The bounds are recomputed after scaling because the radius changes.
    float scale = options.scale;
    if (options.fitRadius > 0 && out.bounds.radius > 0)
        scale *= options.fitRadius / out.bounds.radius;
    if (scale != 1.0f) {
        ScaleScene(out, scale);
        out.bounds = ComputeBounds(out);
    }
    // The orbit camera is added after scaling, so it circles the final bounds.
    if (options.orbit.enabled)
        AddOrbitCamera(out, options.orbit);
    WarnOutsideDepthRange(out, options.orbit);
    return true;
}

}  // namespace Mrzconv
