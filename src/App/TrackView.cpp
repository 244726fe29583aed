/*
 * Draws the track view through one OverlayPainter. LayOut works out from the frame size and the
 * editor's cursor which track columns and which rows fit, and RowY turns a row into the screen y
 * that every drawing step shares. Draw then paints, between the painter's Begin and End, the
 * panel, the row bands and numbers, each shown track's keys, the header of names and current
 * values, and the footer. Nothing but the painter is kept between frames: the layout is worked out
 * anew each time, so the view scrolls by following the cursor.
 */
#include "App/TrackView.h"

#include "App/DevSession.h"
#include "Demo/Demo.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kPixelHeight = 16;
constexpr float kMargin = 8;           // screen edge to panel, panel edge to text
constexpr float kColumnWidth = 112;    // a track's column
constexpr float kShareOfWidth = 0.5f;  // the panel takes at most this much of the frame
constexpr float kStripe = 3;           // the interpolation's stripe at a key, and its line on

constexpr uint32_t kPanel = OverlayPainter::Rgba(0, 0, 0, 176);
constexpr uint32_t kText = OverlayPainter::Rgba(255, 255, 255, 255);
constexpr uint32_t kDim = OverlayPainter::Rgba(150, 150, 150, 255);
constexpr uint32_t kBarRow = OverlayPainter::Rgba(88, 88, 88, 88);
constexpr uint32_t kBeatRow = OverlayPainter::Rgba(36, 36, 36, 36);
constexpr uint32_t kCursorRow = OverlayPainter::Rgba(24, 48, 96, 96);
constexpr uint32_t kCursorCell = OverlayPainter::Rgba(48, 96, 192, 192);
// Indexed by int(key.interpolation), so its order has to match SyncInterpolation's values and its
// size kSyncInterpolations.
constexpr uint32_t kInterpolation[kSyncInterpolations] = {
    OverlayPainter::Rgba(255, 255, 255, 255),  // step
    OverlayPainter::Rgba(64, 192, 255, 255),   // linear
    OverlayPainter::Rgba(96, 255, 96, 255),    // smooth
    OverlayPainter::Rgba(255, 160, 48, 255),   // ramp
};

// Three decimals, so 0.5 shows as 0.500 and -2 as -2.000; the column's clipping cuts off what does
// not fit.
std::string ValueText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    return text;
}

}  // namespace

TrackView::TrackView(RenderContext& context, SpriteShader& shader) : painter(context, shader, kPixelHeight) {}

// The first case that holds wins: a connected sync editor, then a name being typed, then a value
// being typed. Only with nothing typed and no status does a demo without a tempo get its hint;
// otherwise the status shows, which may be empty.
std::string TrackView::FooterText(const Demo& demo, const DevSession& session)
{
    const TrackEditor& editor = session.Editor();
    if (editor.ReadOnly())
        return "the sync editor is connected: its keys win, the view only shows";
    if (editor.Naming())
        return "new track: " + editor.Typed() + "_";
    if (!editor.Typed().empty())
        return "value: " + editor.Typed() + "_";
    if (editor.Status().empty() && !demo.Tempo())
        return "no Sync table in demo.lua: tracks set nothing (Sync = {} sets them)";
    return editor.Status();
}

// Right-aligned, as many tracks as half the frame holds, the cursor's among
// them; the cursor's row in the middle of the rows.
TrackView::Layout TrackView::LayOut(const DevSession& session, size_t trackCount, int width, int height) const
{
    Layout layout{};
    // Room for a six-digit row number and a space, measured in the painter's font.
    layout.labelWidth = painter.TextWidth("000000 ");
    const float line = float(painter.LineHeight());
    // Half the frame, less the labels and margins, but never less than one column, so a narrow
    // frame still shows one track and the panel then goes past the half.
    const float room = std::max(float(width) * kShareOfWidth - layout.labelWidth - kMargin * 2, kColumnWidth);
    const size_t fit = std::max(size_t(room / kColumnWidth), size_t(1));
    layout.columns = std::min(std::max(trackCount, size_t(1)), fit);
    const size_t cursor = session.Editor().Column();
    // Scrolls just far enough that the cursor's column is the last one shown: with 3 columns and
    // the cursor on track 5, tracks 3 to 5 show, while a cursor among the first 3 shows from track
    // 0.
    layout.firstColumn = cursor >= layout.columns ? cursor - layout.columns + 1 : 0;
    layout.right = float(width) - kMargin;
    // The panel widens to the left with the columns shown, anchored at the right margin.
    layout.left = layout.right - kMargin * 2 - layout.labelWidth - kColumnWidth * float(layout.columns);
    layout.top = kMargin;
    layout.bottom = float(height) - kMargin;
    // Two lines of names and values above, one below.
    layout.rows = std::max(int((layout.bottom - layout.top - kMargin * 2) / line) - 3, 1);
    // Half the rows lie above the cursor's, so firstRow goes negative near the start: with a
    // 16-pixel line and a 400-pixel frame, 368 / 16 = 23 lines less 3 gives 20 rows, and a cursor
    // on row 4 starts them at -6.
    layout.firstRow = session.Editor().Row() - layout.rows / 2;
    return layout;
}

float TrackView::RowY(const Layout& layout, int row) const
{
    // The two header lines come first, so firstRow sits on the third line; RowY(lastRow + 1) is
    // the bottom edge of the last shown row.
    return layout.top + kMargin + float(2 + row - layout.firstRow) * float(painter.LineHeight());
}

