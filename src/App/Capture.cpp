#include "App/Capture.h"

#include "App/CaptureProgress.h"
#include "App/FrameSink.h"
#include "Resource/AudioDecoder.h"
#include "Demo/Demo.h"
#include "Demo/DemoStart.h"
#include "Demo/Music.h"
#include "Demo/MusicFft.h"
#include "Gfx/FrameReadback.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/HeadlessWindow.h"
#include "Platform/Log.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr double kMaxFrames = 100'000'000;  // keeps the frame count an int

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
}

// Ctrl-C ends the capture through the normal failure path, which removes
// the unfinished video; a vanished encoder shows as a failed write.
void InstallSignalHandlers()
{
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
}

int Fail(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: %s\n", message.c_str());
    return 1;
}

// The sound under frames [0, frameCount): from the music frame heard at
// `from` on, for frameCount / fps seconds, silent past the music's end.
std::vector<float> SpanSound(const std::vector<float>& music, double from, int frameCount, int fps)
{
    const int64_t first = MusicFrameAt(from);
    const int64_t length = std::llround(double(frameCount) * kMusicRate / fps);
    const int64_t available = int64_t(music.size() / kMusicChannels);
    std::vector<float> sound(size_t(length) * kMusicChannels, 0.0f);
    const int64_t copied = std::clamp<int64_t>(available - first, 0, length);
    if (copied > 0)
        std::copy_n(music.begin() + first * kMusicChannels, copied * kMusicChannels, sound.begin());
    return sound;
}

}  // namespace

std::vector<float> DecodeCaptureMusic(const Demo& demo)
{
    return demo.MusicPath().empty() ? std::vector<float>() : DecodeMusic(demo.MusicPath());
}

// The demo time is rounded to single precision as the live clock reading is.
// As in live play, where the clock is the music's play position, the time
// stops at the music's end: later frames repeat that instant.
void RenderCaptureFrame(Demo& demo, double t, const std::vector<float>& music, Spectrum& spectrum)
{
    if (!music.empty())
        t = std::min(t, double(music.size() / kMusicChannels) / kMusicRate);
    const double frameTime = float(t);
    if (!music.empty())
        demo.SetSpectrum(SpectrumValue(spectrum.Analyse(music, MusicFrameAt(frameTime))));
    BeginDemoFrame();
    demo.Update(frameTime);
    demo.Render(frameTime);
    EndDemoFrame();
}

void ToTopDownRgb(const uint8_t* rgba, int width, int height, uint8_t* rgb)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + size_t(height - 1 - y) * width * 4;
        uint8_t* out = rgb + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

int CaptureFrameCount(double from, double to, int fps)
{
    // A span that is a whole number of frames long (up to rounding) ends
    // before its last time, not one frame after it.
    const double frames = (to - from) * fps;
    return frames > 0 ? int(std::ceil(frames - 1e-6)) : 0;
}

bool LoadCaptureDemo(Demo& demo, const std::string& demoPath, std::string& error)
{
    demo.LeaveMusicToCaller();
    return LoadDemo(demo, DemoLocationOf(demoPath), error);
}

namespace {

// The frame count of the span, or 0 with error set.
int FrameCountOf(const Demo& demo, const CaptureOptions& options, std::string& error)
{
    const double to = options.to >= 0 ? options.to : demo.endTime;
    if (options.to < 0 && !(demo.endTime > 0)) {
        error = "the demo has no end time; give the end of the capture with --to SECONDS";
        return 0;
    }
    if (!((to - options.from) * options.fps <= kMaxFrames)) {
        error = "the span to capture is too long; give its end with --to SECONDS";
        return 0;
    }
    int count = CaptureFrameCount(options.from, to, options.fps);
    if (count == 0)
        error = "nothing to capture: --from " + std::to_string(options.from) + " is not before the end at " +
                std::to_string(to) + " s";
    return count;
}

// Renders frame n while frame n - 1 is read back and written.
int RenderFrames(Demo& demo, const CaptureOptions& options, int count, const std::vector<float>& music,
                 FrameSink& sink)
{
    FrameReadback readback(options.width, options.height);
    if (!readback.IsValid())
        return Fail("the GL driver cannot read frames back (no pixel buffer objects)");
    std::vector<uint8_t> rgb(size_t(options.width) * options.height * 3);
    Spectrum spectrum;
    CaptureProgress progress(count);
    for (int frame = 0; frame < count || readback.Queued() > 0; ++frame) {
        if (interrupted) {
            progress.Abandon();
            return Fail("capture interrupted");
        }
        if (frame < count) {
            RenderCaptureFrame(demo, options.from + double(frame) / options.fps, music, spectrum);
            readback.Queue();
        }
        if (readback.Queued() == 2 || frame >= count) {
            const uint8_t* pixels = readback.MapOldest();
            if (pixels)
                ToTopDownRgb(pixels, options.width, options.height, rgb.data());
            readback.Release();
            if (!pixels || !sink.Write(rgb.data())) {
                progress.Abandon();
                return Fail(pixels ? sink.Error() : "cannot map a frame read back from GL");
            }
        }
        progress.Update(std::min(frame + 1, count) - readback.Queued());
    }
    if (!sink.Finish()) {
        progress.Abandon();
        return Fail(sink.Error());
    }
    progress.Finish(count);
    return 0;
}

}  // namespace

int RunCapture(const std::string& demoPath, const CaptureOptions& given)
{
    InstallSignalHandlers();
    CaptureOptions options = given;
    std::error_code ignored;
    options.out = std::filesystem::absolute(given.out, ignored).string();  // before the working folder moves
    std::string error;
    std::unique_ptr<FrameSink> sink = OpenFrameSink(options, error);
    if (!sink)
        return Fail(error);
    HeadlessWindow window(options.width, options.height);
    if (!window.IsValid())
        return Fail("cannot make an off-screen GL context of " + std::to_string(options.width) + "x" +
                    std::to_string(options.height));
    RenderContext context;
    Demo demo(context);
    if (!LoadCaptureDemo(demo, demoPath, error))
        return Fail(error);
    int count = FrameCountOf(demo, options, error);
    if (count == 0)
        return Fail(error);
    std::vector<float> music = DecodeCaptureMusic(demo);
    if (!sink->Begin(music.empty() ? std::vector<float>() : SpanSound(music, options.from, count, options.fps)))
        return Fail(sink->Error());
    demo.Resize(options.width, options.height);
    if (!music.empty())
        demo.SetSpectrum({});  // nothing is heard during WarmUp, as live
    demo.WarmUp();
    return RenderFrames(demo, options, count, music, *sink);
}
