// The demo's music: a file streamed from a worker thread to the audio
// output, whose play position is the demo clock and whose spectrum drives
// the shaders. The rest of the demo runtime sees only this interface.
#pragma once

#include "Demo/MusicClock.h"
#include "Demo/MusicFft.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AudioDevice;
class MusicStream;

class Music {
public:
    Music();   // opens the audio output; prints "faild play music" when there is none
    ~Music();  // ends playback and closes the output
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    bool IsReady() const { return device != nullptr; }
    // Opens a stream file, else a tracker module, replacing what was open
    // and stopping it; decoding goes on in the background from the start.
    // False when not ready or the file is in neither form.
    bool Open(const std::string& path);
    // Starts playback; later calls do nothing.
    void Play();
    // Stops the sound and the clock where they are; Play goes on from there.
    void Pause();
    bool IsPlaying() const { return playing; }
    // Moves the play position to `seconds` (0 when negative), before or
    // during playback: GetTime reads it at once, and the sound goes on from
    // there as soon as it is decoded.
    void Seek(double seconds);

    // Seconds of music heard so far: 0 (or where Seek put it) until the
    // sound starts, then advancing evenly, stopping at the music's end.
    double GetTime();
    // The spectrum of what is heard at `seconds` (MusicFft.h), valid until
    // the next call. While the music there is not decoded yet (just after a
    // seek) it is the previous one.
    const SpectrumMagnitudes& GetFFT(double seconds);

private:
    void Pull(float* out, int frames);  // audio thread

    std::unique_ptr<MusicStream> stream;  // null until Open
    bool playing = false;
    Spectrum spectrum;
    std::vector<float> window;  // the frames the spectrum analyses
    SpectrumMagnitudes heard{};
    std::unique_ptr<MusicClock> clock;
    std::unique_ptr<AudioDevice> device;  // last: closed first, before what its pulls read
};

// Opens the demo's music file: "Load sound : %s" on success, "Load failed
// sound : %s" and null when the file cannot be opened, so the demo runs on
// the tick clock. Null as well without an audio output, which the first
// time in the process logs "no audio device: ..."; the file is then named
// only when it is missing.
std::unique_ptr<Music> LoadMusic(const std::string& path);
// The line that says whether the music file at path was opened, its name
// escaped: "Load sound : %s", or "Load failed sound : %s: " and why.
void LogMusicLoad(const std::string& path, bool loaded);
