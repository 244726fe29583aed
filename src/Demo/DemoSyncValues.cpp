// The values the sync tracks and the beat grid give each frame: the
// uniforms of SyncUniforms and "beat". Reading the grid and the tracks is
// DemoSync.cpp's.
#include "Demo/Demo.h"

#include <cmath>

void Demo::MapTracks()
{
    DemoContext::Working working(context);
    if (hasTempo)
        syncUniforms.Map(tracks, PlayerOwnUniforms());
    else
        syncUniforms.Clear();
}

// beat: (beats since the offset, bars, the fraction of the beat, row).
void Demo::EvaluateSync(double t)
{
    if (!hasTempo)
        return;
    syncUniforms.Evaluate(tracks, tempo.RowAt(t));
    const double beats = tempo.BeatAt(t);
    beat = {float(beats), float(beats / tempo.beatsPerBar), float(beats - std::floor(beats)),
            float(beats * tempo.rowsPerBeat)};
}
