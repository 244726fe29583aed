// The demo's music: a file decoded into memory at load, played on the audio
// output, whose play position is the demo clock and whose spectrum drives
// the shaders. The rest of the demo runtime sees only this interface.
#pragma once

#include "Demo/MusicClock.h"
#include "Demo/MusicFft.h"

#include <memory>
#include <string>
#include <vector>

class AudioDevice;

class Music {
public:
    Music();   // opens the audio output; prints "faild play music" when there is none
    ~Music();  // ends playback and closes the output
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    bool IsReady() const { return device != nullptr; }
    // Decodes a stream file, else a tracker module, replacing what was open
    // and stopping it. False when not ready or the file is in neither form.
    bool Open(const std::string& path);
    // Starts playback from the beginning; later calls do nothing.
    void Play();
    bool IsPlaying() const { return playing; }

    // Seconds of music heard so far: 0 before Play, then advancing evenly,
    // stopping at the music's length when it ends.
    double GetTime();
    double GetLength() const;
    // The spectrum of what is heard at `seconds` (MusicFft.h), valid until
    // the next call.
    const SpectrumMagnitudes& GetFFT(double seconds);

private:
    void Pull(float* out, int frames);  // audio thread

    std::vector<float> music;  // interleaved stereo at kMusicRate
    int64_t cursor = 0;        // next frame to hand over; audio thread once playing
    bool playing = false;
    Spectrum spectrum;
    std::unique_ptr<MusicClock> clock;
    std::unique_ptr<AudioDevice> device;  // last: closed first, before what its pulls read
};

// Opens the demo's music file: "Load sound : %s" on success, "Load failed
// sound : %s" and null when there is no audio output or the file cannot be
// opened, so the demo runs on the tick clock.
std::unique_ptr<Music> LoadMusic(const std::string& path);
// The same file decoded whole, as live play hears it, for offline use
// (capture), with the same log lines; empty when it cannot be read.
std::vector<float> DecodeMusic(const std::string& path);
