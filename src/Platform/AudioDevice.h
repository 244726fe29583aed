// The audio output: one SDL audio device playing interleaved float frames
// that it pulls from a callback on SDL's own audio thread. It knows nothing
// of files or music; nothing outside src/Platform sees SDL's audio API.
#pragma once

#include <functional>
#include <memory>

class AudioDevice {
public:
    // Fills `frames` frames of interleaved samples at `out`. Runs on the
    // audio thread: it must not block, allocate or log.
    using Pull = std::function<void(float* out, int frames)>;

    // Opens the default output at `rate` Hz with `channels` float channels
    // and a buffer of `bufferFrames` frames, paused. Null when no output
    // device can be opened (SDL converts formats the hardware lacks).
    static std::unique_ptr<AudioDevice> Open(int rate, int channels, int bufferFrames, Pull pull);
    ~AudioDevice();  // stops pulling and closes the device

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Resume();  // starts pulling
    // Frames per pull, which is also how much the device holds queued.
    int GetBufferFrames() const { return bufferFrames; }
    // Runs `change` while no pull is in progress, for state the pull reads.
    void WithPullStopped(const std::function<void()>& change);

private:
    AudioDevice(Pull pull) : pull(std::move(pull)) {}
    static void Callback(void* self, unsigned char* stream, int bytes);

    Pull pull;
    unsigned id = 0;  // SDL_AudioDeviceID; 0 until opened
    int channels = 0;
    int bufferFrames = 0;
};
