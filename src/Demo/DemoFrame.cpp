// Frame execution: Update brings the scene of every active process to its
// scene time; Render runs the active render entries in table order, each
// drawing a scene into its target (a render buffer or the screen) or only
// clearing it. Everything a frame needs by name was resolved at load, so a
// frame allocates nothing.
#include "Demo/Demo.h"

#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderBuffer.h"
#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Render/TextureCache.h"

namespace {

// Buffer bindings take units 2 and 3, 4 and 5, ...: colour on the even unit,
// depth on the odd one. Unit 0 belongs to the materials' textures.
constexpr int kFirstBufferUnit = 2;

}  // namespace

void Demo::Update(double t)
{
    DemoContext::Working working(context);
    EvaluateSync(t);
    const Vector4* spectrum = clock.SpectrumAt(t);
    for (const auto& process : processes) {
        if (process->IsActive(t))
            UpdateProcess(*process, spectrum, t);
    }
}

void Demo::UpdateProcess(ProcessEntry& process, const Vector4* spectrum, double t)
{
    Aster::SceneData& scene = process.scene->Data();
    process.last = {true, ++updates, t, spectrum != nullptr, spectrum ? *spectrum : Vector4{}, scene.width, scene.height};
    DemoContext::Loading loading(context, scene.path, false);  // its materials load at their first update
    if (spectrum && scene.renderer)
        scene.renderer->SetGlobalVector("fft", *spectrum);
    if (hasTempo && scene.renderer) {
        scene.renderer->SetGlobalVector("beat", beat);
        for (const SyncUniform& uniform : syncUniforms.Uniforms())
            scene.renderer->SetGlobalVector(uniform.name, uniform.value);
    }
    scene.Update(process.constants, process.cameraNode, process.SceneTime(t), t);
}

void Demo::Render(double t)
{
    DemoContext::Working working(context);
    for (const auto& entry : renderEntries) {
        if (entry->IsActive(t))
            RunEntry(*entry, t);
    }
}

void Demo::RunEntry(const RenderEntry& entry, double t)
{
    float localTime = float(t - entry.demoStart);
    if (entry.target)
        entry.target->BindTarget();
    else
        SetScreenViewport(ScaledSide(width, context.PreviewScale()), ScaledSide(height, context.PreviewScale()));
    if (entry.scene)
        DrawScene(entry, localTime);
    else
        Clear(entry);
    // The viewport stays as the target left it.
    if (entry.target)
        entry.target->FrameBuffer().UnbindTarget();
}

void Demo::DrawScene(const RenderEntry& entry, float localTime)
{
    Effect* effect = entry.effect;
    if (effect) {
        effect->Apply();
        SetEffectParams(entry, *effect, localTime);
        // The uniform values stay stored in the program for the draws below.
        effect->Restore();
    }
    Aster::SceneData& scene = entry.scene->Data();
    if (!scene.renderer || !scene.root)
        return;
    DemoContext::Loading loading(context, scene.path, false);
    if (!scenesToCheck.empty())
        CheckFirstDraw(entry);
    scene.renderer->Draw(scene.root, Matrix4{}, effect);
    DrawList& drawList = scene.renderer->GetDrawList();
    drawList.SetEffect(nullptr);
    drawList.Execute();
}

// Runs while the effect's program is current. The "time" set here is the
// entry's own time; the scene update records its scene time as "time" with
// every mesh too, and that later value is the one the draws see. Scenes
// drawn under an effect therefore run on scene time, which is what demos
// made for this player rely on (a test pins it).
void Demo::SetEffectParams(const RenderEntry& entry, Effect& effect, float localTime)
{
    // The values of the frame, for a scene no process updates; a process's
    // scene brings its own with every mesh, as it brings demotime.
    if (hasTempo && effect.ReadsVector("beat"))
        effect.SetVector("beat", beat);
    for (const SyncUniform& uniform : syncUniforms.Uniforms())
        if (effect.ReadsVector(uniform.name))
            effect.SetVector(uniform.name, uniform.value);
    int unit = kFirstBufferUnit;
    for (const NamedParam& param : entry.params) {
        if (!param.buffer) {
            effect.SetVector(param.name, param.value);
            continue;
        }
        param.buffer->BindTextures(unit);
        effect.SetSampler(param.name, unit);
        effect.SetSampler(param.depthName, unit + 1);
        unit += 2;
    }
    effect.SetVector("time", {localTime, localTime, localTime, localTime});
}

// Constants come in key order, so "color" is set before "flag" clears.
void Demo::Clear(const RenderEntry& entry)
{
    for (const NamedParam& param : entry.params) {
        if (param.name == "color")
            SetClearColor(param.value);
        else if (param.name == "flag")
            ClearFlaggedBuffers(param.value.x, param.value.y);
    }
}

// The scenes' projections keep the window's proportions at every preview
// scale.
void Demo::Resize(int w, int h)
{
    width = w;
    height = h;
    for (const auto& [name, scene] : scenes) {
        scene->Data().width = w;
        scene->Data().height = h;
    }
    MakeScreenTarget();
}

// Each entry once at its start time, into one pixel: programs link, textures
// upload and targets get their storage before the clock runs, without
// rasterising a frame. Only the entry itself is drawn there, not every entry
// active then, so the warm-up grows with the entry count, not its square.
// The scenes see the same updates as in play from the start (ending with
// the one at 0), so they stand where the first frame expects them; that
// frame draws itself whole.
void Demo::WarmUp()
{
    if (loadStopped) {
        textures->DropDecodesAhead();
        return;
    }
    DemoContext::Working working(context);
    BeginOnePixelClip();
    for (const auto& entry : renderEntries) {
        Update(entry->demoStart);
        if (entry->IsActive(entry->demoStart))
            RunEntry(*entry, entry->demoStart);
        EndOnePixelClip();  // the window may draw its progress in between
        const bool goOn = LoadStepDone();
        BeginOnePixelClip();
        if (!goOn)
            break;
    }
    if (!loadStopped) {
        Update(0);
        Render(0);
    }
    EndOnePixelClip();
    textures->DropDecodesAhead();  // of scenes no entry drew
    FinishLoadSteps();
}
