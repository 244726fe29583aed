/*
 * Validates an imported assimp scene before conversion. SceneFault first checks the scene's
 * top-level lists for null entries, then the node tree, each mesh, each clip and the embedded
 * textures, and it stops at the first fault. CheckScene reports that fault as one line. A tree
 * deeper than MaxNodeDepth is flagged through tooDeep, not through the fault text, so it gets its
 * own message that names the limit.
 */
#include "SceneCheck.h"

#include "AssimpMath.h"
#include "Report.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace Mrzconv {
namespace {

// The longest clip accepted, in the seconds ClipSeconds computes. ClipFault refuses anything
// longer.
constexpr double MaxClipSeconds = 3600;

// Positions and matrices that are not finite make bounds, fitting and
// skinning meaningless.
bool Finite(const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// A count with no array behind it, or an array with a null entry.
template <class T>
bool AllPresent(T* const* items, unsigned count)
{
    // An empty list needs no array, so a null pointer with a count of zero passes.
    if (count == 0)
        return true;
    if (!items)
        return false;
    for (unsigned i = 0; i < count; ++i)
        if (!items[i])
            return false;
    return true;
}

std::string Named(const char* kind, unsigned index, const aiString& name)
{
    // For example, mesh 3 named Body gives "mesh 3 (Body)", and an unnamed mesh 3 gives "mesh 3".
    return std::string(kind) + " " + std::to_string(index) + (name.length ? " (" + std::string(name.C_Str()) + ")" : "");
}

// Walked with a list of its own, not recursion: the tree may be as deep as
// the file makes it.
std::string NodeFault(const aiScene& s, bool& tooDeep)
{
    // A node reached twice means a shared child or a cycle. Without this set, a cycle would keep
    // the walk going forever.
    std::set<const aiNode*> seen;
    std::vector<std::pair<const aiNode*, int>> open{{s.mRootNode, 0}};
    while (!open.empty()) {
        // Nodes are taken from the back of the list. Order does not matter here, because any fault
        // ends the walk.
        auto [node, depth] = open.back();
        open.pop_back();
        std::string name = node->mName.C_Str();
        if (!seen.insert(node).second)
            return "node " + name + " appears twice in the hierarchy";
        // The walk stops at the first node past the limit. Nothing below it is examined, and
        // CheckScene reports the depth instead of a fault.
        if (depth > MaxNodeDepth) {
            tooDeep = true;
            return {};
        }
        // The 16 matrix entries are read as one run of floats, starting at a1.
        if (!Finite(&node->mTransformation.a1, 16))
            return "node " + name + " has a matrix that is not finite";
        if (node->mNumMeshes && !node->mMeshes)
            return "node " + name + " lists no meshes";
        // Node mesh indices are range-checked here so that the converter can index s.mMeshes with
        // them directly.
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (node->mMeshes[i] >= s.mNumMeshes)
                return "node " + name + " names mesh " + std::to_string(node->mMeshes[i]) + " of " +
                       std::to_string(s.mNumMeshes);
        if (!AllPresent(node->mChildren, node->mNumChildren))
            return "node " + name + " has a missing child";
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            open.emplace_back(node->mChildren[i], depth + 1);
    }
    return {};
}

std::string MeshFault(const aiScene& s, unsigned index)
{
    const aiMesh& m = *s.mMeshes[index];
    std::string what = Named("mesh", index, m.mName);
    if (m.mNumVertices && !m.mVertices)
        return what + " has no vertex positions";
    // Each vertex is read as three floats. The count is widened to size_t before it is multiplied
    // by 3.
    if (m.mNumVertices && !Finite(&m.mVertices[0].x, size_t(m.mNumVertices) * 3))
        return what + " has a vertex position that is not finite";
    if (m.mMaterialIndex >= s.mNumMaterials)
        return what + " names material " + std::to_string(m.mMaterialIndex) + " of " + std::to_string(s.mNumMaterials);
    if (m.mNumFaces && !m.mFaces)
        return what + " lists no faces";
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
        const aiFace& face = m.mFaces[f];
        if (face.mNumIndices && !face.mIndices)
            return what + " has a face without corners";
        // Every corner must name an existing vertex of this mesh.
        for (unsigned k = 0; k < face.mNumIndices; ++k)
            if (face.mIndices[k] >= m.mNumVertices)
                return what + " has a face on vertex " + std::to_string(face.mIndices[k]) + " of " +
                       std::to_string(m.mNumVertices);
    }
    if (!AllPresent(m.mBones, m.mNumBones))
        return what + " has a missing joint";
    // Only the weight arrays are checked here. Bone names are matched to nodes later, during
    // conversion.
    for (unsigned b = 0; b < m.mNumBones; ++b)
        if (m.mBones[b]->mNumWeights && !m.mBones[b]->mWeights)
            return what + " has a joint without weights";
    return {};
}

// The same check serves position, rotation and scaling keys. Each key's mValue is viewed as its
// floats (its size divided by sizeof(float)), and every one of them must be finite, as must mTime.
template <class Key>
bool KeysFinite(const Key* keys, unsigned count)
{
    if (count && !keys)
        return false;
    for (unsigned i = 0; i < count; ++i)
        if (!std::isfinite(keys[i].mTime) ||
            !Finite(reinterpret_cast<const float*>(&keys[i].mValue), sizeof keys[i].mValue / sizeof(float)))
            return false;
    return true;
}

std::string ClipFault(const aiAnimation& clip, unsigned index)
{
    std::string what = Named("clip", index, clip.mName);
    // Both values are checked before the clip's length is computed from the clip below.
    if (!std::isfinite(clip.mDuration) || !std::isfinite(clip.mTicksPerSecond))
        return what + " has no finite length";
    if (!AllPresent(clip.mChannels, clip.mNumChannels))
        return what + " has a missing channel";
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim& ch = *clip.mChannels[c];
        if (!KeysFinite(ch.mPositionKeys, ch.mNumPositionKeys) || !KeysFinite(ch.mRotationKeys, ch.mNumRotationKeys) ||
            !KeysFinite(ch.mScalingKeys, ch.mNumScalingKeys))
            return what + " has a key that is not finite for node " + ch.mNodeName.C_Str();
    }
    // Every animated node gets a key per frame of every clip.
    if (ClipSeconds(clip) > MaxClipSeconds)
        return what + " lasts " + std::to_string(ClipSeconds(clip)) + " s, past the hour mrzconv samples";
    return {};
}

