#include "Gfx/EffectScript.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Resource/DemoArchive.h"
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

// A key the player does not read (BlendMode, DepthWrite) changes nothing,
// silently, so it gets a line of its own.
void ReportUnreadKeys(ScriptHost& host, const std::string& fileName)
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

void ReadState(ScriptHost& host, EffectState& state)
{
    TryEvalInt(host, state.priority, "return Priority");
    TryEvalBool(host, state.depthTest, "return DepthTest");
    TryEvalBool(host, state.blend, "return Blend");
    TryEvalBool(host, state.cullFace, "return CullFace");
    TryEvalBool(host, state.depthMask, "return DepthMask");
    ReadName(host, "BlendSrc", kBlendFactors, GL_SRC_ALPHA, state.blendSrc);
    ReadName(host, "BlendDst", kBlendFactors, GL_ONE_MINUS_SRC_ALPHA, state.blendDst);
    ReadName(host, "CullMode", kCullModes, GL_BACK, state.cullMode);
    ReadName(host, "FrontFace", kFrontFaces, GL_CCW, state.frontFace);
}

}  // namespace

void ReadEffectScript(std::unique_ptr<ScriptHost> host, const char* effectText, const std::string& fileName,
                      EffectSource& source)
{
    source = EffectSource();
    if (!host || !host->RunChunk(effectText, fileName))
        return;
    source.ran = true;
    source.vertex = host->EvalString("return VertexShader");
    source.fragment = host->EvalString("return FragmentShader");
    source.geometry = host->EvalString("return GeometryShader");
    ReadState(*host, source.state);
    ReportUnreadKeys(*host, fileName);
    source.vertexOrigin = OriginOf(effectText, fileName, source.vertex, "VertexShader");
    source.fragmentOrigin = OriginOf(effectText, fileName, source.fragment, "FragmentShader");
    source.geometryOrigin = OriginOf(effectText, fileName, source.geometry, "GeometryShader");
}

EffectBook::Reader EffectScriptReader(const DemoArchive& archive, ScriptAllowance& scripts)
{
    return [&archive, &scripts](const std::string& fileName, EffectSource& source) {
        const ResourceFile file(archive, fileName);
        if (!file.ok)
            return false;
        ReadEffectScript(ScriptHost::Create(scripts), reinterpret_cast<const char*>(file.data), fileName, source);
        return true;
    };
}

bool Effect::Load(ScriptAllowance& scripts, const char* effectText, const std::string& file)
{
    EffectSource source;
    ReadEffectScript(ScriptHost::Create(scripts), effectText, file, source);
    return Build(source, file);
}

bool Effect::Load(const char* effectText, const std::string& file)
{
    EffectSource source;
    ReadEffectScript(ScriptHost::Create(), effectText, file, source);
    return Build(source, file);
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

