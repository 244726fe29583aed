#include "Platform/AudioDevice.h"

#include "Platform/Log.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints its own configuration errors on standard
// error, eight lines of them, and SDL may log more; the caller reports the
// missing device in one line instead. SDL loads ALSA at run time, so we
// reach ALSA's error handler the same way, and a system without ALSA simply
// has nothing to silence. The library stays loaded to keep the handler.
void SilenceAudioLibraries()
{
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa)
        return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int rate, int channels, int bufferFrames, Pull pull)
{
    SilenceAudioLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogDebug("SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(pull)));
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    want.samples = Uint16(bufferFrames);
    want.callback = Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // 0: SDL converts for us
    if (device->id == 0) {
        LogDebug("SDL audio: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->channels = channels;
    device->bufferFrames = have.samples;
    return device;
}

AudioDevice::~AudioDevice()
{
    SDL_CloseAudioDevice(id);  // waits for a pull in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Resume()
{
    SDL_PauseAudioDevice(id, 0);
}

void AudioDevice::WithPullStopped(const std::function<void()>& change)
{
    SDL_LockAudioDevice(id);
    change();
    SDL_UnlockAudioDevice(id);
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes)
{
    auto* device = static_cast<AudioDevice*>(self);
    int frames = bytes / int(sizeof(float) * device->channels);
    device->pull(reinterpret_cast<float*>(stream), frames);
}