std::string TextureFault(const aiScene& s)
{
    for (unsigned i = 0; i < s.mNumTextures; ++i)
        if (!s.mTextures[i]->pcData)
            return "embedded image " + std::to_string(i) + " has no data";
    return {};
}

std::string SceneFault(const aiScene& s, bool& tooDeep)
{
    // This runs first because the node, mesh, clip and texture checks all dereference these
    // entries.
    if (!AllPresent(s.mMeshes, s.mNumMeshes) || !AllPresent(s.mMaterials, s.mNumMaterials) ||
        !AllPresent(s.mCameras, s.mNumCameras) || !AllPresent(s.mLights, s.mNumLights) ||
        !AllPresent(s.mAnimations, s.mNumAnimations) || !AllPresent(s.mTextures, s.mNumTextures))
        return "the importer left a list with a missing entry";
    std::string fault = NodeFault(s, tooDeep);
    // Each loop runs only while no fault has been found, so the first fault found is the one
    // reported.
    for (unsigned i = 0; i < s.mNumMeshes && fault.empty(); ++i)
        fault = MeshFault(s, i);
    for (unsigned i = 0; i < s.mNumAnimations && fault.empty(); ++i)
        fault = ClipFault(*s.mAnimations[i], i);
    return fault.empty() ? TextureFault(s) : fault;
}

}  // namespace

bool CheckScene(const aiScene& scene, const std::string& file)
{
    bool tooDeep = false;
    std::string fault = SceneFault(scene, tooDeep);
    // An excessive depth is reported ahead of any fault text, with its own message.
    if (tooDeep) {
        ReportError(file + ": the hierarchy is more than " + std::to_string(MaxNodeDepth) +
                    " levels deep; an MRZ file holds 255");
        return false;
    }
    if (!fault.empty())
        ReportError(file + " is malformed: " + fault);
    return fault.empty();
}

}  // namespace Mrzconv
