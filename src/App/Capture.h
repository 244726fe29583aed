// Offline rendering of a demo (aster3 --demo PATH --capture OUT): the demo
// runs on the headless platform at fixed time steps, frame n at demo time
// from + n / fps, with no audio output. The spectrum of each frame comes
// from the decoded music at that frame's time, computed as live play
// computes it for what is heard then, so the shaders react as they do live.
// Nothing depends on the wall clock: the same command gives the same frames.
// The frames go to a FrameSink (a folder of PNG files or a video).
#pragma once

#include "App/CaptureOptions.h"

#include <cstdint>
#include <memory>
#include <string>

class Demo;
class MusicScan;

// Captures the archive at demoPath, its demo held to resourceBudget bytes
// (see Demo). Returns the process's exit code: 0 when the whole output is
// written, else 1 after one error line on standard error; with strict, the
// demo's first error entry fails it too (StrictMode.h). Progress goes to
// standard error, the log to standard output.
int RunCapture(const std::string& demoPath, const CaptureOptions& options, uint64_t resourceBudget, bool strict);

// The number of frames whose times from + n / fps lie before `to`.
int CaptureFrameCount(double from, double to, int fps);

// The steps of a capture, shared with the capture benchmark.

// Opens the archive from its folder (the working folder moves there) and
// loads its demo with the music left to the capture. False with a one-line
// reason in error.
bool LoadCaptureDemo(Demo& demo, const std::string& demoPath, std::string& error);
// The demo's music, read as live play hears it while the frames from demo
// second `from` on move on; null when the demo has none or it cannot be
// read (the demo then runs without a spectrum, as live).
std::unique_ptr<MusicScan> OpenCaptureMusic(const Demo& demo, double from);
// Draws the frame at demo time t into the current framebuffer as the
// window's frame loop draws it, with the spectrum of music heard at t; past
// the music's end, the frame at its end. music may be null; frame times
// only go forward with it.
void RenderCaptureFrame(Demo& demo, double t, MusicScan* music);
// Brings a demo fresh from WarmUp to where the frames of the span before
// firstFrame leave it, so that a shard's frames equal those of one run.
void CatchUpCapture(Demo& demo, const CaptureOptions& options, int firstFrame, MusicScan* music);
// GL's RGBA rows, bottom row first, to packed RGB rows, top row first.
void ToTopDownRgb(const uint8_t* rgba, int width, int height, uint8_t* rgb);
