// The web backend: a WebGL2 context on a canvas of the page, current from
// its creation on, with the GL entry points resolved from the browser's
// WebGL2. It only draws: keys, the frame callback, full screen and the sound
// are the page's own.
#pragma once

#include <cstdint>

class Canvas {
public:
    // selector: the canvas's CSS selector ("#canvas"). Without WebGL2 the
    // canvas is not valid, after one error line.
    explicit Canvas(const char* selector);
    ~Canvas();  // destroys the context
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool IsValid() const { return context > 0; }
    // The size of the drawing buffer, which the page sets through the
    // canvas's width and height.
    void DrawingBufferSize(int& width, int& height) const;
    // The drawing buffer as R, G, B, A bytes, its bottom row first, as drawn
    // in this task (the browser clears it once the page has shown it).
    void ReadPixels(uint8_t* out) const;

private:
    intptr_t context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE; 0: none
};
