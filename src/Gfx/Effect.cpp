#include "Gfx/Effect.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/ShaderSourceCheck.h"
#include "Gfx/Uniform.h"
#include "Platform/Log.h"
#include "Resource/ScriptHost.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

const EnumName kBlendFactors[] = {
    {"ZERO", GL_ZERO},
    {"ONE", GL_ONE},
    {"SRC_COLOR", GL_SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
    {"SRC_ALPHA", GL_SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", GL_DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
    {"DST_COLOR", GL_DST_COLOR},
    {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
    {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
    {"CONSTANT_COLOR", GL_CONSTANT_COLOR},
    {"ONE_MINUS_CONSTANT_COLOR", GL_ONE_MINUS_CONSTANT_COLOR},
    {"CONSTANT_ALPHA", GL_CONSTANT_ALPHA},
    {"ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
    {nullptr, 0},
};

// The keys of an effect file the player reads, in the reference's order.
const std::vector<std::string> kEffectKeys = {
    "VertexShader", "FragmentShader", "GeometryShader", "Priority", "DepthTest", "DepthMask",
    "CullFace",     "CullMode",       "FrontFace",      "Blend",    "BlendSrc",  "BlendDst",
};

// The globals an effect script left that are values, not functions or
// tables (a script's helpers and Lua's libraries), by name; Lua's own
// "_VERSION" and the like start with "_".
const char kValueGlobals[] =
    "(function() local names = {} for name, value in pairs(_G) do local kind = type(value) "
    "if type(name) == 'string' and name:sub(1, 1) ~= '_' and kind ~= 'function' and kind ~= 'table' then "
    "names[name] = kind end end return names end)()";

// A global that reads as a key of its own: a capital first letter, as every
// effect key has, or a name close to a key. Lower-case helpers (a shared
// GLSL text) are the script's business.
bool LooksLikeKey(const std::string& name)
{
    return std::isupper(static_cast<unsigned char>(name[0])) || !ClosestName(name, kEffectKeys).empty();
}

const EnumName kCullModes[] = {{"ALL", GL_FRONT_AND_BACK}, {"BACK", GL_BACK}, {"FRONT", GL_FRONT}, {nullptr, 0}};

const EnumName kFrontFaces[] = {{"CW", GL_CW}, {"CCW", GL_CCW}, {nullptr, 0}};

// A name global that is set but matches nothing gets unmatched; an absent
// one keeps the effect's default.
void ReadName(ScriptHost& host, const char* global, const EnumName* names, GLenum unmatched, GLenum& value)
{
    GLenum found = unmatched;
    if (LookupEnumGlobal(host, global, found, names))
        value = found;
}

// Stage texts come from strangers' effect files: one past a cap fails the
// effect as a failed build does, without reaching the driver.
bool StagesWithinCaps(const std::string& vertex, const std::string& fragment, const std::string& geometry)
{
    const std::pair<const std::string&, const char*> stages[] = {
        {vertex, "vertex"}, {fragment, "fragment"}, {geometry, "geometry"}};
    for (const auto& [text, stage] : stages) {
        const std::string problem = CheckShaderSource(text);
        if (!problem.empty()) {
            LogError("Effect refused: its %s shader passes a cap: %s", stage, problem.c_str());
            return false;
        }
    }
    return true;
}

// A stage text written once in the file as it is (a long string, as effects
// give them) is placed at its line of the file; any other (built by the
// script, or written twice) is named by file and key, its lines counted
// from its own start.
ShaderOrigin OriginOf(std::string_view effectText, const std::string& fileName, const std::string& stageText,
                      const char* key)
{
    const std::string shownFile = Aster::Printable(fileName);
    const size_t at = stageText.empty() ? std::string_view::npos : effectText.find(stageText);
    if (at == std::string_view::npos || effectText.find(stageText, at + 1) != std::string_view::npos)
        return {shownFile.empty() ? key : shownFile + ":" + key, 1};
    if (shownFile.empty())
        return {key, 1};
    return {shownFile, 1 + int(std::count(effectText.begin(), effectText.begin() + at, '\n'))};
}

}  // namespace

Effect::Effect(RenderContext& renderContext, EffectPrograms release) : programs(release), context(renderContext)
{
}

Effect::~Effect()
{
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

bool Effect::Load(ScriptAllowance& scripts, const char* effectText, const std::string& file)
{
    return Build(ScriptHost::Create(scripts), effectText, file);
}

bool Effect::Load(const char* effectText, const std::string& file)
{
    return Build(ScriptHost::Create(), effectText, file);
}

bool Effect::Build(std::unique_ptr<ScriptHost> host, const char* effectText, const std::string& file)
{
    fileName = file;
    if (!host || !host->RunChunk(effectText, file))
        return false;
    const std::string vertexText = host->EvalString("return VertexShader");
    const std::string fragmentText = host->EvalString("return FragmentShader");
    const std::string geometryText = host->EvalString("return GeometryShader");
    ReadState(*host);
    ReportUnreadKeys(*host);
    host.reset();
    if (!StagesWithinCaps(vertexText, fragmentText, geometryText))
        return false;

    // A stage that fails to compile shows up as a failed link.
    Shader vertex, fragment;
    vertex.Compile(vertexText.c_str(), GL_VERTEX_SHADER, OriginOf(effectText, file, vertexText, "VertexShader"));
    fragment.Compile(fragmentText.c_str(), GL_FRAGMENT_SHADER,
                     OriginOf(effectText, file, fragmentText, "FragmentShader"));
    if (geometryText.empty())
        return Link(vertex, fragment);
    Shader geometry;
    geometry.Compile(geometryText.c_str(), GL_GEOMETRY_SHADER_ARB,
                     OriginOf(effectText, file, geometryText, "GeometryShader"));
    return Link(vertex, fragment, geometry);
}

// A key the player does not read (BlendMode, DepthWrite) changes nothing,
// silently, so it gets a line of its own.
void Effect::ReportUnreadKeys(ScriptHost& host) const
{
    std::map<std::string, std::string> globals;
    host.EvalTable(kValueGlobals, globals);
    for (const auto& [name, kind] : globals) {
        if (std::find(kEffectKeys.begin(), kEffectKeys.end(), name) != kEffectKeys.end() || !LooksLikeKey(name))
            continue;
        LogError("%s: %s is not an effect key, so it changes nothing%s",
                 fileName.empty() ? "effect" : Aster::Printable(fileName).c_str(),
                 Aster::Printable(name).c_str(), DidYouMean(name, kEffectKeys).c_str());
    }
}

void Effect::ReadState(ScriptHost& host)
{
    TryEvalInt(host, priority, "return Priority");
    TryEvalBool(host, depthTest, "return DepthTest");
    TryEvalBool(host, blend, "return Blend");
    TryEvalBool(host, cullFace, "return CullFace");
    TryEvalBool(host, depthMask, "return DepthMask");
    ReadName(host, "BlendSrc", kBlendFactors, GL_SRC_ALPHA, blendSrc);
    ReadName(host, "BlendDst", kBlendFactors, GL_ONE_MINUS_SRC_ALPHA, blendDst);
    ReadName(host, "CullMode", kCullModes, GL_BACK, cullMode);
    ReadName(host, "FrontFace", kFrontFaces, GL_CCW, frontFace);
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
        uniforms.clear();
        return false;
    }
    ListUniforms();
    return true;
}

void Effect::ListUniforms()
{
    uniforms.clear();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        std::string uniform(name, size_t(std::max(length, 0)));
        if (uniform.compare(0, 3, "gl_") == 0)
            continue;
        if (const size_t bracket = uniform.find('['); bracket != std::string::npos)
            uniform.resize(bracket);  // "tone[0]": the array is set by its name
        uniforms.push_back(std::move(uniform));
    }
}

bool Effect::Reads(std::string_view uniform) const
{
    return std::find(uniforms.begin(), uniforms.end(), uniform) != uniforms.end();
}

void Effect::Apply()
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect"))
        return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    savedProgram = static_cast<GLuint>(current);
    glUseProgram(program);
    inUse = true;

    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(blendSrc, blendDst);
    } else {
        glDisable(GL_BLEND);
    }
    if (cullFace) {
        glEnable(GL_CULL_FACE);
        glCullFace(cullMode);
        glFrontFace(frontFace);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
}

void Effect::Restore()
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect"))
        return;
    glUseProgram(savedProgram);
    inUse = false;
}

bool TryEvalInt(ScriptHost& host, int32_t& value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const ScriptValue result = host.EvaluateV(format, args);
    va_end(args);
    if (!result.numeric)
        return false;
    value = result.AsInt();
    return true;
}

bool TryEvalBool(ScriptHost& host, bool& value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const ScriptValue result = host.EvaluateV(format, args);
    va_end(args);
    if (result.kind != ScriptValue::Kind::Boolean)
        return false;
    value = result.boolean;
    return true;
}

bool LookupEnumGlobal(ScriptHost& host, const char* global, GLenum& value, const EnumName* names)
{
    const ScriptValue result = host.GetGlobal(global);
    if (result.kind != ScriptValue::Kind::String && result.kind != ScriptValue::Kind::Number)
        return false;
    const std::string text = result.AsText();
    for (const EnumName* entry = names; entry->name; ++entry) {
        if (text == entry->name) {
            value = entry->value;
            break;
        }
    }
    return true;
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
