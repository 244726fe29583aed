// An effect: a linked GLSL program with the fixed-function state it is drawn
// with (depth test, blending, culling, depth writes) and a draw priority.
// Effects are read from .fx files, script chunks whose globals give the
// stage texts and the state.
#pragma once

#include "Core/Matrix4.h"
#include "Gfx/GLExtensions.h"
#include "Gfx/Shader.h"
#include "Platform/Log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RenderContext;
class ScriptHost;
struct ScriptAllowance;

// What becomes of an effect's GL program when the effect goes: by default it
// lives as long as the GL context; live development, which replaces effects
// at every save, has it deleted with its effect. The demo's context decides.
enum class EffectPrograms { KeptByContext, DeletedWithEffect };

class Effect {
public:
    explicit Effect(RenderContext& context, EffectPrograms programs = EffectPrograms::KeptByContext);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Runs an .fx chunk (NUL-terminated) in a fresh script host, reads its
    // keys, compiles and links. True when the program linked. A chunk that
    // does not run leaves the constructor's state and program 0; a stage
    // text past a cap of CheckShaderSource leaves program 0 too, with one
    // log line, and reaches no driver.
    // fileName names the effect in script error messages and in the
    // driver's compile messages, which give the line of the file. The chunk
    // draws on the demo's script allowance; without one, on its own.
    bool Load(ScriptAllowance& scripts, const char* effectText, const std::string& fileName);
    bool Load(const char* effectText, const std::string& fileName = {});

    // Creates the program on first use, attaches the stages, links. A failed
    // link keeps the program name; the driver's log is printed either way.
    bool Link(const Shader& vertex, const Shader& fragment);
    bool Link(const Shader& vertex, const Shader& fragment, const Shader& geometry);

    // Apply makes the program current (remembering the previous one) and sets
    // the render state; Restore makes the previous program current again and
    // leaves the render state as Apply set it. One pair per pass; no nesting.
    void Apply();
    void Restore();

    // Uniform values for the draws of this pass, stored in the program;
    // between Apply and Restore. Nothing happens without a program.
    void SetVector(const std::string& name, const Vector4& value);
    void SetSampler(const std::string& name, int unit);

    GLuint Program() const { return program; }  // 0 until Link created one
    // The file Load read; empty for an effect built otherwise.
    const std::string& FileName() const { return fileName; }
    // The uniforms the linked program reads (those its stages declare and
    // the compiler kept), without GL's own ("gl_...") and with an array
    // named by its name alone; empty while the program is not linked.
    const std::vector<std::string>& Uniforms() const { return uniforms; }
    bool Reads(std::string_view uniform) const;
    int32_t Priority() const { return priority; }
    bool InUse() const { return inUse; }

private:
    bool LinkStages(const Shader& vertex, const Shader& fragment, const Shader* geometry);
    bool Build(std::unique_ptr<ScriptHost> host, const char* effectText, const std::string& fileName);
    void ReadState(ScriptHost& host);
    void ReportUnreadKeys(ScriptHost& host) const;
    void ListUniforms();

    EffectPrograms programs;
    GLuint program = 0;
    GLuint savedProgram = 0;  // valid while inUse
    bool inUse = false;
    int32_t priority = 0;
    RenderContext& context;
    bool depthTest = true;
    bool blend = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    bool cullFace = true;
    GLenum cullMode = GL_BACK;
    bool depthMask = true;
    GLenum frontFace = GL_CCW;
    std::string fileName;
    std::vector<std::string> uniforms;
};

// The two effect-file members of the script host's evaluation family: format
// and evaluate an expression like "return Priority"; when its value passes
// the rule, store it in value and return true, otherwise leave value alone.
// Integers: a number or a numeric string, truncated toward zero.
// Booleans: only true or false.
bool TryEvalInt(ScriptHost& host, int32_t& value, const char* format, ...) ASTER_PRINTF(3, 4);
bool TryEvalBool(ScriptHost& host, bool& value, const char* format, ...) ASTER_PRINTF(3, 4);

// One name of an effect-file enum table; a table ends with a null name.
struct EnumName {
    const char* name;
    GLenum value;
};

// Reads the global as text (a string, or a number in its text form) and
// stores the value of the exactly matching name. True for any string or
// number, matched or not; false (value untouched) for any other type.
bool LookupEnumGlobal(ScriptHost& host, const char* global, GLenum& value, const EnumName* names);
