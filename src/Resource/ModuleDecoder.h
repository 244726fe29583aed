// Tracker modules (MOD, XM, S3M, IT, ...) rendered once through by
// libopenmpt at the music rate.
#pragma once

#include "Resource/AudioDecoder.h"

#include <vector>

struct openmpt_module;

class ModuleDecoder final : public MusicDecoder {
public:
    // Null when libopenmpt does not take the file as a module.
    static std::unique_ptr<MusicDecoder> Open(const std::string& path);
    ~ModuleDecoder() override;

    int Read(float* out, int maxFrames) override;
    bool Seek(int64_t frame) override;
    // libopenmpt rebuilds the notes ringing at the target from the pattern
    // data, close to a play through but not always the same.
    bool SeeksExactly() override { return false; }

private:
    ModuleDecoder(std::vector<char> bytes, openmpt_module* module) : bytes(std::move(bytes)), module(module) {}

    std::vector<char> bytes;  // the file, for a fresh start at each seek
    openmpt_module* module;   // null when a fresh start failed
};
