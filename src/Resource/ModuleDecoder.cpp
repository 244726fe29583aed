#include "Resource/ModuleDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr int64_t kMaxModuleBytes = int64_t(256) << 20;  // far beyond any real module
// libopenmpt seeks to the start of a pattern row, which may lie after the
// time asked for. A seek asks for this much earlier and renders forward.
constexpr double kSeekPrerollSeconds = 0.5;

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxModuleBytes)
        return false;
    bytes.resize(size_t(size));
    file.seekg(0);
    return bool(file.read(bytes.data(), size));
}

openmpt_module* CreateModule(const std::vector<char>& bytes)
{
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    // A seek then also starts the samples that earlier rows left playing, so
    // what follows it sounds as when played through.
    if (module)
        openmpt_module_ctl_set_boolean(module, "seek.sync_samples", 1);
    return module;
}

}  // namespace

std::unique_ptr<MusicDecoder> ModuleDecoder::Open(const std::string& path)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    openmpt_module* module = CreateModule(bytes);
    if (!module)
        return nullptr;
    return std::unique_ptr<MusicDecoder>(new ModuleDecoder(std::move(bytes), module));
}

ModuleDecoder::~ModuleDecoder()
{
    openmpt_module_destroy(module);
}

int ModuleDecoder::Read(float* out, int maxFrames)
{
    if (!module)
        return 0;
    return int(openmpt_module_read_interleaved_float_stereo(module, kMusicRate, size_t(maxFrames), out));
}

// libopenmpt's seek keeps some of the state of the place it leaves (notes
// ringing out, volume ramps), so each seek starts from a fresh module: the
// same seek then always gives the same sound.
bool ModuleDecoder::Seek(int64_t frame)
{
    openmpt_module_destroy(module);
    module = CreateModule(bytes);
    if (!module)
        return false;
    const double target = double(frame) / kMusicRate;
    double back = kSeekPrerollSeconds;
    int64_t landed = MusicFrameAt(openmpt_module_set_position_seconds(module, std::max(0.0, target - back)));
    while (landed > frame && target > back) {  // a row longer than the preroll
        back *= 2;
        landed = MusicFrameAt(openmpt_module_set_position_seconds(module, std::max(0.0, target - back)));
    }
    return landed <= frame && Skip(frame - landed);
}
