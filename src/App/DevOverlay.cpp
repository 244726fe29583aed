/*
 * Builds and draws the --dev panel. Draw times every frame through MeasureFrame, even while the
 * panel is hidden, so the smoothed frame time is ready when it shows. It then builds the text
 * lines in Lines, wraps them and the log's problem lines to the panel's width, and sizes the panel
 * from the row count. Between the painter's Begin and End it draws the text rows, then the
 * spectrum bars, then the problems.
 */
#include "App/DevOverlay.h"

#include "App/DevSession.h"
#include "Core/SyncTempo.h"
#include "Demo/Demo.h"
#include "Gfx/RenderBuffer.h"
#include "Platform/TickCount.h"
#include "Render/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPixelHeight = 16;
constexpr float kMargin = 8;         // screen edge to panel, panel edge to text
constexpr float kPanelWidth = 640;   // at most; less on a narrow screen
// An exponential moving average: with frameMs 16 and a new 26 ms frame, frameMs becomes 16 + 10 ×
// 0.1 = 17.
constexpr double kSmoothing = 0.1;   // weight of the newest frame in the frame time

constexpr uint32_t kPanel = OverlayPainter::Rgba(0, 0, 0, 160);
constexpr uint32_t kText = OverlayPainter::Rgba(255, 255, 255, 255);
constexpr uint32_t kError = OverlayPainter::Rgba(255, 96, 96, 255);
constexpr uint32_t kWarning = OverlayPainter::Rgba(255, 208, 64, 255);
constexpr uint32_t kBarBack = OverlayPainter::Rgba(48, 48, 48, 255);
constexpr uint32_t kBar = OverlayPainter::Rgba(64, 192, 255, 255);

// Both values are doubles, so callers pass counts as doubles and print them with "%.0f"; text
// longer than the buffer is cut short by snprintf.
std::string Format(const char* format, double a, double b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// For example {"a", "b"} gives "Render a, b", and no items gives "Render -".
std::string Join(const std::string& title, const std::vector<std::string>& items)
{
    std::string line = title;
    for (size_t i = 0; i < items.size(); ++i)
        line += (i ? ", " : " ") + items[i];
    return items.empty() ? title + " -" : line;
}

// Scene name, then the target: "clear" without a scene, "screen" without a target; an empty or
// "default" shader is left out.
std::string RenderText(const RenderEntry& entry)
{
    std::string text = entry.scene ? entry.scene->Data().name : "clear";
    text += " > " + (entry.target ? entry.target->Name() : std::string("screen"));
    if (!entry.shader.empty() && entry.shader != "default")
        text += " (" + entry.shader + ")";
    return text;
}

}  // namespace

std::string DemoTimeText(double seconds)
{
    // Negative times show as 00:00.00, and the centiseconds are floored, not rounded: 3.257 gives
    // "3.257 s  00:03.25".
    const long centiseconds = std::lround(std::floor(std::max(seconds, 0.0) * 100));
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s  %02ld:%02ld.%02ld", seconds, centiseconds / 6000,
                  centiseconds / 100 % 60, centiseconds % 100);
    return text;
}

std::string BeatGridText(const SyncTempo& tempo, double t)
{
    // As with the beat keys, a time a hair before a row's line is on it.
    const double rows = std::floor(tempo.RowAt(t) + 1e-3);
    // With 4 rows a beat and 4 beats a bar, row 129.9995 counts as 130: beat 32, bar 8, giving
    // "9.1.2".
    const double beats = std::floor(rows / tempo.rowsPerBeat);
    const double bars = std::floor(beats / tempo.beatsPerBar);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f.%.0f.%.0f", bars + 1, beats - bars * tempo.beatsPerBar + 1,
                  rows - beats * tempo.rowsPerBeat);
    return text;
}

DevOverlay::DevOverlay(RenderContext& context, SpriteShader& shader) : painter(context, shader, kPixelHeight) {}

void DevOverlay::MeasureFrame()
{
    // The unsigned subtraction still gives the right interval when the tick count wraps;
    // lastTickMs 0 marks the first call, which only stores the time.
    const uint32_t now = GetTickCountMs();
    if (lastTickMs != 0) {
        const double ms = double(uint32_t(now - lastTickMs));
        frameMs = frameMs == 0 ? ms : frameMs + (ms - frameMs) * kSmoothing;
    }
    lastTickMs = now;
}