// The bands of the bar, beat and cursor rows, and the row numbers.
void TrackView::DrawRows(const Layout& layout, const DevSession& session, const SyncTempo& tempo)
{
    // Clamped to 1 so the modulos below never divide by zero on a tempo with no rows or beats.
    const int rowsPerBeat = std::max(tempo.rowsPerBeat, 1);
    const int rowsPerBar = rowsPerBeat * std::max(tempo.beatsPerBar, 1);
    const float line = float(painter.LineHeight());
    // Negative rows are skipped, which leaves their lines blank above row 0.
    for (int row = std::max(layout.firstRow, 0); row < layout.firstRow + layout.rows; ++row) {
        const float y = RowY(layout, row);
        // The cursor's band wins over the bar's, and the bar's wins over the beat's; other rows
        // get no fill.
        const uint32_t band = row == session.Editor().Row() ? kCursorRow
                              : row % rowsPerBar == 0       ? kBarRow
                              : row % rowsPerBeat == 0      ? kBeatRow
                                                            : 0;
        if (band)
            painter.FillRect(layout.left, y, layout.right, y + line, band);
        // Numbers on beat rows are bright and the rest dim; each is clipped at the label's width.
        painter.DrawText(layout.left + kMargin, y, std::to_string(row), row % rowsPerBeat == 0 ? kText : kDim,
                         layout.left + kMargin + layout.labelWidth);
    }
}

// The keys shown, each with its interpolation's stripe, and the line on to
// the next key where it is not a step.
void TrackView::DrawColumn(const Layout& layout, const SyncTrack& track, float x, bool cursor, int cursorRow)
{
    const float line = float(painter.LineHeight());
    const int lastRow = layout.firstRow + layout.rows - 1;
    if (cursor)
        painter.FillRect(x, RowY(layout, cursorRow), x + kColumnWidth, RowY(layout, cursorRow) + line, kCursorCell);
    const std::vector<SyncKey>& keys = track.Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const SyncKey& key = keys[i];
        const uint32_t colour = kInterpolation[int(key.interpolation)];
        // The line on to the next key is drawn before the visibility test below, so a span whose
        // keys both lie off screen but which crosses the shown rows still shows. It is clamped to
        // those rows: for keys on rows 2 and 40 with rows 10 to 29 shown, it fills from row 10's
        // top to row 30's, which is the bottom edge.
        if (key.interpolation != SyncInterpolation::Step && i + 1 < keys.size() && keys[i + 1].row > layout.firstRow &&
            key.row < lastRow) {
            const float from = RowY(layout, std::max(key.row, layout.firstRow));
            const float to = RowY(layout, std::min(keys[i + 1].row, lastRow + 1));
            // Half the marker's width, one pixel in, so the marker drawn at the key covers the
            // line's start.
            painter.FillRect(x + 1, from, x + 1 + kStripe / 2, to, colour);
        }
        if (key.row < layout.firstRow || key.row > lastRow)
            continue;
        const float y = RowY(layout, key.row);
        // One pixel is left off the top and bottom so that markers on adjacent rows stay apart.
        painter.FillRect(x, y + 1, x + kStripe, y + line - 1, colour);
        painter.DrawText(x + kStripe * 2, y, ValueText(key.value), kText, x + kColumnWidth - kMargin);
    }
}

// The tracks' names, and their values at the current row.
void TrackView::DrawHeader(const Layout& layout, Demo& demo, const DevSession& session, double row)
{
    const float line = float(painter.LineHeight());
    const float top = layout.top + kMargin;
    float x = layout.left + kMargin + layout.labelWidth;
    // Walks the same range as Draw's column loop, so the names and values sit over their columns.
    for (size_t i = layout.firstColumn; i < std::min(layout.firstColumn + layout.columns, demo.Tracks().Count()); ++i) {
        SyncTrack& track = demo.Tracks()[i];
        const bool cursor = i == session.Editor().Column();
        painter.DrawText(x, top, track.Name(), cursor ? kText : kDim, x + kColumnWidth - kMargin);
        // row is fractional, the tempo's row at the frame's time, so this value can fall between
        // keys.
        painter.DrawText(x, top + line, ValueText(track.ValueAt(row)), kText, x + kColumnWidth - kMargin);
        x += kColumnWidth;
    }
    // With no tracks, x is still the first column's left edge, where the notice goes.
    if (demo.Tracks().Count() == 0)
        painter.DrawText(x, top, "no tracks", kDim, layout.right - kMargin);
}

void TrackView::Draw(Demo& demo, const DevSession& session, double t, int width, int height)
{
    if (!session.TrackViewShown())
        return;
    // Copied once, so the rows and the header use the same tempo.
    const SyncTempo tempo = session.Tempo();
    const Layout layout = LayOut(session, demo.Tracks().Count(), width, height);
    painter.Begin(width, height);
    painter.FillRect(layout.left, layout.top, layout.right, layout.bottom, kPanel);
    DrawRows(layout, session, tempo);
    float x = layout.left + kMargin + layout.labelWidth;
    // With no tracks layout.columns is still 1, but the bound by Count() draws none.
    for (size_t i = layout.firstColumn; i < std::min(layout.firstColumn + layout.columns, demo.Tracks().Count()); ++i) {
        DrawColumn(layout, demo.Tracks()[i], x, i == session.Editor().Column(), session.Editor().Row());
        x += kColumnWidth;
    }
    DrawHeader(layout, demo, session, tempo.RowAt(t));
    painter.DrawText(layout.left + kMargin, layout.bottom - kMargin - float(painter.LineHeight()),
                     FooterText(demo, session), kText, layout.right - kMargin);
    painter.End();
}
