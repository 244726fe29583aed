// The demo's beat grid and sync tracks: demo.lua's Sync table, the track
// files it names, and the values the tracks and the grid give each frame
// (the uniforms of SyncUniforms and "beat").
#include "Demo/Demo.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Resource/ScriptHost.h"

#include <cmath>

namespace {

// A field of the Sync table as a number in [low, high] (whole when whole is
// set); def when absent, or with one line when it is something else.
double SyncNumber(ScriptHost& host, const char* field, double low, double high, bool whole, double def)
{
    const ScriptValue value = host.Evaluate("return Sync.%s", field);
    if (value.kind == ScriptValue::Kind::Nil && !value.failed)
        return def;
    const double number = value.AsNumber();
    if (value.numeric && number >= low && number <= high && (!whole || number == std::floor(number)))
        return number;
    LogWarning("demo.lua: Sync.%s = %s is not %s from %g to %g: %g is used", field,
               Aster::Printable(value.failed ? std::string("(an error)") : value.AsText()).c_str(),
               whole ? "a whole number" : "a number", low, high, def);
    return def;
}

}  // namespace

void Demo::LoadSync(ScriptHost& host)
{
    hasTempo = host.Evaluate("return type(Sync)").AsText() == "table";
    tempo = SyncTempo{};
    if (!hasTempo)
        return;
    tempo.bpm = SyncNumber(host, "bpm", 1, 10000, false, tempo.bpm);
    tempo.rowsPerBeat = int(SyncNumber(host, "rows_per_beat", 1, 1024, true, tempo.rowsPerBeat));
    tempo.beatsPerBar = int(SyncNumber(host, "beats_per_bar", 1, 1024, true, tempo.beatsPerBar));
    tempo.offset = SyncNumber(host, "offset", -86400, 86400, false, tempo.offset);
}

// (beats since the offset, bars, the fraction of the beat, row).
void Demo::EvaluateSync(double t)
{
    if (!hasTempo)
        return;
    const double beats = tempo.BeatAt(t);
    beat = {float(beats), float(beats / tempo.beatsPerBar), float(beats - std::floor(beats)),
            float(beats * tempo.rowsPerBeat)};
}
