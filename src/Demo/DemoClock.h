// The demo clock: the music's play position while there is music, else the
// monotonic tick clock since Start; and the spectrum value each frame sees,
// sampled from the music and kept per 1/30 second in a history. Live play
// runs it on the music; a capture leads it (LeaveMusicToCaller), timing the
// frames itself and handing each one's spectrum in. Either way the frame
// asks the clock for its spectrum alike (SpectrumAt).
#pragma once

#include "Core/Matrix4.h"

#include <memory>
#include <string>

class Music;

class DemoClock {
public:
    DemoClock();
    ~DemoClock();
    DemoClock(const DemoClock&) = delete;
    DemoClock& operator=(const DemoClock&) = delete;

    // Releases the music and the spectrum history.
    void Reset();

    // Offline rendering (capture): called before OpenMusic, it leaves the
    // music to the caller. The clock then opens no audio output and reads no
    // time; MusicPath names the music file, and the caller times each frame
    // itself and hands its spectrum value to SetSpectrum before the frame.
    void LeaveMusicToCaller() { musicLeftToCaller = true; }
    // Called before OpenMusic: a folder (relative to the working directory,
    // ending in "/") where the music is looked up when the working
    // directory does not hold it.
    void SetMusicFallback(const std::string& folder) { musicFallback = folder; }
    // Opens the music demo.lua names (empty: none), found below baseDir,
    // and keeps a spectrum history for a demo of endTime seconds.
    void OpenMusic(const std::string& name, const std::string& baseDir, double endTime);
    const std::string& MusicPath() const { return musicPath; }  // empty without music
    const std::string& MusicName() const { return musicName; }  // as demo.lua names it; empty: none
    bool HasMusic() const { return music != nullptr; }

    // Starts the clock and the music, once.
    void Start();
    // Demo seconds: the music's play position, or the tick clock without it.
    double GetTime();
    // Moves the clock to demo second `seconds`, and the music with it:
    // before Start, where the demo starts; afterwards, a jump.
    void Seek(double seconds);
    // Live development: stops the clock and the music where they are, or
    // lets them go on.
    void SetPaused(bool pause);
    bool IsPaused() const { return paused; }

    // From now on the frames see value as "fft", as they see the music's
    // spectrum in live play.
    void SetSpectrum(const Vector4& value);
    // The spectrum the frame at t sees: sampled from the music, or the value
    // handed in; null when there is neither, and the scenes then see none.
    const Vector4* SpectrumAt(double t);
    const Vector4& GetSpectrumValue() const { return spectrumValue; }
    int HistoryLength() const { return historyLength; }

private:
    void SampleSpectrum(double t);

    std::unique_ptr<Music> music;
    std::string musicPath;
    std::string musicName;
    std::string musicFallback;
    bool musicLeftToCaller = false;
    bool spectrumFromCaller = false;  // SetSpectrum was called
    bool started = false;
    bool paused = false;
    double startTime = 0;
    double currentTime = 0;
    Vector4 spectrumValue;
    std::unique_ptr<Vector4[]> spectrumHistory;
    int historyLength = 0;
};
