// Music files made by the tests themselves: sines written through libsndfile
// in any format it writes, and a tiny ProTracker module.
#pragma once

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

// A fresh folder for one test's files, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        static int count = 0;
        path = std::filesystem::temp_directory_path() /
               ("aster_music_" + std::to_string(getpid()) + "_" + std::to_string(count++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Writes `seconds` of signal(t, channel) on every channel; false when
// libsndfile cannot write that format.
template <typename Signal>
bool WriteSoundFile(const std::string& path, int format, int rate, int channels, double seconds, Signal signal)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const int64_t frames = int64_t(seconds * rate);
    constexpr int64_t kChunk = 4096;  // libvorbis fails on very large single writes
    std::vector<float> samples(size_t(kChunk) * channels);
    bool ok = true;
    for (int64_t first = 0; first < frames && ok; first += kChunk) {
        const int64_t count = std::min(kChunk, frames - first);
        for (int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                samples[size_t(i * channels + c)] = signal(double(first + i) / rate, c);
        ok = sf_writef_float(file, samples.data(), count) == count;
    }
    sf_close(file);
    return ok;
}

// Writes a sine of `hz` with `amplitude` on every channel.
inline bool WriteSineFile(const std::string& path, int format, int rate, int channels,
                          double seconds, double hz, float amplitude = 1.0f)
{
    return WriteSoundFile(path, format, rate, channels, seconds, [&](double t, int) {
        return amplitude * float(std::sin(2 * std::numbers::pi * hz * t));
    });
}

// A sine gliding from 200 Hz up by 1 kHz a second, the right channel a
// quarter period behind the left: every stretch of it sounds different.
inline bool WriteGlideFile(const std::string& path, int format, int rate, int channels, double seconds)
{
    return WriteSoundFile(path, format, rate, channels, seconds, [](double t, int channel) {
        const double phase = 2 * std::numbers::pi * (200 * t + 500 * t * t);
        return 0.5f * float(std::sin(phase - channel * std::numbers::pi / 2));
    });
}

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 4-channel "M.K." module: one looped 64-byte square-wave sample, and
// `orders` (1 to 16) patterns played in turn. Pattern i plays the sample at
// a pitch of its own on row 0 and a fourth higher on row 4, and breaks
// after row 7, so it lasts 8 rows at speed 6 and 125 BPM: 8 * 6 * 20 ms =
// 0.96 seconds.
constexpr double kTinyModSeconds = 0.96;

inline void WriteTinyMod(const std::string& path, int orders = 1)
{
    std::vector<uint8_t> mod;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes)
            mod.push_back(uint8_t(b));
    };
    auto zeros = [&](int n) { mod.insert(mod.end(), size_t(n), 0); };
    const std::string title = "aster test";
    mod.insert(mod.end(), title.begin(), title.end());
    zeros(20 - int(title.size()));
    for (int sample = 1; sample <= 31; ++sample) {
        zeros(22);  // name
        if (sample == 1)
            put({0, 32, 0, 64, 0, 0, 0, 32});  // 32 words, finetune 0, volume 64, loop all
        else
            put({0, 0, 0, 0, 0, 0, 0, 1});  // empty, no loop
    }
    put({orders, 127});  // song length, restart byte
    for (int order = 0; order < 128; ++order)
        mod.push_back(uint8_t(order < orders ? order : 0));
    put({'M', '.', 'K', '.'});
    for (int i = 0; i < orders; ++i) {
        std::vector<uint8_t> pattern(64 * 4 * 4, 0);
        auto note = [&](int row, int period) {  // channel 1, sample 1
            const uint8_t cell[] = {uint8_t(period >> 8), uint8_t(period & 0xff), 0x10, 0};
            std::copy(cell, cell + 4, pattern.begin() + row * 16);
        };
        const int period = 428 - 16 * i;  // C-3 and up
        note(0, period);
        note(4, period * 3 / 4);
        pattern[7 * 16 + 6] = 0x0D;  // row 7, channel 2: pattern break
        mod.insert(mod.end(), pattern.begin(), pattern.end());
    }
    for (int i = 0; i < 64; ++i)
        mod.push_back(uint8_t(i < 32 ? 100 : -100));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mod.data()), std::streamsize(mod.size()));
}
