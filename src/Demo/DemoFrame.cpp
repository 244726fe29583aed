// Frame execution: Update brings the scene of every active process to its
// scene time; Render runs the active render entries in table order, each
// drawing a scene into its target (a render buffer or the screen) or only
// clearing it.
#include "Demo/Demo.h"

#include "Demo/Music.h"
#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderBuffer.h"
#include "Render/SceneRenderer.h"
#include "Render/Scene.h"

namespace {

// Buffer bindings take units 2 and 3, 4 and 5, ...: colour on the even unit,
// depth on the odd one. Unit 0 belongs to the materials' textures.
constexpr int kFirstBufferUnit = 2;

void SetUniformInt(GLuint program, const std::string& name, int value)
{
    GLint location = glGetUniformLocation(program, name.c_str());
    if (location != -1)
        glUniform1i(location, value);
}

void SetUniformVector(GLuint program, const std::string& name, const Vector4& v)
{
    GLint location = glGetUniformLocation(program, name.c_str());
    if (location >= 0)
        glUniform4f(location, v.x, v.y, v.z, v.w);
}

// A clear entry's "flag" component as a bit count: x selects the colour
// buffer (bit 14), y the depth buffer (bit 8). Out-of-range values select
// nothing rather than overflow.
GLbitfield FlagBits(float value, int shift)
{
    if (!(value > -65536.0f && value < 65536.0f))
        return 0;
    return GLbitfield(int(value)) << shift;
}

}  // namespace

void Demo::Update(double t)
{
    if (music)
        SampleSpectrum(t);
    for (const auto& process : processes) {
        if (process->IsActive(t))
            UpdateProcess(*process, t);
    }
}

void Demo::UpdateProcess(const ProcessEntry& process, double t)
{
    Aster::SceneData& scene = process.scene->Data();
    std::map<std::string, Vector4> parameters;
    if ((music || spectrumFromCaller) && scene.renderer)
        scene.renderer->SetGlobalVector("fft", spectrumValue);
    for (const NamedParam& param : process.params)
        parameters[param.name] = param.value;
    scene.Update(parameters, process.camera, process.SceneTime(t), t);
}

void Demo::Render(double t)
{
    for (const auto& entry : renderEntries) {
        if (!entry->IsActive(t))
            continue;
        float localTime = float(t - entry->demoStart);
        if (entry->target)
            entry->target->BindTarget();
        else
            glViewport(0, 0, width, height);
        if (entry->scene)
            DrawScene(*entry, localTime);
        else
            Clear(*entry);
        // The viewport stays as the target left it.
        if (entry->target)
            entry->target->FrameBuffer().UnbindTarget();
    }
}

void Demo::DrawScene(const RenderEntry& entry, float localTime)
{
    Effect* effect = FindEffect(entry.shader);
    if (effect) {
        effect->Apply();
        SetEffectParams(entry, *effect, localTime);
        // The uniform values stay stored in the program for the draws below.
        effect->Restore();
    }
    Aster::SceneData& scene = entry.scene->Data();
    if (!scene.renderer || !scene.root)
        return;
    scene.renderer->Draw(scene.root, Matrix4{}, effect);
    DrawList& drawList = scene.renderer->GetDrawList();
    drawList.SetEffect(nullptr);
    drawList.Execute();
}

// Runs while the effect's program is current.
void Demo::SetEffectParams(const RenderEntry& entry, const Effect& effect, float localTime)
{
    GLuint program = effect.Program();
    int unit = kFirstBufferUnit;
    for (const NamedParam& param : entry.params) {
        if (!param.buffer) {
            if (program != 0)
                SetUniformVector(program, param.name, param.value);
            continue;
        }
        param.buffer->BindColorTexture(unit);
        param.buffer->BindDepthTexture(unit + 1);
        glActiveTexture(GL_TEXTURE0);
        if (program != 0) {
            SetUniformInt(program, param.name, unit);
            SetUniformInt(program, param.name + "_depth", unit + 1);
        }
        unit += 2;
    }
    if (program != 0)
        SetUniformVector(program, "time", {localTime, localTime, localTime, localTime});
}

// Constants come in key order, so "color" is set before "flag" clears.
void Demo::Clear(const RenderEntry& entry)
{
    for (const NamedParam& param : entry.params) {
        const Vector4& v = param.value;
        if (param.name == "color")
            glClearColor(v.x, v.y, v.z, v.w);
        else if (param.name == "flag") {
            glDepthMask(GL_TRUE);  // an earlier effect may have left depth writes off, which would block the clear
            glClear(FlagBits(v.x, 14) | FlagBits(v.y, 8));
        }
    }
}

void Demo::Resize(int w, int h)
{
    width = w;
    height = h;
    for (const auto& [name, scene] : scenes) {
        scene->Data().width = w;
        scene->Data().height = h;
    }
}

void Demo::WarmUp()
{
    for (const auto& entry : renderEntries) {
        Update(entry->demoStart);
        Render(entry->demoStart);
    }
    Update(0);
    Render(0);
}
