// Scenes for the renderer and scene tests: a triangle in front of a camera,
// written with MrzWriter, files packed into the fixture's archive, and
// drawing with pixels read back; SceneRendererTest prepares and draws them.
//
// The triangle (-1,-1) (1,-1) (0,1) lies in the plane z = 0, facing +z. Its
// normals point along the default effect's light, so with the global "color"
// white a pixel shows vertex colour times texel. The camera stands at z = 5;
// with a square viewport and fov 60 the screen spans 2.887 units each way.
#pragma once

#include "Resource/ArchiveWriter.h"
#include "Gfx/EffectScript.h"
#include "Resource/DemoArchive.h"
#include "Gfx/DrawList.h"
#include "Gfx/RenderContext.h"
#include "Render/SceneRenderer.h"
#include "Render/TextureCache.h"
#include "Resource/ResourceBudget.h"
#include "Resource/ScriptAllowance.h"
#include "Scene/MrzLoader.h"
#include "Scene/MrzWriter.h"
#include "Scene/Projection.h"
#include "Scene/SceneGraph.h"

#include "CaptureStdout.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace SceneFixture {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kVertexColour{200, 100, 50};
constexpr Rgb kBlack{0, 0, 0};

// Pixels of the 256 x 256 target: one inside the triangle near each of its
// lower corners, one outside beside the right one, and the centre.
struct Pixel {
    int x, y;
};
constexpr Pixel kCentre{128, 128};
constexpr Pixel kInsideRight{167, 88};   // world (0.9, -0.9)
constexpr Pixel kOutsideRight{181, 88};  // world (1.2, -0.9)

inline Aster::SceneGraph::MeshVertex Vertex(float x, float y, float z, Rgb colour = kVertexColour)
{
    return {{x, y, z},
            {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), 255},
            {0.0f, 0.70710678f, 0.70710678f},
            {0.25f, 0.25f}};
}

inline std::vector<Aster::SceneGraph::MeshVertex> Triangle(float z = 0.0f, Rgb colour = kVertexColour)
{
    return {Vertex(-1, -1, z, colour), Vertex(1, -1, z, colour), Vertex(0, 1, z, colour)};
}

inline Aster::MeshRecord TriangleMesh(const std::string& name, const std::string& material = "",
                                      const std::vector<uint32_t>& indices = {0, 1, 2})
{
    return {.name = name, .material = material, .vertices = Triangle(), .indices = indices};
}

// The material and, after it at the same depth, the triangle "tri" drawn
// with it.
inline void WriteTriangle(Aster::MrzWriter& writer, uint8_t depth,
                          const Aster::SceneGraph::Material& material = Aster::SceneGraph::Material("plain"),
                          const std::vector<uint32_t>& indices = {0, 1, 2})
{
    writer.WriteMaterial(depth, material);
    writer.WriteMesh(depth, TriangleMesh("tri", material.name, indices));
}

// The scene most tests draw: the group "root" holding the material and the
// triangle "tri" drawn with it.
inline Aster::MrzWriter TriangleScene(
    const Aster::SceneGraph::Material& material = Aster::SceneGraph::Material("plain"),
    const std::vector<uint32_t>& indices = {0, 1, 2})
{
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    WriteTriangle(writer, 1, material, indices);
    return writer;
}

// The same triangle without a material: the default effect and no texture.
inline Aster::MrzWriter BareTriangleScene()
{
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMesh(1, TriangleMesh("tri"));
    return writer;
}

// The camera transform "Camera" at z = 5 with a Camera child of fov 60.
inline void WriteCamera(Aster::MrzWriter& writer, uint8_t depth)
{
    writer.WriteTransform(depth, "Camera", Translation(0, 0, 5));
    writer.WriteCamera(depth + 1, "CameraShape", 60.0f);
}

inline std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Makes the entries the archive's.
inline void MountArchive(DemoArchive& archive, const ArchiveEntries& entries)
{
    std::string bytes;
    ASSERT_TRUE(BuildDemoArchive(entries, bytes));
    ASSERT_TRUE(archive.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "fixture.qdb"));
}

