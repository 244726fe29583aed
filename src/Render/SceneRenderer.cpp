/*
 * Turns a scene's node tree into draw-list commands. Construction builds a fallback effect from
 * two built-in shaders, a white 4 by 4 texture and the draw list. The meshes, textures and effects
 * maps hold the draw items of each mesh, textures by file name and effects by name. The
 * projection, view and global vectors stay in place once set and are recorded again for every
 * mesh. Draw walks the tree and, for each mesh with items, records its effect, the uniforms, its
 * material's textures and one draw call per item.
 */
#include "Render/SceneRenderer.h"

#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/Shader.h"
#include "Gfx/Texture.h"
#include "Platform/Log.h"
#include "Scene/DrawWalk.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kDefaultVertexShader[] =
    "attribute vec3 pos; attribute vec4 col; attribute vec3 nor; attribute vec2 uv; uniform mat4 proj; "
    "uniform mat4 view; uniform mat4 world; varying HIGHP vec2 vtx_uv; varying LOWP vec3 vtx_nor; "
    "varying LOWP vec4 vtx_col; void main(void) { vtx_uv = uv; vtx_nor = normalize((view * vec4(nor, "
    "0.0)).xyz); vtx_col = col; gl_Position = proj * view * world * vec4(pos,1); }";

const char kDefaultFragmentShader[] =
    "vec3 lerp(vec3 a, vec3 b, float r) { return (b - a) * r + a; } uniform sampler2D color_tex; uniform "
    "vec4 color; uniform vec4 mode; varying HIGHP vec2 vtx_uv; varying LOWP vec3 vtx_nor; varying LOWP vec4 "
    "vtx_col; void main(void) { vec4 lcol = vtx_col; vec3 lvec = "
    "normalize(lerp(vec3(0.0,1.0,1.0),vec3(0.0,-1.0,-1.0),mode.r)); gl_FragColor = lcol * vec4(color.rgb * "
    "(0.6 * max(0.0,dot(lvec, normalize(vtx_nor.xyz))) + 0.4), color.a) * texture2D(color_tex,vtx_uv); }";

constexpr int kDefaultTextureSide = 4;

// The player cannot draw any scene without it, so a failure ends the process.
std::unique_ptr<Effect> BuildDefaultEffect(RenderContext& context, EffectPrograms programs)
{
    Shader vertex, fragment;  // deleted on return; the linked program keeps them
    vertex.Compile(kDefaultVertexShader, GL_VERTEX_SHADER);
    fragment.Compile(kDefaultFragmentShader, GL_FRAGMENT_SHADER);
    auto effect = std::make_unique<Effect>(context, programs);
    if (!effect->Link(vertex, fragment)) {
        LogError("error link shader\n");
        std::exit(1);
    }
    return effect;
}

std::unique_ptr<Texture> BuildDefaultTexture(RenderContext& context)
{
    auto texture = std::make_unique<Texture>(context, kDefaultTextureSide, kDefaultTextureSide);
    // 4 × 4 texels of 4 bytes each make 64 bytes of 0xFF: opaque white, which leaves the shader's
    // color unchanged when multiplied in.
    uint8_t white[kDefaultTextureSide * kDefaultTextureSide * 4];
    std::memset(white, 0xFF, sizeof white);
    texture->Upload(white, kDefaultTextureSide, kDefaultTextureSide);
    return texture;
}

}  // namespace

SceneRenderer::SceneRenderer(RenderContext& context, const SceneSource& sceneSource)
    : renderContext(context), source(sceneSource)
{
    defaultEffect = BuildDefaultEffect(context, source.programs);
    defaultTexture = BuildDefaultTexture(context);
    drawList = std::make_unique<DrawList>(context);
}

SceneRenderer::~SceneRenderer()
{
    // The mesh items, which hold effect pointers, are cleared before the effects.
    meshes.clear();
    textures.clear();
    effects.clear();
    defaultTexture.reset();
    drawList.reset();
    defaultEffect.reset();
}

void SceneRenderer::SetBasePath(const std::string& path)
{
    basePath = path;
}

void SceneRenderer::SetProjection(const Matrix4& proj)
{
    globalMatrices["proj"] = proj;
}

