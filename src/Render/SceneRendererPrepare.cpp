// SceneRenderer::Prepare: GPU buffers for meshes, textures and effects for
// materials, brought up to date by one walk of the graph.
#include "Render/SceneRenderer.h"

#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Platform/Log.h"
#include "Render/TextureCache.h"
#include "Resource/DemoArchive.h"
#include "Scene/SceneGraph.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using Aster::SceneGraph::Geometry;
using Aster::SceneGraph::Group;
using Aster::SceneGraph::Material;
using Aster::SceneGraph::Node;
using Aster::SceneGraph::NodeType;
using Aster::SceneGraph::Ref;

namespace {

// Matches the 36-byte MeshVertex: pos, col, nor, uv.
VertexLayout SceneVertexLayout(uint32_t vertexCount)
{
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 3};
    layout.attributes[1] = {"col", GL_UNSIGNED_BYTE, true, 4};
    layout.attributes[2] = {"nor", GL_FLOAT, false, 3};
    layout.attributes[3] = {"uv", GL_FLOAT, false, 2};
    layout.stride = sizeof(Aster::SceneGraph::MeshVertex);
    layout.vertexCount = static_cast<int>(vertexCount);
    return layout;
}

// What a skin leaves as it is: a skinned mesh's colours and texture
// coordinates, block 1 of its layout.
struct SurfaceRecord {
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(SurfaceRecord) == 12);

// A skinned mesh: its skinned records (pos, nor) in block 0, refilled every
// frame, and its SurfaceRecords in block 1, filled once.
VertexLayout SkinnedVertexLayout(uint32_t vertexCount)
{
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 3};
    layout.attributes[1] = {"nor", GL_FLOAT, false, 3};
    layout.attributes[2] = {"col", GL_UNSIGNED_BYTE, true, 4, 1};
    layout.attributes[3] = {"uv", GL_FLOAT, false, 2, 1};
    layout.stride = sizeof(Aster::SceneGraph::SkinnedVertex);
    layout.secondStride = sizeof(SurfaceRecord);
    layout.vertexCount = static_cast<int>(vertexCount);
    return layout;
}

std::unique_ptr<VertexBuffer> MakeVertexBuffer(RenderContext& context, const Effect* effect, const Geometry& mesh)
{
    if (!mesh.skinned)
        return std::make_unique<VertexBuffer>(context, effect, SceneVertexLayout(mesh.vertexCount), mesh.vertices.get());
    std::vector<SurfaceRecord> surface(mesh.vertexCount);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        std::memcpy(surface[v].color, mesh.vertices[v].color, sizeof surface[v].color);
        std::memcpy(surface[v].uv, mesh.vertices[v].uv, sizeof surface[v].uv);
    }
    auto buffer = std::make_unique<VertexBuffer>(context, effect, SkinnedVertexLayout(mesh.vertexCount), nullptr);
    buffer->UploadBlock(1, surface.data());
    buffer->UploadBlock(0, mesh.skinned.get());
    return buffer;
}

// A material names its effect by the text after the last "_"; false when
// the name has no "_". A view, so the per-frame walk allocates nothing.
bool EffectNameOf(const std::string& materialName, std::string_view& effectName)
{
    const size_t underscore = materialName.rfind('_');
    if (underscore == std::string::npos)
        return false;
    effectName = std::string_view(materialName).substr(underscore + 1);
    return true;
}

}  // namespace

void SceneRenderer::Prepare(Node* node)
{
    if (!node)
        return;
    switch (node->type) {
    case NodeType::Group:
    case NodeType::Transform:
    case NodeType::Joint:
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            Prepare(child.get());
        break;
    case NodeType::Geometry:
        PrepareMesh(*static_cast<Geometry*>(node));
        break;
    case NodeType::Material:
        PrepareMaterial(*static_cast<Material*>(node));
        break;
    default:  // instances are prepared where their target stands
        break;
    }
}

// The same walk as Prepare's, so the decodes start in the order its loads
// will take them.
void SceneRenderer::DecodeTexturesAhead(const Node* node)
{
    if (!node)
        return;
    switch (node->type) {
    case NodeType::Group:
    case NodeType::Transform:
    case NodeType::Joint:
        for (const Ref<Node>& child : static_cast<const Group*>(node)->children)
            DecodeTexturesAhead(child.get());
        break;
    case NodeType::Material:
        for (const auto& [sampler, fileName] : static_cast<const Material*>(node)->textureParams)
            if (!textures.contains(fileName))
                source.textures.DecodeAhead(basePath + fileName);
        break;
    default:
        break;
    }
}

