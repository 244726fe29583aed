#include "App/Capture.h"

#include "App/CaptureProgress.h"
#include "App/CaptureShard.h"
#include "App/FrameSink.h"
#include "App/PngFolderSink.h"
#include "App/StrictMode.h"
#include "App/VideoFormat.h"
#include "Resource/AudioDecoder.h"
#include "Demo/Demo.h"
#include "Demo/DemoStart.h"
#include "Demo/FrameTime.h"
#include "Demo/MusicScan.h"
#include "Gfx/FrameReadback.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/HeadlessWindow.h"
#include "Platform/Interrupt.h"
#include "Platform/Log.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr double kMaxFrames = 100'000'000;  // keeps the frame count an int


int Fail(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: %s\n", message.c_str());
    return 1;
}

// The sound under `frames` of the span, read in pieces: from the music
// frame heard at `from` on, silent past the music's end. The shards'
// sounds, each rounded at its own ends, add up to the whole span's sound
// sample for sample. The music is sought where the decoder seeks exactly
// (else read through from its start), so the span hears the samples a read
// from the start gives, as the spectrum's scan does.
class SpanSound {
public:
    SpanSound(std::unique_ptr<MusicDecoder> decoder, double from, FrameRange frames, int fps)
        : decoder(std::move(decoder))
    {
        auto offset = [fps](int frame) { return std::llround(double(frame) * kMusicRate / fps); };
        const int64_t first = MusicFrameAt(from) + offset(frames.first);
        left = offset(frames.end) - offset(frames.first);
        if (first <= 0 || !this->decoder || !this->decoder->SeeksExactly())
            toSkip = first;
        else if (!this->decoder->Seek(first))
            this->decoder.reset();  // the span starts past the music's end
    }

    int Read(float* out, int maxFrames)
    {
        while (toSkip > 0 && decoder) {
            const int got = decoder->Read(out, int(std::min<int64_t>(toSkip, maxFrames)));
            toSkip -= got;
            if (got == 0)
                decoder.reset();  // the span starts past the music's end
        }
        const int frames = int(std::min<int64_t>(left, maxFrames));
        int got = 0;
        while (decoder && got < frames) {
            const int piece = decoder->Read(out + got * kMusicChannels, frames - got);
            got += piece;
            if (piece == 0)
                decoder.reset();
        }
        std::fill(out + got * kMusicChannels, out + frames * kMusicChannels, 0.0f);
        left -= frames;
        return frames;
    }

private:
    std::unique_ptr<MusicDecoder> decoder;  // null past the music's end
    int64_t toSkip = 0;
    int64_t left = 0;
};

}  // namespace

std::unique_ptr<MusicScan> OpenCaptureMusic(const Demo& demo, double from)
{
    const std::string& path = demo.Clock().MusicPath();
    return path.empty() ? nullptr : MusicScan::Open(path, std::max<int64_t>(MusicFrameAt(from), 0));
}

namespace {

// As in live play, where the clock is the music's play position, the time
// stops at the music's end: later frames repeat that instant.
double CaptureFrameTime(double t, MusicScan* music)
{
    return FrameTime(music ? music->ClampToEnd(t) : t);
}

void SetFrameSpectrum(Demo& demo, double frameTime, MusicScan* music)
{
    if (music)
        demo.Clock().SetSpectrum(SpectrumValue(music->Analyse(MusicFrameAt(frameTime))));
}

}  // namespace

void RenderCaptureFrame(Demo& demo, double t, MusicScan* music)
{
    const double frameTime = CaptureFrameTime(t, music);
    SetFrameSpectrum(demo, frameTime, music);
    BeginDemoFrame();
    demo.Update(frameTime);
    demo.Render(frameTime);
    EndDemoFrame();
}

// The scenes keep what each update leaves (the last pose of a process that
// has ended, skins deformed with the previous update's joints), and an
// effect may read what the previous frame left in a buffer. So a shard
// first brings the demo where the frames before it left it: the scenes
// updated at every earlier frame time (cheap: nothing is drawn), then the
// frame just before its own drawn.
void CatchUpCapture(Demo& demo, const CaptureOptions& options, int firstFrame, MusicScan* music)
{
    for (int frame = 0; frame < firstFrame - 1; ++frame) {
        const double frameTime = CaptureFrameTime(options.from + double(frame) / options.fps, music);
        SetFrameSpectrum(demo, frameTime, music);
        demo.Update(frameTime);
    }
    if (firstFrame > 0)
        RenderCaptureFrame(demo, options.from + double(firstFrame - 1) / options.fps, music);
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
    demo.Clock().LeaveMusicToCaller();
    return LoadDemo(demo, DemoLocationOf(demoPath), error);
}