std::vector<std::string> DevOverlay::Lines(const Demo& demo, const DevSession& session, double t) const
{
    std::vector<std::string> lines;
    // The bar.beat.row part appears only when the demo has a tempo.
    const std::string grid = demo.Tempo() ? "  bar " + BeatGridText(*demo.Tempo(), t) : "";
    lines.push_back(DemoTimeText(t) + grid + (demo.Clock().IsPaused() ? "  paused" : ""));
    lines.push_back((frameMs > 0 ? Format("frame %.1f ms  %.0f fps", frameMs, 1000 / frameMs) : "frame -") +
                    "  scale " + PreviewScaleText(demo.PreviewScale()) + Format("  reloads %.0f", session.Reloads()));
    lines.push_back(session.HasLoop() ? Format("loop %.2f - %.2f s", session.LoopStart(), session.LoopEnd())
                                      : "no loop");
    std::vector<std::string> items;
    for (const auto& entry : demo.RenderEntries())
        if (entry->IsActive(t))
            items.push_back(RenderText(*entry));
    lines.push_back(Join("Render", items));
    items.clear();
    for (const auto& process : demo.Processes())
        if (process->IsActive(t))
            items.push_back(process->scene->Data().name);
    lines.push_back(Join("Process", items));
    return lines;
}

// "fft" and four bars, each full at 1, with its value.
float DevOverlay::DrawBars(const Demo& demo, float x, float y, float width)
{
    const Vector4& fft = demo.Clock().GetSpectrumValue();
    const float values[4] = {fft.x, fft.y, fft.z, fft.w};
    // The label's call returns where its text ends, and the four bars share the width left after
    // it, each with a 4-pixel gap on its right.
    const float label = painter.DrawText(x, y, "fft ", kText, x + width);
    const float barWidth = (x + width - label) / 4;
    for (int i = 0; i < 4; ++i) {
        const float left = label + i * barWidth;
        // Values outside 0 to 1 fill the bar empty or full, but the printed number stays the real
        // value.
        const float fill = std::clamp(values[i], 0.0f, 1.0f) * (barWidth - 4);
        painter.FillRect(left, y + 2, left + barWidth - 4, y + painter.LineHeight() - 2, kBarBack);
        painter.FillRect(left, y + 2, left + fill, y + painter.LineHeight() - 2, kBar);
        painter.DrawText(left + 2, y, Format("%.2f", values[i]), kText, left + barWidth - 4);
    }
    return y + painter.LineHeight();
}

std::vector<std::string> DevOverlay::Wrap(const std::string& text, const char* separator, float width) const
{
    std::vector<std::string> rows;
    std::string row;
    // Each piece keeps its separator at its end, so a wrapped row ends with ", " or " ".
    const size_t step = std::char_traits<char>::length(separator);
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(separator, start);
        const size_t next = end == std::string::npos ? text.size() : end + step;
        const std::string piece = text.substr(start, next - start);
        // A row is broken only when it holds more than the indent, so a single piece wider than
        // width stays on its own row instead of making empty rows.
        if (!row.empty() && row != "  " && painter.TextWidth(row + piece) > width) {
            rows.push_back(row);
            row = "  ";
        }
        row += piece;
        start = next;
    }
    // The last row is always added, so empty text still gives one row.
    rows.push_back(row);
    return rows;
}

void DevOverlay::Draw(Demo& demo, const DevSession& session, double t, int width, int height)
{
    MeasureFrame();
    if (!session.OverlayShown())
        return;
    const float left = kMargin * 2;
    // With width 400 the panel's right edge is at 392 and textWidth is 392 − 8 − 16 = 368; on wide
    // screens it stops at 648.
    const float right = std::min(kMargin + kPanelWidth, float(width) - kMargin);
    const float textWidth = right - kMargin - left;
    std::vector<std::string> rows;
    for (const std::string& line : Lines(demo, session, t))
        for (std::string& row : Wrap(line, ", ", textWidth))
            rows.push_back(std::move(row));
    std::vector<std::pair<std::string, uint32_t>> problems;
    for (const std::string& problem : session.Problems()) {
        // rfind from position 0 tests only for the "[ERR]" prefix; every other line is drawn as a
        // warning.
        const uint32_t colour = problem.rfind("[ERR]", 0) == 0 ? kError : kWarning;
        for (std::string& row : Wrap(problem, " ", textWidth))
            problems.push_back({std::move(row), colour});
    }
    if (session.ProblemsLeftOut() > 0)
        problems.push_back({Format("... %.0f more lines in the log", session.ProblemsLeftOut()), kText});
    const float line = float(painter.LineHeight());
    // One line more than the rows and problems is the spectrum bars' line; the three margins are
    // the panel's offset from the edge and its padding at top and bottom.
    const float bottom = kMargin * 3 + line * float(rows.size() + 1 + problems.size());

    painter.Begin(width, height);
    painter.FillRect(kMargin, kMargin, right, bottom, kPanel);
    float y = kMargin * 2;
    for (const std::string& row : rows) {
        painter.DrawText(left, y, row, kText, right - kMargin);
        y += line;
    }
    y = DrawBars(demo, left, y, textWidth);
    for (const auto& [row, colour] : problems) {
        painter.DrawText(left, y, row, colour, right - kMargin);
        y += line;
    }
    painter.End();
}
