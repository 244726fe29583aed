#include "Demo/DemoClock.h"

#include "Demo/Music.h"
#include "Demo/MusicLookup.h"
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

DemoClock::DemoClock() = default;

DemoClock::~DemoClock() = default;

void DemoClock::Reset()
{
    music.reset();
    musicPath.clear();
    spectrumHistory.reset();
    historyLength = 0;
}

void DemoClock::OpenMusic(const std::string& name, const std::string& baseDir, double endTime)
{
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

void DemoClock::Start()
{
    if (started)
        return;
    started = true;
    startTime = TickSeconds() - currentTime;
    if (music)
        music->Play();
}

double DemoClock::GetTime()
{
    if (music)
        return music->GetTime();
    if (started && !paused)
        currentTime = TickSeconds() - startTime;
    return currentTime;
}

void DemoClock::SetPaused(bool pause)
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

void DemoClock::Seek(double seconds)
{
    currentTime = seconds;
    startTime = TickSeconds() - seconds;
    if (music)
        music->Seek(seconds);
}

void DemoClock::SetSpectrum(const Vector4& value)
{
    spectrumValue = value;
    spectrumFromCaller = true;
}

const Vector4* DemoClock::SpectrumAt(double t)
{
    if (music)
        SampleSpectrum(t);
    return music || spectrumFromCaller ? &spectrumValue : nullptr;
}

// Before the clock starts (loading, WarmUp) nothing is heard: the value comes
// from the history, which is still all zero then.
void DemoClock::SampleSpectrum(double t)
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