namespace {

// The end of the span in demo seconds, or a negative value with error set.
double SpanEnd(const Demo& demo, const CaptureOptions& options, std::string& error)
{
    if (options.to < 0 && !(demo.endTime > 0)) {
        error = "the demo has no end time; give the end of the capture with --to SECONDS";
        return -1;
    }
    return options.to >= 0 ? options.to : demo.endTime;
}

// The frame count of the span ending at `to`, or 0 with error set.
int FrameCountOf(const CaptureOptions& options, double to, std::string& error)
{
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

// The frames this run renders: the whole span, or its shard; false with
// error set when the span has fewer frames than shards.
bool FramesToRender(const CaptureOptions& options, int total, FrameRange& frames, std::string& error)
{
    frames = {0, total};
    if (options.shards == 0)
        return true;
    if (options.shards > total) {
        error = "cannot split " + std::to_string(total) + " frames into " + std::to_string(options.shards) + " shards";
        return false;
    }
    frames = ShardFrames(total, options.shard, options.shards);
    return true;
}

// Renders frame n while frame n - 1 is read back and written.
int RenderFrames(Demo& demo, const CaptureOptions& options, FrameRange frames, MusicScan* music, FrameSink& sink,
                 bool strict)
{
    FrameReadback readback(options.width, options.height);
    if (!readback.IsValid())
        return Fail("the GL driver cannot read frames back (no pixel buffer objects)");
    std::vector<uint8_t> rgb(size_t(options.width) * options.height * 3);
    const int count = frames.end - frames.first;
    CaptureProgress progress(count);
    for (int frame = 0; frame < count || readback.Queued() > 0; ++frame) {
        // Ctrl-C ends the capture through the normal failure path, which
        // removes the unfinished video.
        if (InterruptSignal() != 0) {
            progress.Abandon();
            return Fail("capture interrupted");
        }
        if (frame < count) {
            RenderCaptureFrame(demo, options.from + double(frames.first + frame) / options.fps, music);
            readback.Queue();
        }
        if (const std::string failure = StrictFailure(demo.Context(), strict); !failure.empty()) {
            progress.Abandon();
            return Fail("--strict: stopping at the first error: " + failure);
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

int RunCapture(const std::string& demoPath, const CaptureOptions& given, uint64_t resourceBudget, bool strict)
{
    signal(SIGPIPE, SIG_IGN);  // a vanished encoder shows as a failed write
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
    Demo demo(context, resourceBudget);
    if (!LoadCaptureDemo(demo, demoPath, error))
        return Fail(error);
    if (const std::string failure = StrictFailure(demo.Context(), strict); !failure.empty())
        return Fail("--strict: stopping at the first error: " + failure);
    const double to = SpanEnd(demo, options, error);
    const int total = to < 0 ? 0 : FrameCountOf(options, to, error);
    FrameRange frames;
    if (total == 0 || !FramesToRender(options, total, frames, error))
        return Fail(error);
    std::unique_ptr<MusicScan> music = OpenCaptureMusic(demo, options.from);
    // Without its music a shard would not match the other shards' frames.
    if (options.shards > 0 && !music && !demo.Clock().MusicPath().empty())
        return Fail("a shard needs the demo's music " + demo.Clock().MusicPath() + " beside the archive, and cannot read it");
    if (IsVideoPath(options.out) && !music && !demo.Clock().MusicName().empty() && !options.noAudio)
        return Fail("cannot read the demo's music " + demo.Clock().MusicName() +
                    "; give --no-audio to make the video without sound");
    // The shards of a capture fill one folder side by side, and a farm runs
    // a failed shard again over its own frames: only a whole capture checks.
    if (!IsVideoPath(options.out) && options.shards == 0 && !ClearOldFrames(options.out, options.overwrite, error))
        return Fail(error);
    FrameSpan span{{}, frames.first, PartRecordOf(demoPath, options, frames, total, to, music != nullptr)};
    if (music && !options.noAudio) {
        auto sound = std::make_shared<SpanSound>(MusicDecoder::Open(demo.Clock().MusicPath()), options.from, frames, options.fps);
        span.sound = [sound](float* out, int maxFrames) { return sound->Read(out, maxFrames); };
    }
    if (!sink->Begin(span))
        return Fail(sink->Error());
    demo.Resize(options.width, options.height);
    if (music)
        demo.Clock().SetSpectrum({});  // nothing is heard during WarmUp, as live
    demo.WarmUp();
    CatchUpCapture(demo, options, frames.first, music.get());
    return RenderFrames(demo, options, frames, music.get(), *sink, strict);
}
