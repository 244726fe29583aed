#include "Resource/StreamDecoder.h"

#include "Resource/StreamResampler.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kChunkFrames = 4096;  // file frames read at a time
constexpr int kMinRate = 1000;      // stream rates outside these are no music
constexpr int kMaxRate = 1000000;
// A seek starts decoding this many file frames before its target and drops
// them: a lossy decoder (MP3's bit reservoir and overlap) and the
// resampler's filter need that much history before their output equals a
// read from the start.
constexpr int64_t kSeekPrerollFrames = 8192;

// Codecs whose decoder, started where libsndfile seeks, gives the samples a
// read from the start gives, bit for bit: lossless ones, Vorbis (whose
// blocks overlap only their neighbours) and MPEG audio (libmpg123 decodes
// the frames before the target again). Others (Opus among them) converge
// only up to rounding.
bool CodecSeeksExactly(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::unique_ptr<MusicDecoder> StreamDecoder::Open(const std::string& path)
{
    SF_INFO info{};
    auto source = std::make_unique<StreamFile>(path);
    SNDFILE* file = source->IsValid() ? sf_open_virtual(source->Io(), SFM_READ, &info, source.get()) : nullptr;
    if (!file) {  // libsndfile knows a few forms by the file name's extension only
        source.reset();
        info = {};
        file = sf_open(path.c_str(), SFM_READ, &info);
    }
    if (!file)
        return nullptr;
    if (info.channels <= 0 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        sf_close(file);
        return nullptr;
    }
    soxr_t resampler = nullptr;
    if (info.samplerate != kMusicRate && !(resampler = CreateResampler(info.samplerate))) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<MusicDecoder>(new StreamDecoder(std::move(source), file, info, resampler));
}

// Without a step read off the resampler, a seek restarts it on a period of
// the rates, as close as rounding allows.
StreamDecoder::StreamDecoder(std::unique_ptr<StreamFile> source, SNDFILE* file, const SF_INFO& info,
                             soxr_t resampler)
    : source(std::move(source)),
      file(file),
      info(info),
      resampler(resampler),
      restartFrames(resampler ? ResamplerRestartFrames(info.samplerate) : 1),
      raw(size_t(kChunkFrames) * info.channels),
      input(size_t(kChunkFrames) * kMusicChannels)
{
    if (restartFrames == 0)
        restartFrames = info.samplerate / std::gcd(info.samplerate, kMusicRate);
}

StreamDecoder::~StreamDecoder()
{
    soxr_delete(resampler);
    sf_close(file);
}

void StreamDecoder::ReadInput()
{
    const sf_count_t got = sf_readf_float(file, raw.data(), kChunkFrames);
    inputAt = 0;
    inputFrames = int(std::max<sf_count_t>(got, 0));
    inputEnded = inputFrames == 0;
    const int channels = info.channels;
    const int right = channels > 1 ? 1 : 0;  // mono: the one channel on both sides
    for (int i = 0; i < inputFrames; ++i) {
        input[size_t(i) * 2] = raw[size_t(i) * channels];
        input[size_t(i) * 2 + 1] = raw[size_t(i) * channels + right];
    }
}

int StreamDecoder::Read(float* out, int maxFrames)
{
    if (resampler)
        return Resample(out, maxFrames);
    if (inputAt == inputFrames && !inputEnded)
        ReadInput();
    const int frames = std::min(maxFrames, inputFrames - inputAt);
    std::copy_n(input.data() + size_t(inputAt) * kMusicChannels, size_t(frames) * kMusicChannels, out);
    inputAt += frames;
    return frames;
}

// soxr gives the same samples fed in chunks as fed the whole file at once.
int StreamDecoder::Resample(float* out, int maxFrames)
{
    int made = 0;
    while (made < maxFrames) {
        if (inputAt == inputFrames && !inputEnded)
            ReadInput();
        // No input asks soxr for what it still holds: the flush at the end.
        const float* in = inputEnded ? nullptr : input.data() + size_t(inputAt) * kMusicChannels;
        size_t used = 0, produced = 0;
        if (soxr_process(resampler, in, size_t(inputFrames - inputAt), &used,
                         out + size_t(made) * kMusicChannels, size_t(maxFrames - made), &produced))
            break;  // a failing resampler ends the music
        inputAt += int(used);
        made += int(produced);
        if (inputEnded && produced == 0)
            break;
    }
    return made;
}

// The resampler turns every `fileFrames` frames of the file into exactly
// `musicFrames` frames of music, and a fresh one started at a multiple of
// restartFrames (itself a multiple of fileFrames) continues the music's own
// frames. Decoding starts at such a point at least kSeekPrerollFrames
// before the target, and the frames up to it are dropped.
bool StreamDecoder::Seek(int64_t frame)
{
    const int64_t common = std::gcd<int64_t>(info.samplerate, kMusicRate);
    const int64_t fileFrames = info.samplerate / common;
    const int64_t musicFrames = kMusicRate / common;
    const int64_t lead = frame / musicFrames * fileFrames - kSeekPrerollFrames;
    const int64_t start = lead > 0 ? lead / restartFrames * restartFrames : 0;
    inputAt = inputFrames = 0;
    inputEnded = false;
    if (resampler)
        soxr_clear(resampler);
    if (sf_seek(file, start, SEEK_SET) < 0) {
        inputEnded = true;
        return false;
    }
    return Skip(frame - start / fileFrames * musicFrames);
}

bool StreamDecoder::SeeksExactly()
{
    if (exactSeek < 0)
        exactSeek = CodecSeeksExactly(info.format) &&
                    (!resampler || ResamplerRestartsExactly(info.samplerate, restartFrames, kSeekPrerollFrames));
    return exactSeek == 1;
}
