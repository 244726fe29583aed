// The beat grid of a demo: its tempo and where beat 0 lies. Demo time t
// is row (t - offset) * bpm / 60 * rowsPerBeat; sync tracks are keyed on
// rows, the --dev keys step beats and bars.
#pragma once

#include <cmath>

struct SyncTempo {
    double bpm = 125;
    int rowsPerBeat = 8;
    int beatsPerBar = 4;
    double offset = 0;  // the demo second of beat 0

    double BeatAt(double t) const { return (t - offset) * bpm / 60.0; }
    double RowAt(double t) const { return BeatAt(t) * rowsPerBeat; }
    double TimeOfBeat(double beat) const { return offset + beat * 60.0 / bpm; }
    double TimeOfRow(double row) const { return TimeOfBeat(row / rowsPerBeat); }
};
