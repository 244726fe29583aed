// Materials: one MAT record per source material. The player takes the text
// after a material name's last "_" as its effect, so source names lose
// their underscores and --effect adds the one suffix that counts.
#include "ConvertContext.h"
#include "TextureExport.h"

#include <assimp/material.h>

#include <algorithm>

namespace Mrzconv {
namespace {

Vector4 BaseColor(const aiMaterial& material)
{
    aiColor4D c(1, 1, 1, 1);
    if (material.Get(AI_MATKEY_BASE_COLOR, c) == AI_SUCCESS)
        return {c.r, c.g, c.b, c.a};
    if (material.Get(AI_MATKEY_COLOR_DIFFUSE, c) != AI_SUCCESS)
        c = aiColor4D(1, 1, 1, 1);
    float opacity = 1;
    material.Get(AI_MATKEY_OPACITY, opacity);
    return {c.r, c.g, c.b, opacity};
}

// The path of the base colour texture as the model names it, or empty, and
// the texture type it was found under.
std::string BaseColorTexture(const aiMaterial& material, aiTextureType& found)
{
    aiString path;
    for (aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE}) {
        if (material.GetTextureCount(type) > 0 && material.GetTexture(type, 0, &path) == AI_SUCCESS) {
            found = type;
            return path.C_Str();
        }
    }
    return {};
}

// A mapping mode the file does not give is assimp's default, repeating.
bool Repeats(const aiMaterial& material, const char* key, aiTextureType type)
{
    int mode = aiTextureMapMode_Wrap;
    material.Get(key, type, 0, mode);
    return mode == aiTextureMapMode_Wrap || mode == aiTextureMapMode_Mirror;
}

std::string MaterialName(ConvertContext& ctx, const aiMaterial& material)
{
    std::string base = material.GetName().C_Str();
    std::replace(base.begin(), base.end(), '_', '-');
    std::string name = ctx.names.Claim(base.empty() ? "material" : base);
    return ctx.options.effect.empty() ? name : name + "_" + ctx.options.effect;
}

}  // namespace

std::vector<OutNode> ConvertMaterials(ConvertContext& ctx)
{
    TextureExport textures(ctx.source, ctx.inputFolder, ctx.out.textures);
    std::vector<OutNode> nodes;
    for (unsigned i = 0; i < ctx.source.mNumMaterials; ++i) {
        const aiMaterial& material = *ctx.source.mMaterials[i];
        OutNode node;
        node.kind = OutKind::Material;
        node.name = MaterialName(ctx, material);
        node.material.color = BaseColor(material);
        aiTextureType type = aiTextureType_NONE;
        std::string texture = BaseColorTexture(material, type);
        RepeatingTexture repeating;
        if (!texture.empty()) {
            node.material.texture = textures.Export(texture);
            repeating.u = Repeats(material, _AI_MATKEY_MAPPINGMODE_U_BASE, type);
            repeating.v = Repeats(material, _AI_MATKEY_MAPPINGMODE_V_BASE, type);
            if (repeating.u || repeating.v)
                repeating.file = node.material.texture;
        }
        ctx.materialNames.push_back(node.name);
        ctx.repeatingTextures.push_back(repeating);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace Mrzconv
