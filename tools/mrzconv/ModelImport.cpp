#include "ModelImport.h"

#include "Report.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>

namespace Mrzconv {

bool ImportedModel::Load(const std::string& path)
{
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 8);
    const unsigned flags = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                           aiProcess_LimitBoneWeights | aiProcess_SortByPType |
                           aiProcess_ValidateDataStructure;
    scene = importer.ReadFile(path, flags);
    if (!scene) {
        ReportError("cannot read " + path + ": " + importer.GetErrorString());
        return false;
    }
    if (!scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        ReportError("cannot read " + path + ": the importer found no complete scene in it");
        scene = nullptr;
        return false;
    }
    return true;
}

}  // namespace Mrzconv
