// An effect: a linked GLSL program with the fixed-function state it is drawn
// with (depth test, blending, culling, depth writes) and a draw priority.
// Effects are read from .fx files, script chunks whose globals give the
// stage texts and the state (EffectScript.cpp), or built from such a source
// kept before (EffectSource.h).
#pragma once

#include "Core/Matrix4.h"
#include "Gfx/EffectSource.h"
#include "Gfx/GLExtensions.h"
#include "Gfx/Shader.h"
#include "Platform/Log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RenderContext;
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
    // Takes the state of source, checks its stage texts against the caps of
    // CheckShaderSource, compiles and links, as Load does after running the
    // script. True when the program linked; a source whose script did not
    // run leaves the constructor's state and program 0.
    bool Build(const EffectSource& source, const std::string& fileName);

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
    // Reads it as a vec4 (or an array of them): what the vectors a demo
    // sets by name (constants, sync tracks) can set without a GL error.
    bool ReadsVector(std::string_view uniform) const;
    int32_t Priority() const { return state.priority; }
    bool InUse() const { return inUse; }

private:
    bool LinkStages(const Shader& vertex, const Shader& fragment, const Shader* geometry);
    void ListUniforms();

    EffectPrograms programs;
    GLuint program = 0;
    GLuint savedProgram = 0;  // valid while inUse
    bool inUse = false;
    RenderContext& context;
    EffectState state;
    std::string fileName;
    std::vector<std::string> uniforms;
    std::vector<std::string> vectors;  // those of uniforms declared vec4
};
