// The GL state around and between the demo's render entries, so that the
// demo runtime and the windows above it never call GL themselves.
#pragma once

#include "Core/Matrix4.h"

// The frame around the demo stage, the same for the window and for capture.
// Begin: depth test and back-face culling on, depth writes on (the last
// effect of the previous frame may have turned them off), colour and depth
// cleared to black. End: depth test and culling off again.
void BeginDemoFrame();
void EndDemoFrame();

// The default framebuffer's whole area as the viewport.
void SetScreenViewport(int width, int height);

// A clear entry: the colour later clears use, and a clear of the buffers its
// "flag" selects as bit counts: colourFlag shifted to bit 14 (the colour
// buffer), depthFlag to bit 8 (the depth buffer). Out-of-range values select
// nothing rather than overflow. Depth writes are turned on first, since an
// earlier effect may have left them off, which would block the clear.
void SetClearColor(const Vector4& color);
void ClearFlaggedBuffers(float colorFlag, float depthFlag);

// While on, every draw and clear touches one pixel only: the demo's warm-up
// still makes the driver compile, upload and allocate everything, without
// rasterising whole frames (on a software renderer that is most of a start).
void BeginOnePixelClip();
void EndOnePixelClip();