// An effect file whose meshes come out in one flat colour.
inline std::string FlatEffect(Rgb colour)
{
    return "VertexShader = [[ attribute vec3 pos; uniform mat4 proj; uniform mat4 view; uniform mat4 world; "
           "void main(void) { gl_Position = proj * view * world * vec4(pos, 1.0); } ]]\n"
           "FragmentShader = [[ void main(void) { gl_FragColor = vec4(" +
           std::to_string(colour.r / 255.0) + ", " + std::to_string(colour.g / 255.0) + ", " +
           std::to_string(colour.b / 255.0) + ", 1.0); } ]]\n";
}

// Sets what a scene update would: the camera at z = 5 on a square viewport,
// and a white "color" so the default effect shows vertex colour.
inline void SetCamera(SceneRenderer& renderer)
{
    renderer.SetProjection(Aster::PerspectiveProjection(60.0f, 1.0f));
    renderer.SetView(Translation(0, 0, -5));
    renderer.SetGlobalVector("color", {1, 1, 1, 1});
}

// Clears to black with nothing on texture unit 0, records the scene from
// root and runs the list.
inline void DrawScene(SceneRenderer& renderer, Aster::SceneGraph::Node* root, Effect* overrideEffect = nullptr)
{
    glViewport(0, 0, kHeadlessWidth, kHeadlessHeight);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    renderer.Draw(root, Matrix4{}, overrideEffect);
    renderer.GetDrawList().SetEffect(nullptr);
    renderer.GetDrawList().Execute();
}

inline testing::AssertionResult PixelIs(Pixel at, Rgb expected, int tolerance = 3)
{
    const std::vector<uint8_t> p = ReadPixelRGBA(at.x, at.y);
    const int got[3] = {p[0], p[1], p[2]};
    const int want[3] = {expected.r, expected.g, expected.b};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            return testing::AssertionFailure() << "pixel (" << at.x << "," << at.y << ") is (" << got[0] << ","
                                               << got[1] << "," << got[2] << "), expected (" << want[0] << ","
                                               << want[1] << "," << want[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// A renderer on the headless context looking through the fixture camera,
// and the tree it prepared.
class SceneRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        textures = std::make_unique<TextureCache>(*context, budget, archive);
        NewRenderer();
    }

    // Replaces the renderer with a fresh one reading its files below basePath.
    void NewRenderer(const std::string& basePath = "")
    {
        renderer = std::make_unique<SceneRenderer>(*context, SceneSource{archive, effects, *textures});
        renderer->SetBasePath(basePath);
        SetCamera(*renderer);
    }

    // Loads the writer's records and prepares them, with the log captured.
    void Load(const Aster::MrzWriter& writer)
    {
        tree = Aster::MrzLoader().Load(writer.Bytes());
        ASSERT_TRUE(tree);
        CaptureStdout capture;
        renderer->Prepare(tree.root.get());
        log = capture.Finish();
    }

    void Draw(Effect* overrideEffect = nullptr) { DrawScene(*renderer, tree.root.get(), overrideEffect); }
    Aster::SceneGraph::Node* Find(const std::string& name)
    {
        return Aster::SceneGraph::FindByName(tree.root.get(), name);
    }

    std::unique_ptr<RenderContext> context;
    DemoArchive archive;
    ScriptAllowance scripts;
    EffectBook effects{EffectScriptReader(archive, scripts)};
    ResourceBudget budget;
    std::unique_ptr<TextureCache> textures;  // outlives the renderer that borrows from it
    std::unique_ptr<SceneRenderer> renderer;
    Aster::SceneGraph::NodeTree tree;
    std::string log;
};

// Buffer objects alive in the context, counted by name.
inline int CountGLBuffers()
{
    int count = 0;
    for (GLuint name = 1; name < 4096; ++name)
        count += glIsBufferARB(name) ? 1 : 0;
    return count;
}

}  // namespace SceneFixture
