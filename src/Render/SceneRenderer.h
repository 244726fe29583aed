// The bridge from a scene graph to the GPU: mesh buffers, material textures
// and effects, the scene's global uniforms, and the recording of its draws
// into a DrawList. It owns every GPU object it makes for the scene except
// the material textures, which it borrows from the demo's TextureCache; the
// scene graph belongs to the scene, and both must outlive the renderer.
#pragma once

#include "Render/DrawItem.h"
#include "Render/SceneSource.h"
#include "Core/Matrix4.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DrawList;
class Effect;
class RenderContext;
class Texture;

namespace Aster::SceneGraph {
class Geometry;
class Material;
class Node;
}

class SceneRenderer {
public:
    // Builds the default effect (the process ends with exit code 1 when it
    // does not link), the 4 x 4 white default texture and the draw list.
    // Material textures and effect files come from source.
    SceneRenderer(RenderContext& renderContext, const SceneSource& source);
    ~SceneRenderer();  // releases every GPU object it made

    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Folder (ending in "\" or empty) that texture and effect file names of
    // the scene's materials are relative to.
    void SetBasePath(const std::string& path);

    // Global uniforms, recorded with every mesh; each keeps its value until
    // the same name is written again. Projection and view are the matrices
    // "proj" and "view".
    void SetProjection(const Matrix4& proj);
    void SetView(const Matrix4& view);
    void SetGlobalVector(const std::string& name, const Vector4& value);
    const std::map<std::string, Vector4>& GlobalVectors() const { return globalVectors; }
    const std::map<std::string, Matrix4>& GlobalMatrices() const { return globalMatrices; }

    // Walks the graph from node (visible or not): (re)builds the buffers of
    // meshes whose data changed and loads the textures and effect of every
    // material met for the first time.
    void Prepare(Aster::SceneGraph::Node* node);
    // Starts decoding, on the cache's second thread, the textures of the
    // materials below node that Prepare has not loaded yet.
    void DecodeTexturesAhead(const Aster::SceneGraph::Node* node);

    // Records the draws of the visible graph below node into the draw list.
    // A non-null overrideEffect replaces every material's effect.
    void Draw(Aster::SceneGraph::Node* node, const Matrix4& world, Effect* overrideEffect);

    DrawList& GetDrawList();

    // The built-in effect meshes use when their material names none.
    Effect& DefaultEffect() { return *defaultEffect; }

    // The effect stored under an effect name (file name without ".fx"),
    // possibly the default effect; null when none was stored.
    Effect* FindEffect(std::string_view effectName) const;

    // The draw items of a mesh; empty before its first preparation.
    const std::vector<DrawItem>& ItemsOf(const Aster::SceneGraph::Geometry& mesh) const;

private:
    void PrepareMesh(Aster::SceneGraph::Geometry& mesh);
    bool RefillItems(Aster::SceneGraph::Geometry& mesh, std::vector<DrawItem>& items);
    Effect* EffectFor(const Aster::SceneGraph::Geometry& mesh) const;
    void PrepareMaterial(const Aster::SceneGraph::Material& material);
    void LoadTexture(const std::string& fileName);
    void LoadEffect(const std::string& materialName, const std::string& effectName);
    void RecordMesh(const Aster::SceneGraph::Geometry& mesh, const Matrix4& world, Effect* overrideEffect);
    void RecordMaterial(const Aster::SceneGraph::Material& material);

    RenderContext& renderContext;
    SceneSource source;
    std::string basePath;

    std::map<const Aster::SceneGraph::Geometry*, std::vector<DrawItem>> meshes;
    // Effect name -> effect; a null entry is an effect file that is missing
    // or did not load, for which the default effect stands in.
    std::map<std::string, std::unique_ptr<Effect>, std::less<>> effects;
    // By file name as the material writes it; borrowed from the cache. A null
    // entry is a texture that failed in the cache; the default texture
    // stands in.
    std::map<std::string, Texture*> textures;
    std::map<std::string, Vector4> globalVectors;
    std::map<std::string, Matrix4> globalMatrices;

    std::unique_ptr<Effect> defaultEffect;
    std::unique_ptr<Texture> defaultTexture;
    std::unique_ptr<DrawList> drawList;
};
