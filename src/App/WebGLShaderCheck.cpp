#include "App/WebGLShaderCheck.h"

#include "App/ChildProcess.h"
#include "Core/PrintableText.h"
#include "Gfx/Shader.h"
#include "Platform/Log.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>

namespace {

constexpr const char* kValidator = "glslangValidator";

struct StageCheck {
    bool ran = false;    // the validator could be run
    bool passed = false;
    std::string log;     // what it wrote
};

StageCheck Validate(const std::string& text, GLenum type)
{
    StageCheck check;
    ChildProcess validator;
    std::string error;
    const char* stage = type == GL_VERTEX_SHADER ? "vert" : "frag";
    if (!validator.Start({kValidator, "--stdin", "-S", stage}, error))
        return check;
    validator.Write(text.data(), text.size());
    check.ran = true;
    check.passed = validator.Wait() == 0;
    check.log = validator.OutputTail();
    return check;
}

int LinesOf(const char* text)
{
    return int(std::count(text, text + std::char_traits<char>::length(text), '\n'));
}

// glslang's "ERROR: 0:13: message" lines as "origin:line: GLSL ES 3.00:
// message"; its closing summaries are left out.
std::set<std::string> Causes(const std::string& log, const ShaderOrigin& origin, int preludeLines)
{
    std::set<std::string> causes;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        int source = 0, number = 0, used = 0;
        if (std::sscanf(line.c_str(), "ERROR: %d:%d: %n", &source, &number, &used) != 2 || used == 0)
            continue;
        const std::string message = line.substr(size_t(used));
        if (message.find("compilation terminated") != std::string::npos)
            continue;
        const int placed = origin.firstLine + number - preludeLines - 1;
        causes.insert(Aster::Printable(origin.name) + ":" + std::to_string(placed) + ": GLSL ES 3.00: " + message);
    }
    return causes;
}

// False, with the lines logged, when the stage compiles on the desktop but
// not as ES; ran false when the validator cannot be run. Most stages pass
// as ES, so the desktop is asked only about those that do not.
bool CheckStage(const std::string& text, GLenum type, const ShaderOrigin& origin, bool& ran)
{
    const char* prelude = EsShaderPrelude(type);
    const StageCheck es = Validate(prelude + text, type);
    ran = es.ran;
    if (!ran || es.passed || !Validate(kShaderPrelude + text, type).passed)
        return true;
    std::set<std::string> causes = Causes(es.log, origin, LinesOf(prelude));
    if (causes.empty())
        causes.insert(Aster::Printable(origin.name) + ": GLSL ES 3.00: does not compile");
    for (const std::string& cause : causes)
        LogError("%s", cause.c_str());
    return false;
}

}  // namespace

bool CheckEffectsForWebGL(const std::map<std::string, EffectSource>& effects)
{
    signal(SIGPIPE, SIG_IGN);  // a validator that stops reading shows as a failed check
    bool carried = true;
    for (const auto& [fileName, effect] : effects) {
        if (!effect.ran)
            continue;
        if (!effect.geometry.empty()) {
            LogError("%s: a geometry shader, which WebGL2 does not have", Aster::Printable(fileName).c_str());
            carried = false;
        }
        bool ran = true;
        carried = CheckStage(effect.vertex, GL_VERTEX_SHADER, effect.vertexOrigin, ran) && carried;
        if (!ran) {
            LogWarning("%s not found (Debian's glslang-tools): the effects are not checked for WebGL2", kValidator);
            return true;
        }
        carried = CheckStage(effect.fragment, GL_FRAGMENT_SHADER, effect.fragmentOrigin, ran) && carried;
    }
    return carried;
}
