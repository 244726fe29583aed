// Meshes: vertices and triangles of an aiMesh as MRZ mesh records, and the
// skin of a skinned mesh as an MSC record bound to its joints.
#include "AssimpMath.h"
#include "ConvertContext.h"
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace Mrzconv {
namespace {

using Aster::SceneGraph::MeshVertex;
using Aster::SceneGraph::SkinWeights;

uint8_t ColorByte(float c)
{
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

std::vector<MeshVertex> ConvertVertices(const aiMesh& mesh)
{
    std::vector<MeshVertex> vertices(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        MeshVertex& v = vertices[i];
        const aiVector3D& p = mesh.mVertices[i];
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        aiColor4D c = mesh.mColors[0] ? mesh.mColors[0][i] : aiColor4D(1, 1, 1, 1);
        v.color[0] = ColorByte(c.r), v.color[1] = ColorByte(c.g);
        v.color[2] = ColorByte(c.b), v.color[3] = ColorByte(c.a);
        aiVector3D n = mesh.mNormals ? mesh.mNormals[i] : aiVector3D(0, 0, 0);
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        aiVector3D uv = mesh.mTextureCoords[0] ? mesh.mTextureCoords[0][i] : aiVector3D(0, 0, 0);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
    }
    return vertices;
}

std::vector<uint32_t> ConvertIndices(const aiMesh& mesh)
{
    std::vector<uint32_t> indices;
    indices.reserve(size_t(mesh.mNumFaces) * 3);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 3)
            indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
    }
    return indices;
}

bool HasTriangles(const aiMesh& mesh)
{
    if (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)
        return true;
    ReportWarning("mesh " + std::string(mesh.mName.C_Str()) + " has points or lines only; dropped");
    return false;
}

void WarnDropped(const aiMesh& mesh)
{
    std::string name = mesh.mName.C_Str();
    if (mesh.mNumAnimMeshes > 0)
        ReportWarning("mesh " + name + ": morph targets dropped");
    if (mesh.mTextureCoords[1])
        ReportWarning("mesh " + name + ": texture coordinates beyond the first set dropped");
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Per vertex: its (joint, weight) pairs, strongest first.
using Influences = std::vector<std::vector<std::pair<int, float>>>;

// jointOf maps a bone to its joint, or to -1 for a bone that is no node of
// the model, whose weights are dropped and counted in dropped.
Influences GatherInfluences(const aiMesh& mesh, const std::vector<int>& jointOf, size_t& dropped)
{
    Influences influences(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& vw = bone.mWeights[w];
            if (vw.mVertexId >= mesh.mNumVertices || !(vw.mWeight > 0))
                continue;
            if (jointOf[b] < 0)
                ++dropped;
            else
                influences[vw.mVertexId].emplace_back(jointOf[b], vw.mWeight);
        }
    }
    for (auto& list : influences)
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.second > b.second; });
    return influences;
}

// The cache's joints: one per bone that is a node, bound with assimp's
// offset matrix, which is exactly the inverse bind matrix. Fills jointOf
// (see GatherInfluences) and names the bones that are no node in missing.
std::vector<Aster::JointBinding> BindJoints(const ConvertContext& ctx, const aiMesh& mesh, std::vector<int>& jointOf,
                                            std::string& missing)
{
    std::vector<Aster::JointBinding> joints;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const aiNode* node = FindNode(ctx, bone.mName.C_Str());
        if (!node) {
            jointOf.push_back(-1);
            missing += (missing.empty() ? "" : ", ") + std::string(bone.mName.C_Str());
            continue;
        }
        jointOf.push_back(int(joints.size()));
        joints.push_back({ctx.nodeNames.at(node), ToMatrix4(bone.mOffsetMatrix)});
    }
    return joints;
}

// The eight strongest influences, renormalised to sum 1; the list ends at
// the first weight below the player's threshold. A vertex with none is
// bound to restJoint with weight 1.
SkinWeights PackWeights(std::vector<std::pair<int, float>> list, int restJoint)
{
    SkinWeights s{};
    if (list.size() > size_t(Aster::SceneGraph::MaxInfluences))
        list.resize(Aster::SceneGraph::MaxInfluences);
    float sum = 0;
    for (auto& [joint, weight] : list)
        sum += weight;
    if (sum <= 0) {
        s.indices[0] = uint8_t(restJoint);
        s.weights[0] = 1.0f;
        return s;
    }
    int n = 0;
    for (auto& [joint, weight] : list) {
        float w = weight / sum;
        if (w < Aster::SceneGraph::NegligibleWeight)
            break;
        s.indices[n] = uint8_t(joint);
        s.weights[n++] = w;
    }
    return s;
}

// The box of a mesh's texture coordinates, or false when it leaves 0..1
// nowhere its texture repeats.
bool LeavesRepeatingTexture(const aiMesh& mesh, const RepeatingTexture& texture, aiVector3D& lo, aiVector3D& hi)
{
    if (texture.file.empty() || !mesh.mTextureCoords[0] || mesh.mNumVertices == 0)
        return false;
    lo = hi = mesh.mTextureCoords[0][0];
    for (unsigned i = 1; i < mesh.mNumVertices; ++i) {
        const aiVector3D& uv = mesh.mTextureCoords[0][i];
        lo.x = std::min(lo.x, uv.x), lo.y = std::min(lo.y, uv.y);
        hi.x = std::max(hi.x, uv.x), hi.y = std::max(hi.y, uv.y);
    }
    const float slack = 0.01f;  // a clamped edge texel stretched this far looks the same
    return (texture.u && (lo.x < -slack || hi.x > 1 + slack)) || (texture.v && (lo.y < -slack || hi.y > 1 + slack));
}

