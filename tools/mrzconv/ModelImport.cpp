#include "ModelImport.h"

#include "Report.h"
#include "SceneCheck.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>

#include <new>

namespace Mrzconv {
namespace {

// A memory limit that the importer hit is the contained run's to report
// (ContainedRun.h), not a reason found in the file.
void RethrowOutOfMemory(const std::exception_ptr& error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
    }
}

// Triangles, cameras and animation are what the player draws or plays; a
// light's node is a place a camera can be aimed at.
bool HoldsSomething(const aiScene& s)
{
    for (unsigned i = 0; i < s.mNumMeshes; ++i)
        if (s.mMeshes[i]->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)
            return true;
    for (unsigned i = 0; i < s.mNumAnimations; ++i)
        if (s.mAnimations[i]->mNumChannels > 0)
            return true;
    return s.mNumCameras > 0 || s.mNumLights > 0;
}

void ReportNothing(const std::string& path)
{
    ReportError(path + " holds nothing mrzconv can write: no triangles, cameras, lights or animation");
}

}  // namespace

bool ImportedModel::Load(const std::string& path)
{
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 8);
    // Files without meshes (cameras, lights, motion) stay without: no stand-in
    // mesh drawn from the skeleton.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    // No post-processing yet: CheckScene first makes sure that the steps
    // below will not read past an array. It stands in for assimp's own
    // validation step, which also refuses files that every engine plays
    // (animation keys past the clip's stated end, for one).
    scene = importer.ReadFile(path, 0);
    if (!scene) {
        RethrowOutOfMemory(importer.GetException());
        ReportError("cannot read " + path + ": " + importer.GetErrorString());
        return false;
    }
    // The importer marks files without meshes incomplete; they are welcome
    // as long as they hold something.
    if (!scene->mRootNode) {
        ReportNothing(path);
        scene = nullptr;
        return false;
    }
    if (!CheckScene(*scene, path)) {
        scene = nullptr;
        return false;
    }
    const unsigned steps = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                           aiProcess_LimitBoneWeights | aiProcess_SortByPType;
    scene = importer.ApplyPostProcessing(steps);
    if (!scene) {
        RethrowOutOfMemory(importer.GetException());
        ReportError("cannot read " + path + ": " + importer.GetErrorString());
        return false;
    }
    if (!HoldsSomething(*scene)) {
        ReportNothing(path);
        scene = nullptr;
        return false;
    }
    return true;
}

}  // namespace Mrzconv
