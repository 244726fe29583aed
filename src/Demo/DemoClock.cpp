// The demo clock: the music's play position while there is music, else the
// monotonic tick clock since StartClock; and the spectrum value that each
// frame samples from the music, kept per 1/30 second in a history.
#include "Demo/Demo.h"

#include "Demo/Music.h"
#include "Demo/MusicLookup.h"
#include "Resource/ScriptHost.h"
#include "Platform/TickCount.h"

#include <cmath>

namespace {

constexpr int kHistoryRate = 30;  // history entries per demo second
// Caps the history of an absurd endTime (an infinite one included): four
// hours of entries.
constexpr double kMaxHistorySeconds = 4 * 60 * 60;

double TickSeconds()
{
    return GetTickCountMs() / 1000.0;
}

}  // namespace

void Demo::OpenMusic(ScriptHost& host)
{
    std::string name = host.EvalString("return soundfile");
    if (name.empty())
        return;
    musicName = name;
    // The music is a loose file beside the archive, in the working directory;
    // a demo folder's music may lie beside the folder instead (musicFallback).
    if (!LocateMusic(baseDir + name, musicFallback, musicPath))
        musicPath.clear();
    else if (musicLeftToCaller)
        return;
    else
        music = LoadMusic(musicPath);
    double seconds = endTime < kMaxHistorySeconds ? endTime : kMaxHistorySeconds;
    historyLength = int(seconds * kHistoryRate);
    spectrumHistory = std::make_unique<Vector4[]>(historyLength);
}

void Demo::StartClock()
{
    if (started)
        return;
    started = true;
    startTime = TickSeconds() - currentTime;
    if (music)
        music->Play();
}

double Demo::GetTime()
{
    if (music)
        return music->GetTime();
    if (started && !paused)
        currentTime = TickSeconds() - startTime;
    return currentTime;
}

void Demo::SetPaused(bool pause)
{
    if (pause == paused || !started)
        return;
    GetTime();
    paused = pause;
    startTime = TickSeconds() - currentTime;
    if (music && pause)
        music->Pause();
    else if (music)
        music->Play();
}

void Demo::Seek(double seconds)
{
    currentTime = seconds;
    startTime = TickSeconds() - seconds;
    if (music)
        music->Seek(seconds);
}

void Demo::SetSpectrum(const Vector4& value)
{
    spectrumValue = value;
    spectrumFromCaller = true;
}

// Before the clock starts (loading, WarmUp) nothing is heard: the value comes
// from the history, which is still all zero then.
void Demo::SampleSpectrum(double t)
{
    double index = std::trunc(t * kHistoryRate);  // NaN fails both tests
    bool inHistory = index >= 0 && index < historyLength;
    if (music->IsPlaying()) {
        spectrumValue = SpectrumValue(music->GetFFT(t));
        if (inHistory)
            spectrumHistory[size_t(index)] = spectrumValue;
    } else if (inHistory) {
        spectrumValue = spectrumHistory[size_t(index)];
    }
}
