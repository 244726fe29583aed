/*
 * Prints capture progress on standard error, limited by elapsed time: Update prints at most every
 * 0.1 s on a terminal and every 5 s otherwise, and Finish always prints. Both go through Print,
 * which works out speed and time left from the seconds since construction. The bar is redrawn in
 * place after a carriage return, and lineOpen marks that its line still needs ending, which
 * Abandon does.
 */
#include "App/CaptureProgress.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr double kBarInterval = 0.1;   // seconds between redraws of the bar
constexpr double kLineInterval = 5.0;  // seconds between plain lines
constexpr int kBarWidth = 30;

std::string Duration(double seconds)
{
    // Rounds to the nearest second, so 59.6 s shows as 1:00.
    int whole = int(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace

CaptureProgress::CaptureProgress(int totalFrames)
    : total(totalFrames), terminal(isatty(STDERR_FILENO) != 0), start(Clock::now()), lastPrint(start)
{
}

void CaptureProgress::Update(int done)
{
    Clock::time_point now = Clock::now();
    double sincePrint = std::chrono::duration<double>(now - lastPrint).count();
    if (sincePrint < (terminal ? kBarInterval : kLineInterval))
        return;
    lastPrint = now;
    Print(done, std::chrono::duration<double>(now - start).count());
}

void CaptureProgress::Finish(int done)
{
    Print(done, std::chrono::duration<double>(Clock::now() - start).count());
    Abandon();
}

void CaptureProgress::Abandon()
{
    if (lineOpen)
        std::fputc('\n', stderr);
    lineOpen = false;
}

void CaptureProgress::Print(int done, double elapsed)
{
    double fps = elapsed > 0 ? done / elapsed : 0;
    std::string left = fps > 0 ? Duration((total - done) / fps) : "?";
    if (!terminal) {
        std::fprintf(stderr, "capture: %d of %d frames, %.1f frames/s, %s left\n", done, total, fps, left.c_str());
        return;
    }
    // The 64-bit product keeps kBarWidth * done exact; 450 of 1000 frames fill 13 of the 30 marks,
    // and an empty span shows a full bar.
    int filled = total > 0 ? int(int64_t(kBarWidth) * done / total) : kBarWidth;
    std::string bar(size_t(filled), '#');
    bar.resize(kBarWidth, '.');
    lineOpen = true;
    std::fprintf(stderr, "\r[%s] %d/%d frames  %.1f fps  %s left ", bar.c_str(), done, total, fps, left.c_str());
}