// The meshes whose coordinates leave 0..1 on one texture, and where they reach.
struct Overreach {
    std::vector<std::string> meshes;
    aiVector3D lo, hi;
};

std::string MeshList(const std::vector<std::string>& names)
{
    std::string list = names.size() == 1 ? "mesh " : "meshes ";
    for (size_t i = 0; i < names.size() && i < 3; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > 3)
        list += " and " + std::to_string(names.size() - 3) + " more";
    return list;
}

}  // namespace

// One line per texture, however many meshes and nodes use it.
void WarnClampedCoordinates(const ConvertContext& ctx)
{
    std::map<std::string, Overreach> byTexture;
    for (unsigned i = 0; i < ctx.source.mNumMeshes; ++i) {
        const aiMesh& mesh = *ctx.source.mMeshes[i];
        const RepeatingTexture& texture = ctx.repeatingTextures[mesh.mMaterialIndex];
        aiVector3D lo, hi;
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || !LeavesRepeatingTexture(mesh, texture, lo, hi))
            continue;
        Overreach& reach = byTexture.try_emplace(texture.file, Overreach{{}, lo, hi}).first->second;
        reach.meshes.push_back(mesh.mName.C_Str());
        reach.lo.x = std::min(reach.lo.x, lo.x), reach.lo.y = std::min(reach.lo.y, lo.y);
        reach.hi.x = std::max(reach.hi.x, hi.x), reach.hi.y = std::max(reach.hi.y, hi.y);
    }
    for (const auto& [file, reach] : byTexture)
        ReportWarning(file + " is set to repeat, and the texture coordinates of " + MeshList(reach.meshes) +
                      " run from (" + Number(reach.lo.x) + ", " + Number(reach.lo.y) + ") to (" + Number(reach.hi.x) +
                      ", " + Number(reach.hi.y) + "), outside 0..1; the player clamps textures to their edges, so "
                      "the picture will differ (tile with fract(uv) in an effect, or keep the coordinates within "
                      "0..1)");
}

bool ConvertStaticMesh(ConvertContext& ctx, unsigned meshIndex, OutNode& parent)
{
    const aiMesh& mesh = *ctx.source.mMeshes[meshIndex];
    if (!HasTriangles(mesh))
        return true;
    WarnDropped(mesh);
    OutNode node;
    node.kind = OutKind::Mesh;
    node.name = ctx.names.Claim(mesh.mName.C_Str());
    node.mesh.name = node.name;
    node.mesh.material = ctx.materialNames[mesh.mMaterialIndex];
    node.mesh.vertices = ConvertVertices(mesh);
    node.mesh.indices = ConvertIndices(mesh);
    parent.children.push_back(std::move(node));
    return true;
}

bool ConvertSkinnedMesh(ConvertContext& ctx, unsigned meshIndex, const aiNode& node, OutNode& root)
{
    const aiMesh& mesh = *ctx.source.mMeshes[meshIndex];
    std::string meshName = mesh.mName.C_Str();
    if (!HasTriangles(mesh))
        return true;
    WarnDropped(mesh);

    std::vector<int> jointOf;
    std::string missing;
    std::vector<Aster::JointBinding> joints = BindJoints(ctx, mesh, jointOf, missing);
    size_t dropped = 0;
    Influences influences = GatherInfluences(mesh, jointOf, dropped);
    if (!missing.empty())
        ReportWarning("mesh " + meshName + ": joints that are no node of the model (" + missing + "); their " +
                      std::to_string(dropped) + " influences dropped");
    bool unweighted = std::any_of(influences.begin(), influences.end(), [](auto& l) { return l.empty(); });
    size_t jointCount = joints.size() + (unweighted ? 1 : 0);
    if (jointCount > size_t(Aster::SceneGraph::GeometryCache::MaxJoints)) {
        ReportError("mesh " + meshName + " uses " + std::to_string(jointCount) +
                    " joints; the player skins with at most 256");
        return false;
    }

    OutNode target;
    target.kind = OutKind::Mesh;
    target.name = ctx.names.Claim(meshName);
    target.mesh.name = target.name;
    target.mesh.material = ctx.materialNames[mesh.mMaterialIndex];
    target.mesh.vertices = ConvertVertices(mesh);
    target.mesh.indices = ConvertIndices(mesh);

    OutNode cache;
    cache.kind = OutKind::MeshCache;
    cache.name = ctx.names.Claim(target.name + "-skin");
    cache.cache.name = cache.name;
    cache.cache.target = target.name;
    cache.cache.vertices = target.mesh.vertices;
    cache.cache.indices = target.mesh.indices;
    // The skinned mesh hangs right below the root group, so the player's
    // mesh space is the model's root space and its palette entry for a
    // joint is the joint's world matrix times the inverse bind matrix.
    cache.cache.joints = std::move(joints);
    // Vertices without weights follow the node that holds the mesh.
    int restJoint = int(cache.cache.joints.size());
    if (unweighted) {
        ReportWarning("mesh " + meshName + ": vertices without joint weights follow the mesh's node");
        cache.cache.joints.push_back({ctx.nodeNames.at(&node), Matrix4{}});
    }
    for (auto& list : influences)
        cache.cache.skin.push_back(PackWeights(list, restJoint));

    root.children.push_back(std::move(target));
    root.children.push_back(std::move(cache));
    return true;
}

}  // namespace Mrzconv
