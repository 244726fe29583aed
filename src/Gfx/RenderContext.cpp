#include "Gfx/RenderContext.h"

RenderContext::RenderContext()
{
    // A driver that misses a group leaves those entry points null; the code
    // that needs them checks with RequireGLEntryPoints and reports it there.
    LoadGLExtensions();
}

void RenderContext::BindTexture(GLuint name)
{
    glBindTexture(GL_TEXTURE_2D, name);
}
