#include "Gfx/Effect.h"

#include "Platform/Log.h"

Effect::Effect(RenderContext& renderContext) : context(renderContext)
{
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
        return false;
    }
    return true;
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