// A mesh whose buffers still fit its counts (a skinned mesh, every frame)
// keeps them and is only refilled; otherwise it gets one new item.
void SceneRenderer::PrepareMesh(Geometry& mesh)
{
    if (!mesh.needsUpload)
        return;
    mesh.needsUpload = false;
    std::vector<DrawItem>& items = meshes[&mesh];
    if (RefillItems(mesh, items))
        return;

    DrawItem item;
    item.effect = EffectFor(mesh);
    item.vertexBuffer = MakeVertexBuffer(renderContext, item.effect, mesh);
    if (mesh.indexCount != 0) {
        item.indexBuffer = std::make_unique<IndexBuffer>(renderContext, IndexTypeForWidth(mesh.IndexWidth()),
                                                         static_cast<int>(mesh.indexCount), mesh.indices.get());
    }
    items.push_back(std::move(item));  // the only one: RefillItems left none
}

// Refills the items whose buffers match the mesh's counts and layout and
// destroys the others, so that no item outlives its place in the list. True
// when an item is left. An item must match both counts: one with fitting
// vertices but stale indices could draw past its vertices. A skinned mesh
// refills only its positions and normals.
bool SceneRenderer::RefillItems(Geometry& mesh, std::vector<DrawItem>& items)
{
    std::erase_if(items, [&mesh](const DrawItem& item) {
        const VertexLayout& layout = item.vertexBuffer->Layout();
        const bool verticesFit = layout.vertexCount == static_cast<int>(mesh.vertexCount) &&
                                 (layout.secondStride != 0) == (mesh.skinned != nullptr);
        const bool indicesFit = item.indexBuffer ? item.indexBuffer->IndexCount() == static_cast<int>(mesh.indexCount)
                                                 : mesh.indexCount == 0;
        return !verticesFit || !indicesFit;
    });
    for (DrawItem& item : items) {
        if (mesh.skinned)
            item.vertexBuffer->UploadBlock(0, mesh.skinned.get());
        else
            item.vertexBuffer->Upload(mesh.vertices.get());
        if (item.indexBuffer)
            item.indexBuffer->ReplaceData(mesh.indices.get());
    }
    return !items.empty();
}

// Only a material prepared earlier has its effect stored; until then its
// meshes use the default effect.
Effect* SceneRenderer::EffectFor(const Geometry& mesh) const
{
    std::string_view effectName;
    if (!mesh.material || !EffectNameOf(mesh.material->name, effectName))
        return defaultEffect.get();
    Effect* effect = FindEffect(effectName);
    return effect ? effect : defaultEffect.get();
}

void SceneRenderer::PrepareMaterial(const Material& material)
{
    for (const auto& [sampler, fileName] : material.textureParams) {
        if (!textures.contains(fileName))
            LoadTexture(fileName);
    }
    std::string_view effectName;
    if (EffectNameOf(material.name, effectName) && !effects.contains(effectName))
        LoadEffect(material.name, std::string(effectName));
}

// A texture that does not load is stored as null, as the cache remembers
// it: the material draws with the white default, and the cache has said why.
void SceneRenderer::LoadTexture(const std::string& fileName)
{
    textures[fileName] = source.textures.Load(basePath + fileName);
}

// A file that is missing (the archive read says so) or does not load is
// stored as null, which FindEffect turns into the default effect, so it is
// read and reported once, not at every frame. This differs on purpose from
// a render entry's effect, which is kept even when broken (see
// Demo::LoadEffects).
void SceneRenderer::LoadEffect(const std::string& materialName, const std::string& effectName)
{
    const std::string fileName = basePath + effectName + ".fx";
    EffectSource effectSource;
    if (!source.effects.Read(fileName, effectSource)) {
        effects[effectName] = nullptr;
        return;
    }
    auto effect = std::make_unique<Effect>(renderContext, source.programs);
    if (!effect->Build(effectSource, fileName)) {
        LogError("error link shader > %s.fx", Aster::Printable(effectName).c_str());
        effect.reset();
    }
    LogInfo("Material = %s - Loaded Shader: %s.fx", Aster::Printable(materialName).c_str(),
            Aster::Printable(effectName).c_str());
    effects[effectName] = std::move(effect);
}
