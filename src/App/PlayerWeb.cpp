// The web player's entry points, which the page (web/page.js) calls: load
// an exported demo from the bytes of its data file onto the page's canvas,
// take the music the page decoded, draw the frame of a demo time with the
// spectrum the native capture computes there, and read its pixels. The
// page plays the music and keeps the time; the player draws what it is
// asked for.
#include "Demo/Demo.h"
#include "Demo/DemoStart.h"
#include "Demo/FrameTime.h"
#include "Demo/MusicBins.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/Canvas.h"
#include "Platform/Log.h"
#include "Resource/AudioDecoder.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// One loaded demo on the canvas, with the music it is given.
struct WebPlayer {
    explicit WebPlayer(std::unique_ptr<Canvas> made) : canvas(std::move(made)) {}

    std::unique_ptr<Canvas> canvas;  // first: the GL objects below need its context
    RenderContext context;
    Demo demo{context};
    int screenWidth = 0;   // the demo's screen as its description sees it
    int screenHeight = 0;
    std::vector<float> music;  // interleaved stereo at kMusicRate; empty: none given
    SpectrumWindow window;
    Vector4 spectrum;          // what the last frame saw
    bool warmedUp = false;
};

namespace {

// The frame's demo time as a capture takes it: stopped at the music's end,
// rounded to single precision.
double FrameTimeOf(const WebPlayer& p, double seconds)
{
    if (!p.music.empty())
        seconds = std::min(seconds, double(p.music.size() / kMusicChannels) / kMusicRate);
    return FrameTime(seconds);
}

// The first frame warms the demo up at the canvas's size as a capture does
// before its first frame; later frames follow the canvas's size.
void FitCanvas(WebPlayer& p)
{
    int width = 0, height = 0;
    p.canvas->DrawingBufferSize(width, height);
    if (!p.warmedUp) {
        p.demo.Resize(width, height);
        if (!p.music.empty())
            p.demo.Clock().SetSpectrum({});  // nothing is heard during WarmUp
        p.demo.WarmUp();
        p.warmedUp = true;
    } else if (width != p.demo.Width() || height != p.demo.Height()) {
        p.demo.Resize(width, height);
    }
}

// False after one error line.
bool LoadData(WebPlayer& p, std::vector<uint8_t> bytes)
{
    Demo& demo = p.demo;
    DemoContext::Working working(demo.Context());
    if (!demo.Context().Archive().LoadBytes(std::move(bytes), kExportDataFile))
        return false;  // LoadBytes said why
    std::string error;
    if (!demo.LoadExportedRecords(error)) {
        LogError("%s: %s", kExportDataFile, error.c_str());
        return false;
    }
    p.screenWidth = demo.Width();
    p.screenHeight = demo.Height();
    return true;
}

}  // namespace

// The page holds the player aster_load makes and hands it to every call.
extern "C" {

// Null after one error line. The player lives as long as the page.
EMSCRIPTEN_KEEPALIVE WebPlayer* aster_load(const uint8_t* data, int size)
{
    auto canvas = std::make_unique<Canvas>("#canvas");
    if (!canvas->IsValid() || !data || size <= 0)
        return nullptr;
    auto player = std::make_unique<WebPlayer>(std::move(canvas));
    if (!LoadData(*player, std::vector<uint8_t>(data, data + size)))
        return nullptr;
    return player.release();
}

EMSCRIPTEN_KEEPALIVE const char* aster_music_file(WebPlayer* player)
{
    return player ? player->demo.Clock().MusicName().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE void aster_set_music(WebPlayer* player, const float* stereo, int frames)
{
    if (player && stereo && frames > 0)
        player->music.assign(stereo, stereo + size_t(frames) * kMusicChannels);
}

EMSCRIPTEN_KEEPALIVE int aster_width(WebPlayer* player)
{
    return player ? player->screenWidth : 0;
}

EMSCRIPTEN_KEEPALIVE int aster_height(WebPlayer* player)
{
    return player ? player->screenHeight : 0;
}

EMSCRIPTEN_KEEPALIVE double aster_end_time(WebPlayer* player)
{
    return player ? player->demo.endTime : 0;
}

EMSCRIPTEN_KEEPALIVE void aster_frame(WebPlayer* player, double seconds)
{
    if (!player)
        return;
    WebPlayer& p = *player;
    DemoContext::Working working(p.demo.Context());
    FitCanvas(p);
    const double t = FrameTimeOf(p, seconds);
    if (!p.music.empty()) {
        p.spectrum = DirectSpectrumValue(p.window, p.music, MusicFrameAt(t));
        p.demo.Clock().SetSpectrum(p.spectrum);
    }
    BeginDemoFrame();
    p.demo.Update(t);
    p.demo.Render(t);
    EndDemoFrame();
}

EMSCRIPTEN_KEEPALIVE float aster_spectrum(WebPlayer* player, int i)
{
    if (!player || i < 0 || i > 3)
        return 0;
    const Vector4& s = player->spectrum;
    const float values[4] = {s.x, s.y, s.z, s.w};
    return values[i];
}

EMSCRIPTEN_KEEPALIVE void aster_read_pixels(WebPlayer* player, uint8_t* out)
{
    if (player && out)
        player->canvas->ReadPixels(out);
}

}  // extern "C"