void SceneRenderer::SetView(const Matrix4& view)
{
    globalMatrices["view"] = view;
}

void SceneRenderer::SetGlobalVector(const std::string& name, const Vector4& value)
{
    globalVectors[name] = value;
}

DrawList& SceneRenderer::GetDrawList()
{
    return *drawList;
}

Effect* SceneRenderer::FindEffect(std::string_view effectName) const
{
    auto found = effects.find(effectName);
    if (found == effects.end())
        return nullptr;
    // A name present with a null effect falls back to the default effect; only an absent name
    // gives null.
    return found->second ? found->second.get() : defaultEffect.get();
}

const std::vector<DrawItem>& SceneRenderer::ItemsOf(const Aster::SceneGraph::Geometry& mesh) const
{
    // A static empty vector lets a mesh without items still get a valid reference.
    static const std::vector<DrawItem> none;
    auto found = meshes.find(&mesh);
    return found != meshes.end() ? found->second : none;
}

void SceneRenderer::Draw(Aster::SceneGraph::Node* node, const Matrix4& world, Effect* overrideEffect)
{
    Aster::SceneGraph::WalkDrawn(node, world, [&](const Aster::SceneGraph::Geometry& mesh, const Matrix4& meshWorld) {
        RecordMesh(mesh, meshWorld, overrideEffect);
    });
}

void SceneRenderer::RecordMesh(const Aster::SceneGraph::Geometry& mesh, const Matrix4& world, Effect* overrideEffect)
{
    auto found = meshes.find(&mesh);
    // A mesh without items records nothing, not even its effect or uniforms.
    if (found == meshes.end() || found->second.empty())
        return;
    const std::vector<DrawItem>& items = found->second;

    // All items of a mesh draw with the first item's effect unless an override is given.
    drawList->SetEffect(overrideEffect ? overrideEffect : items.front().effect);
    for (const auto& [name, value] : globalVectors)
        drawList->SetVector(name.c_str(), value);
    for (const auto& [name, value] : globalMatrices)
        drawList->SetMatrix(name.c_str(), value);
    // Recorded after the globals, so it follows any global of the same name, as the material
    // values do.
    drawList->SetMatrix("world", world);

    // Without a material the mesh draws as triangles, and this code sets none of its samplers.
    GLenum mode = GL_TRIANGLES;
    if (mesh.material) {
        RecordMaterial(*mesh.material);
        mode = static_cast<GLenum>(mesh.material->primitiveMode);
    }

    for (const DrawItem& item : items) {
        VertexBuffer* vertices = item.vertexBuffer.get();
        IndexBuffer* indices = item.indexBuffer.get();
        drawList->BindVertexBuffer(vertices);
        // Indexed items draw IndexCount indices; items without an index buffer draw every vertex
        // of their layout in order.
        if (indices) {
            drawList->BindIndexBuffer(indices);
            drawList->DrawElements(mode, indices->IndexCount());
            drawList->UnbindVertexBuffer(vertices);
            drawList->UnbindIndexBuffer(indices);
        } else {
            drawList->DrawArrays(mode, vertices->Layout().vertexCount);
            drawList->UnbindVertexBuffer(vertices);
        }
    }
}

// The material's own uniforms follow the globals, so a material value wins
// over a global one of the same name. Every sampler reads texture unit 0,
// so the last texture recorded is the one drawn with: "color_tex" falls
// back to the white default unless the material sets it itself.
void SceneRenderer::RecordMaterial(const Aster::SceneGraph::Material& material)
{
    for (const auto& [name, value] : material.vectorParams)
        drawList->SetVector(name.c_str(), value);
    for (const auto& [name, value] : material.matrixParams)
        drawList->SetMatrix(name.c_str(), value);

    bool setsColorTexture = false;
    for (const auto& [sampler, fileName] : material.textureParams) {
        auto found = textures.find(fileName);
        // A file name absent from the map, or mapped to null, draws with the white default
        // texture.
        Texture* texture = found != textures.end() ? found->second : nullptr;
        drawList->SetTexture(sampler.c_str(), texture ? texture : defaultTexture.get());
        setsColorTexture = setsColorTexture || sampler == "color_tex";
    }
    if (!setsColorTexture)
        drawList->SetTexture("color_tex", defaultTexture.get());
}
