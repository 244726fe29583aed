/*
 * Prints the --list output: the source scene's node tree, meshes, materials, cameras, clips and
 * light count as assimp read them, then the converted scene's first-frame bounds. The converted
 * scene must therefore already be built when PrintModelListing runs. Every name from the file goes
 * through Shown so that control characters are escaped. PrintClipTable separately prints the
 * converted clips' scene-time spans.
 */
#include "ModelListing.h"

#include "AssimpMath.h"
#include "Core/PrintableText.h"

#include <functional>

namespace Mrzconv {
namespace {

// Names from the model file, with their control characters escaped.
std::string Shown(const aiString& name)
{
    // Taking the aiString's stored length shows the whole name, including any bytes after an
    // embedded null.
    return Aster::Printable(std::string_view(name.C_Str(), name.length));
}

void PrintNodes(const aiScene& s, FILE* out)
{
    fprintf(out, "nodes:\n");
    // std::function lets the lambda call itself. %*s pads an empty string to depth * 2 spaces, so
    // a grandchild of the root is indented four extra spaces.
    std::function<void(const aiNode&, int)> visit = [&](const aiNode& node, int depth) {
        fprintf(out, "  %*s%s", depth * 2, "", Shown(node.mName).c_str());
        if (node.mNumMeshes)
            fprintf(out, "  (%u mesh%s)", node.mNumMeshes, node.mNumMeshes == 1 ? "" : "es");
        fprintf(out, "\n");
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            visit(*node.mChildren[i], depth + 1);
    };
    visit(*s.mRootNode, 0);
}

void PrintMeshes(const aiScene& s, FILE* out)
{
    fprintf(out, "meshes:\n");
    for (unsigned i = 0; i < s.mNumMeshes; ++i) {
        const aiMesh& m = *s.mMeshes[i];
        // The material shown is the source material's own name, not the name ConvertMaterials
        // gives it.
        fprintf(out, "  %s: %u vertices, %u faces, material %s", Shown(m.mName).c_str(), m.mNumVertices,
                m.mNumFaces, Shown(s.mMaterials[m.mMaterialIndex]->GetName()).c_str());
        if (m.mNumBones)
            fprintf(out, ", skinned by %u joints", m.mNumBones);
        if (m.mNumAnimMeshes)
            fprintf(out, ", %u morph targets (dropped)", m.mNumAnimMeshes);
        fprintf(out, "\n");
    }
}

void PrintMaterials(const aiScene& s, FILE* out)
{
    fprintf(out, "materials:\n");
    for (unsigned i = 0; i < s.mNumMaterials; ++i) {
        const aiMaterial& m = *s.mMaterials[i];
        aiString texture;
        // Base colour is tried before diffuse, the same order ConvertMaterials uses; on success,
        // texture holds that path.
        bool textured = m.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS ||
                        m.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS;
        fprintf(out, "  %s%s%s\n", Shown(m.GetName()).c_str(), textured ? ", texture " : "",
                textured ? Shown(texture).c_str() : "");
    }
}

void PrintCamerasAndClips(const aiScene& s, FILE* out)
{
    fprintf(out, "cameras:\n");
    for (unsigned i = 0; i < s.mNumCameras; ++i)
        fprintf(out, "  %s\n", Shown(s.mCameras[i]->mName).c_str());
    fprintf(out, "clips:\n");
    for (unsigned i = 0; i < s.mNumAnimations; ++i) {
        const aiAnimation& a = *s.mAnimations[i];
        fprintf(out, "  %s: %.3f s, %u animated nodes\n", Shown(a.mName).c_str(), ClipSeconds(a), a.mNumChannels);
    }
    // Lights are only counted, since nothing is converted from them.
    if (s.mNumLights)
        fprintf(out, "lights: %u (dropped)\n", s.mNumLights);
}

}  // namespace

void PrintModelListing(const aiScene& source, const ConvertedScene& converted, FILE* out)
{
    PrintNodes(source, out);
    PrintMeshes(source, out);
    PrintMaterials(source, out);
    PrintCamerasAndClips(source, out);
    const Bounds& b = converted.bounds;
    fprintf(out, "size at the first frame (after --fit/--scale): box (%g, %g, %g) .. (%g, %g, %g), centre (%g, %g, %g), radius %g\n",
            b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2], b.centre[0], b.centre[1], b.centre[2],
            b.radius);
    // A radius above 75 means more than 150 units across, and one below 0.05 means less than 0.1
    // units across.
    if (b.radius > 75.0f || b.radius < 0.05f)
        fprintf(out, "note: the player draws from 0.1 to 150 units; use --fit to bring the model into range\n");
}

void PrintClipTable(const ConvertedScene& converted, FILE* out)
{
    if (converted.clips.empty())
        return;
    fprintf(out, "clip                  scenetime start   end\n");
    for (const ClipSpan& clip : converted.clips)
        fprintf(out, "%-20s  %15.4f  %8.4f\n", Aster::Printable(clip.name).c_str(), clip.start, clip.end);
}

}  // namespace Mrzconv
