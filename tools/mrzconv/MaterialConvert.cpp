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

std::string BaseColorTexture(const aiMaterial& material)
{
    aiString path;
    for (aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE})
        if (material.GetTextureCount(type) > 0 && material.GetTexture(type, 0, &path) == AI_SUCCESS)
            return path.C_Str();
    return {};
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
        std::string texture = BaseColorTexture(material);
        if (!texture.empty())
            node.material.texture = textures.Export(texture);
        ctx.materialNames.push_back(node.name);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace Mrzconv
