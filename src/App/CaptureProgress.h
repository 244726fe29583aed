// The progress of a capture on standard error: a bar redrawn in place when
// standard error is a terminal, otherwise a plain line every few seconds
// (for logs of unattended runs). The log itself stays on standard output.
#pragma once

#include <chrono>

class CaptureProgress {
public:
    explicit CaptureProgress(int totalFrames);

    // Reports that `done` frames are finished; prints only when it is time.
    void Update(int done);
    // Prints the final state and ends the bar's line.
    void Finish(int done);
    // Ends the bar's line without printing the state, before an error line.
    void Abandon();

private:
    using Clock = std::chrono::steady_clock;
    void Print(int done, double elapsed);

    int total;
    bool terminal;
    Clock::time_point start;
    Clock::time_point lastPrint;
    bool lineOpen = false;  // the bar is on the terminal's current line
};
