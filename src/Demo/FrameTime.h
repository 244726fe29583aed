// The demo time a frame is drawn at. The clock reads in double precision;
// every frame, live or captured, sees that reading rounded to single
// precision (the shaders' precision), and the overlay shows the same value.
#pragma once

inline double FrameTime(double clockSeconds)
{
    return float(clockSeconds);
}
