// Scene objects for the tests: files packed into the archive, the scene
// constructed with its log captured, and a draw of the whole scene.
#pragma once

#include "Render/SceneRendererFixture.h"
#include "Gfx/EffectScript.h"
#include "Gfx/RenderContext.h"
#include "Scene/AnimWriter.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"
#include "Resource/ResourceBudget.h"

#include <memory>
#include <string>

namespace SceneFixture {

// Field order sets the lifetimes: members are destroyed in reverse order, so the scene goes first,
// then the texture cache, and the RenderContext, declared first, is destroyed last after
// everything that uses it.
class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        // The cache is given the context, budget and archive, so the context has to be made before
        // it.
        textures = std::make_unique<TextureCache>(*context, budget, archive);
    }

    // Constructs the scene from path with the archive as it stands.
    void Load(const std::string& path)
    {
        CaptureStdout capture;
        // The scene reads the archive while it is constructed, so MountArchive must come before
        // Load. Everything it prints goes into log. A failed load still leaves a scene whose
        // Data() the tests inspect.
        scene = std::make_unique<Aster::Scene>(*context, SceneSource{archive, effects, *textures}, "scene", path);
        log = capture.Finish();
    }

    // The defaults ask for a camera node named "Camera" at time zero with no extra vectors.
    // SceneData::Update takes the parameters first, unlike this helper.
    void Update(const std::string& cameraName = "Camera", double sceneTime = 0, double demoTime = 0,
                const std::map<std::string, Vector4>& parameters = {})
    {
        Data().Update(parameters, cameraName, sceneTime, demoTime);
    }

    // DrawScene clears to black and unbinds texture unit 0 first, so a mesh that binds no texture
    // samples black.
    void Draw() { DrawScene(*Data().renderer, Data().root); }

    // Data dereferences scene, so it and every helper below are valid only after Load.
    Aster::SceneData& Data() { return scene->Data(); }
    Aster::SceneGraph::Node* Find(const std::string& name) { return Aster::SceneGraph::FindByName(Data().root, name); }
    const std::map<std::string, Vector4>& Vectors() { return Data().renderer->GlobalVectors(); }
    // at throws if the renderer holds no matrix under that name.
    const Matrix4& GlobalMatrix(const std::string& name) { return Data().renderer->GlobalMatrices().at(name); }

    std::unique_ptr<RenderContext> context;
    DemoArchive archive;
    ScriptAllowance scripts;
    EffectBook effects{EffectScriptReader(archive, scripts)};
    ResourceBudget budget;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<Aster::Scene> scene;
    std::string log;
};

// Each component is checked on its own, so a failure names the component that differs.
inline void ExpectVector(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectMatrix(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    // The matrix is compared as 16 indexed floats, and the failing index is printed.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

}  // namespace SceneFixture
