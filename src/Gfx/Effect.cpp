/*
 * Turns an effect source into a linked program and drives it at draw time. Build checks the stage
 * texts against the caps, compiles them and links through LinkStages, which lists the program's
 * uniforms when the link succeeds. Apply saves the current program, makes this one current and
 * sets the render state; Restore brings the saved program back. The destructor deletes the program
 * only under the DeletedWithEffect policy.
 */
#include "Gfx/Effect.h"

#include "Core/PrintableText.h"
#include "Gfx/ShaderSourceCheck.h"
#include "Gfx/Uniform.h"
#include "Platform/Log.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Stage texts come from strangers' effect files: one past a cap fails the
// effect as a failed build does, without reaching the driver.
bool StagesWithinCaps(const std::string& vertex, const std::string& fragment, const std::string& geometry)
{
    const std::pair<const std::string&, const char*> stages[] = {
        {vertex, "vertex"}, {fragment, "fragment"}, {geometry, "geometry"}};
    for (const auto& [text, stage] : stages) {
        // The first stage with a problem refuses the effect, so at most one line is logged.
        const std::string problem = CheckShaderSource(text);
        if (!problem.empty()) {
            LogError("Effect refused: its %s shader passes a cap: %s", stage, problem.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

Effect::Effect(RenderContext& renderContext, EffectPrograms release) : programs(release), context(renderContext)
{
}

Effect::~Effect()
{
    // There is nothing to do when the context keeps the program, no program was created, or the
    // entry point is not loaded.
    if (programs != EffectPrograms::DeletedWithEffect || !program || !glDeleteProgram)
        return;
    // A current program is only flagged for deletion and dies once another
    // is made current; whoever then restores it as "the program before"
    // (Restore, the GUI's sprites) would leave GL_INVALID_VALUE pending for
    // the next compile to report. Made current no more, it goes at once.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (static_cast<GLuint>(current) == program)
        glUseProgram(0);
    glDeleteProgram(program);
}

bool Effect::Build(const EffectSource& source, const std::string& file)
{
    // This is set before any return, so a failed effect still names its file.
    fileName = file;
    if (!source.ran)
        return false;
    // The state is taken before the cap check, so a refused effect keeps the source's priority and
    // render state.
    state = source.state;
    if (!StagesWithinCaps(source.vertex, source.fragment, source.geometry))
        return false;

    // A stage that fails to compile shows up as a failed link.
    Shader vertex, fragment;
    vertex.Compile(source.vertex.c_str(), GL_VERTEX_SHADER, source.vertexOrigin);
    fragment.Compile(source.fragment.c_str(), GL_FRAGMENT_SHADER, source.fragmentOrigin);
    // An empty geometry text links two stages only.
    if (source.geometry.empty())
        return Link(vertex, fragment);
    Shader geometry;
    geometry.Compile(source.geometry.c_str(), GL_GEOMETRY_SHADER_ARB, source.geometryOrigin);
    return Link(vertex, fragment, geometry);
}

bool Effect::Link(const Shader& vertex, const Shader& fragment)
{
    return LinkStages(vertex, fragment, nullptr);
}

bool Effect::Link(const Shader& vertex, const Shader& fragment, const Shader& geometry)
{
    return LinkStages(vertex, fragment, &geometry);
}

bool Effect::LinkStages(const Shader& vertex, const Shader& fragment, const Shader* geometry)
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect"))
        return false;
    // Only the first call creates the program and attaches stages; later calls relink it with the
    // stages attached then.
    if (program == 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex.Name());
        glAttachShader(program, fragment.Name());
        if (geometry)
            glAttachShader(program, geometry->Name());
    }
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    PrintProgramInfoLog(program);
    if (status == GL_FALSE) {
        LogError("Link error.");
        // Clearing the list makes Reads and Uniforms report nothing for a program that failed to
        // link.
        uniforms.clear();
        return false;
    }
    ListUniforms();
    return true;
}

void Effect::ListUniforms()
{
    uniforms.clear();
    vectors.clear();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        // The length excludes the terminating NUL; a negative length is read as empty.
        std::string uniform(name, size_t(std::max(length, 0)));
        if (uniform.compare(0, 3, "gl_") == 0)
            continue;
        if (const size_t bracket = uniform.find('['); bracket != std::string::npos)
            uniform.resize(bracket);  // "tone[0]": the array is set by its name
        // A vec4 uniform goes into both lists.
        if (type == GL_FLOAT_VEC4)
            vectors.push_back(uniform);
        uniforms.push_back(std::move(uniform));
    }
}

bool Effect::Reads(std::string_view uniform) const
{
    // This is a linear search over the names listed at the last successful link.
    return std::find(uniforms.begin(), uniforms.end(), uniform) != uniforms.end();
}

bool Effect::ReadsVector(std::string_view uniform) const
{
    return std::find(vectors.begin(), vectors.end(), uniform) != vectors.end();
}

void Effect::Apply()
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect"))
        return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // This is remembered for Restore; a second Apply before Restore overwrites it.
    savedProgram = static_cast<GLuint>(current);
    glUseProgram(program);
    inUse = true;

    if (state.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // The blend function and the cull and front-face modes are set only when their test is on; the
    // depth mask is set on every Apply.
    if (state.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(state.blendSrc, state.blendDst);
    } else {
        glDisable(GL_BLEND);
    }
    if (state.cullFace) {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cullMode);
        glFrontFace(state.frontFace);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glDepthMask(state.depthMask ? GL_TRUE : GL_FALSE);
}

void Effect::Restore()
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect"))
        return;
    glUseProgram(savedProgram);
    inUse = false;
}

void Effect::SetVector(const std::string& name, const Vector4& value)
{
    if (program != 0)
        SetUniform(program, name.c_str(), value);
}

void Effect::SetSampler(const std::string& name, int unit)
{
    if (program != 0)
        SetUniform(program, name.c_str(), unit);
}
