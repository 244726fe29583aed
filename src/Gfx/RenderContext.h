// The handle every GPU object is created with. Constructing one resolves the
// GL entry points (the context must be current); it owns no GL objects.
#pragma once

#include "Gfx/GLExtensions.h"

class RenderContext {
public:
    RenderContext();

    // Binds a 2D texture (0 for none) on the active texture unit.
    void BindTexture(GLuint name);
};
