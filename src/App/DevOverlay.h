// The --dev overlay: a panel over the top left of each finished frame with
// the demo time (and with a tempo its bar.beat.row), the frame rate, the
// preview scale, the loop span, the Render and Process entries active now,
// the four spectrum values as bars and the last error and warning lines. It draws on the window only, after the demo's frame;
// a capture never runs a session, so never shows it.
#pragma once

#include "GUI/OverlayPainter.h"

#include <cstdint>
#include <string>
#include <vector>

class Demo;
class DevSession;
struct SyncTempo;

class DevOverlay {
public:
    DevOverlay(RenderContext& context, SpriteShader& shader);

    // Once per frame after the demo drew the frame at time t, shown or not
    // (the frame time is measured between calls); draws when the session
    // shows the overlay.
    void Draw(Demo& demo, const DevSession& session, double t, int width, int height);

    // The panel's lines of text above the bars, for the frame at time t.
    std::vector<std::string> Lines(const Demo& demo, const DevSession& session, double t) const;

private:
    void MeasureFrame();
    // text as rows no wider than width, broken after each separator that
    // would pass it; the rows after the first are indented.
    std::vector<std::string> Wrap(const std::string& text, const char* separator, float width) const;
    float DrawBars(const Demo& demo, float x, float y, float width);

    OverlayPainter painter;
    uint32_t lastTickMs = 0;
    double frameMs = 0;  // smoothed over the last frames; 0 before two frames
};

// "3.250 s  00:03.25": seconds, and minutes:seconds.centiseconds.
std::string DemoTimeText(double seconds);
// "9.1.0": the bar and the beat in it counted from 1, as musicians count,
// and the row in the beat from 0, as the sync editor counts.
std::string BeatGridText(const SyncTempo& tempo, double t);
