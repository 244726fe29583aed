// The track view of --dev (T): a tracker over the right of each finished
// frame, a column per sync track and the rows around the cursor, bar and
// beat rows marked, each key with its value and the colour of its
// interpolation (a line runs on to the next key where it is not a step), the
// tracks' values at the current time above, and below what is typed or what
// the editor last said. It draws on the window only, like the overlay; the
// keys and edits are TrackEditor's.
#pragma once

#include "GUI/OverlayPainter.h"

#include <string>

class Demo;
class DevSession;
class SyncTrack;
struct SyncTempo;

class TrackView {
public:
    TrackView(RenderContext& context, SpriteShader& shader);

    // Once per frame after the demo drew the frame at time t; draws when the
    // session shows the track view.
    void Draw(Demo& demo, const DevSession& session, double t, int width, int height);

    // The text of the line below the rows: what is typed, or what the
    // editor last said.
    static std::string FooterText(const Demo& demo, const DevSession& session);

private:
    struct Layout {
        float left, top, right, bottom;
        float labelWidth;
        size_t firstColumn, columns;  // the tracks shown
        int firstRow, rows;           // the rows shown
    };

    Layout LayOut(const DevSession& session, size_t trackCount, int width, int height) const;
    float RowY(const Layout& layout, int row) const;
    void DrawRows(const Layout& layout, const DevSession& session, const SyncTempo& tempo);
    void DrawColumn(const Layout& layout, const SyncTrack& track, float x, bool cursor, int cursorRow);
    void DrawHeader(const Layout& layout, Demo& demo, const DevSession& session, double row);

    OverlayPainter painter;
};
