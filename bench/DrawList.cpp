// One frame of 10,000 draw commands recorded, sorted and replayed on a real
// headless GL context: 1,111 meshes under eight effects in two priority
// bands, each setting a matrix, a vector and a texture and drawing indexed
// geometry from shared buffers. Beside it, in the same run and context, the
// baseline: the same GL calls issued directly by a loop over the meshes
// sorted beforehand, looking every uniform up by name where it sets it, as
// GL code without a draw list does. Setup checks that both make the same
// calls apart from those lookups.
//
// Every frame ends with glFinish, so the rasteriser threads' work stays in
// its frame. Measured: main-thread CPU (the draw list's own cost and the
// driver's work on the calling thread) and process CPU (all threads), in
// interleaved rounds of one frame of each side, the order alternating from
// round to round. Reported: the median frame of each side, and as ratios the
// median over rounds of the draw list's frame over the baseline's. Also
// counts heap allocations per frame after the first: the pool and the
// vectors must have stopped growing by then.
#include "BenchFigures.h"
#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/IndexBuffer.h"
#include "Gfx/RenderContext.h"
#include "Gfx/Texture.h"
#include "Gfx/VertexBuffer.h"
#include "Platform/HeadlessWindow.h"

#include "AllocationCounter.h"
#include "Gfx/GLSpy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMeshes = 1111;  // 9 commands each, plus the closing SetEffect(null)
constexpr int kEffects = 8;
constexpr int kBuffers = 64;
constexpr int kTextures = 16;
constexpr int kRounds = 201;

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

    // The meshes in the draw list's replay order: by priority and program,
    // in recording order within one effect.
    std::vector<const Mesh*> SortedMeshes() const
    {
        std::vector<const Mesh*> sorted;
        for (const Mesh& mesh : meshes)
            sorted.push_back(&mesh);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Mesh* a, const Mesh* b) {
            const Effect& x = *a->effect;
            const Effect& y = *b->effect;
            return x.Priority() != y.Priority() ? x.Priority() < y.Priority() : x.Program() < y.Program();
        });
        return sorted;
    }

    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<VertexBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<IndexBuffer>> indexBuffers;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Mesh> meshes;
};

void DrawListFrame(DrawList& list, const Scene& scene)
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
    list.Execute();
    glFinish();
}

// The baseline: what the draw list's replay calls for DrawListFrame, with
// the same skipping of binds already in force.
void RawGLFrame(RenderContext& context, const std::vector<const Mesh*>& sorted)
{
    Effect* effect = nullptr;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    Texture* texture = nullptr;
    for (const Mesh* mesh : sorted) {
        if (mesh->effect != effect) {
            effect = mesh->effect;
            effect->Apply();
            for (GLuint location = 0; location < kMaxVertexAttributes; ++location)
                glDisableVertexAttribArray(location);
            vertices = nullptr;
            texture = nullptr;
        }
        const GLuint program = effect->Program();
        glUniformMatrix4fv(glGetUniformLocation(program, "world"), 1, GL_FALSE, mesh->world);
        const GLint tag = glGetUniformLocation(program, "tag");
        if (tag != -1)
            glUniform4f(tag, mesh->color[0], mesh->color[1], mesh->color[2], mesh->color[3]);
        if (mesh->texture != texture) {
            texture = mesh->texture;
            context.BindTexture(texture->Name());
            const GLint sampler = glGetUniformLocation(program, "tex");
            if (sampler != -1)
                glUniform1i(sampler, 0);
        }
        if (mesh->vertices != vertices) {
            vertices = mesh->vertices;
            vertices->BindProgram(effect);
            vertices->Bind();
        }
        if (mesh->indices != indices) {
            indices = mesh->indices;
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indices->BufferName());
        }
        glDrawElements(GL_TRIANGLES, 3, indices->IndexType(), nullptr);
    }
    glFinish();
}

// The calls of one frame through the extension table, uniform lookups left out.
template <class Frame>
std::vector<std::string> CallsOf(Frame frame)
{
    GL_SPY(glUseProgram);
    GL_SPY(glDisableVertexAttribArray);
    GL_SPY(glEnableVertexAttribArray);
    GL_SPY(glVertexAttribPointer);
    GL_SPY(glGetAttribLocation);
    GL_SPY(glBindBufferARB);
    GL_SPY(glUniform1i);
    GL_SPY(glUniform4f);
    GL_SPY(glUniformMatrix4fv);
    GLCallLog().clear();
    frame();
    return GLCallLog();
}

struct CpuSeconds {
    double thread = 0, process = 0;
};

CpuSeconds CpuNow()
{
    return {ThreadCpuSeconds(), ProcessCpuSeconds()};
}

// CPU seconds of each frame one side ran.
struct Samples {
    std::vector<double> thread, process;

    template <class Frame>
    void TimeFrame(Frame frame)
    {
        const CpuSeconds start = CpuNow();
        frame();
        const CpuSeconds end = CpuNow();
        thread.push_back(end.thread - start.thread);
        process.push_back(end.process - start.process);
    }
};

// The median over rounds of the draw list's time over the baseline's in the
// same round: the two frames of a round ran under the same load.
double MedianRatio(const std::vector<double>& ours, const std::vector<double>& baseline)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / baseline[i]);
    return Median(ratios);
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
    const std::vector<const Mesh*> sorted = scene.SortedMeshes();
    auto ours = [&] { DrawListFrame(list, scene); };
    auto raw = [&] { RawGLFrame(context, sorted); };

    const int64_t allocationsBeforeFirstFrame = heapAllocations.load();
    ours();  // the first frame grows the pool and the vectors
    const int64_t firstFrameAllocations = heapAllocations.load() - allocationsBeforeFirstFrame;
    if (CallsOf(ours) != CallsOf(raw)) {
        state.SkipWithError("the baseline's GL calls differ from the draw list's");
        return;
    }

    Samples drawList, baseline;
    for (Samples* samples : {&drawList, &baseline}) {
        samples->thread.reserve(kRounds);
        samples->process.reserve(kRounds);
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 1)
                baseline.TimeFrame(raw);
            const int64_t before = heapAllocations.load();
            drawList.TimeFrame(ours);
            allocations += heapAllocations.load() - before;
            if (round % 2 == 0)
                baseline.TimeFrame(raw);
        }
        state.SetIterationTime(Median(drawList.thread));
    }
    state.counters["commands_per_frame"] = kMeshes * 9 + 1;
    state.counters["main_thread_ms"] = 1e3 * Median(drawList.thread);
    state.counters["raw_gl_main_thread_ms"] = 1e3 * Median(baseline.thread);
    state.counters["main_thread_ratio"] = MedianRatio(drawList.thread, baseline.thread);
    state.counters["process_ms"] = 1e3 * Median(drawList.process);
    state.counters["raw_gl_process_ms"] = 1e3 * Median(baseline.process);
    state.counters["process_ratio"] = MedianRatio(drawList.process, baseline.process);
    state.counters["heap_allocations_first_frame"] = static_cast<double>(firstFrameAllocations);
    state.counters["heap_allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(kRounds);
}

}  // namespace

// One iteration holds every interleaved round; its time is the draw list's
// median main-thread CPU per frame.
BENCHMARK(BM_DrawListFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
