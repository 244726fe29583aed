// One frame of 10,000 draw commands recorded, sorted and replayed on a real
// headless GL context: 1,111 meshes under eight effects in two priority
// bands, each setting a matrix, a vector and a texture and drawing indexed
// geometry from shared buffers. Counts heap allocations per frame after the
// first: the pool and the command vectors must have stopped growing by then.
#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/IndexBuffer.h"
#include "Gfx/RenderContext.h"
#include "Gfx/Texture.h"
#include "Gfx/VertexBuffer.h"
#include "Platform/HeadlessWindow.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kMeshes = 1111;  // 9 commands each, plus the closing SetEffect(null)
constexpr int kEffects = 8;
constexpr int kBuffers = 64;
constexpr int kTextures = 16;

std::string EffectText(int priority)
{
    return "VertexShader = [[attribute vec2 pos; uniform mat4 world;\n"
           "void main() { gl_Position = world * vec4(pos, 0.0, 1.0); }]]\n"
           "FragmentShader = [[uniform vec4 tag; uniform sampler2D tex;\n"
           "void main() { gl_FragColor = tag * texture2D(tex, vec2(0.5)); }]]\n"
           "DepthTest = false\n"
           "Priority = " +
           std::to_string(priority) + "\n";
}

struct Mesh {
    Effect* effect;
    VertexBuffer* vertices;
    IndexBuffer* indices;
    Texture* texture;
    float world[16];
    float color[4];
};

// The GPU objects of a small scene and the meshes that use them.
struct Scene {
    explicit Scene(RenderContext& context)
    {
        for (int i = 0; i < kEffects; ++i) {
            effects.push_back(std::make_unique<Effect>(context));
            effects.back()->Load(EffectText(i < 6 ? 0 : 1).c_str());
        }
        VertexLayout layout;
        layout.attributes[0] = {"pos", GL_FLOAT, false, 2};
        layout.stride = 8;
        layout.vertexCount = 3;
        const float triangle[] = {0, 0, 1, 0, 0, 1};
        const uint16_t order[] = {0, 1, 2};
        for (int i = 0; i < kBuffers; ++i) {
            vertexBuffers.push_back(std::make_unique<VertexBuffer>(context, nullptr, layout, triangle));
            indexBuffers.push_back(std::make_unique<IndexBuffer>(context, GL_UNSIGNED_SHORT, 3, order));
        }
        const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255};
        for (int i = 0; i < kTextures; ++i) {
            textures.push_back(std::make_unique<Texture>(context));
            textures.back()->Upload(white, 4, 4);
        }
        uint32_t random = 12345;
        auto next = [&random](int range) {
            random = random * 1664525u + 1013904223u;
            return static_cast<int>((random >> 8) % range);
        };
        for (int i = 0; i < kMeshes; ++i) {
            // Neighbouring meshes often share a texture, as parts of one model do.
            Mesh mesh{effects[next(kEffects)].get(), vertexBuffers[next(kBuffers)].get(),
                      indexBuffers[next(kBuffers)].get(), textures[(i / 4) % kTextures].get(), {}, {}};
            mesh.world[0] = mesh.world[5] = 0.02f;
            mesh.world[10] = mesh.world[15] = 1.0f;
            mesh.world[12] = next(200) / 100.0f - 1.0f;
            mesh.world[13] = next(200) / 100.0f - 1.0f;
            mesh.color[0] = mesh.color[3] = 1.0f;
            meshes.push_back(mesh);
        }
    }

    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<VertexBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<IndexBuffer>> indexBuffers;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Mesh> meshes;
};

void RecordFrame(DrawList& list, const Scene& scene)
{
    for (const Mesh& mesh : scene.meshes) {
        list.SetEffect(mesh.effect);
        list.SetMatrix("world", mesh.world);
        list.SetVector("tag", mesh.color);
        list.SetTexture("tex", mesh.texture);
        list.BindVertexBuffer(mesh.vertices);
        list.BindIndexBuffer(mesh.indices);
        list.DrawElements(GL_TRIANGLES, 3);
        list.UnbindIndexBuffer(mesh.indices);
        list.UnbindVertexBuffer(mesh.vertices);
    }
    list.SetEffect(nullptr);
}

void BM_DrawListFrame(benchmark::State& state)
{
    static HeadlessWindow* window = new HeadlessWindow(256, 256);
    if (!window->IsValid()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    window->MakeCurrent();
    RenderContext context;
    Scene scene(context);
    DrawList list(context);

    const int64_t allocationsBeforeFirstFrame = heapAllocations.load();
    RecordFrame(list, scene);  // the first frame grows the pool and the vectors
    const int commandsPerFrame = list.CommandCount();
    list.Execute();
    glFinish();
    const int64_t firstFrameAllocations = heapAllocations.load() - allocationsBeforeFirstFrame;

    const int64_t allocationsBefore = heapAllocations.load();
    for (auto _ : state) {
        RecordFrame(list, scene);
        list.Execute();
        glFinish();
    }
    const int64_t allocations = heapAllocations.load() - allocationsBefore;

    state.SetItemsProcessed(state.iterations() * commandsPerFrame);
    state.counters["commands_per_frame"] = commandsPerFrame;
    state.counters["heap_allocations_first_frame"] = static_cast<double>(firstFrameAllocations);
    state.counters["heap_allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Wall time: a frame ends with glFinish, so llvmpipe's rasterisation counts too.
BENCHMARK(BM_DrawListFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
