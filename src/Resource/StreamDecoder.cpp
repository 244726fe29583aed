#include "Resource/StreamDecoder.h"

#include "Resource/StreamResampler.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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
// libmpg123's synthesis filter turns a ring of 16 slots, 36 a frame for
// layer III: a decoder started on a frame of another turn sums in another
// order, and a mono file comes out different in the last bit. Starting
// on a multiple of this many samples (4 MPEG-1 frames, 8 MPEG-2, 12 of
// layer I) keeps the turn of a read from the start.
// The turn goes on across a seek, so an MPEG file is opened afresh for each.
constexpr int64_t kMpegRestartFrames = 4608;

// libsndfile lands a seek into the last page of an Ogg Vorbis file a few
// samples late (it counts from the trimmed end). Its frames before that
// page: read off the granule position of the page before it, in the
// file's last pages. 0 when they are not there to read.
constexpr size_t kOggTailBytes = size_t(256) << 10;

int64_t FramesBeforeLastOggPage(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const off_t size = lseek(fd, 0, SEEK_END);
    const off_t from = std::max<off_t>(0, size - off_t(kOggTailBytes));
    std::vector<char> tail(size_t(size - from));
    const ssize_t got = pread(fd, tail.data(), tail.size(), from);
    close(fd);
    int64_t previous = -1, last = -1;
    constexpr char kPageMark[] = "OggS";
    for (size_t at = 0; got > 0 && at + 14 <= size_t(got); ++at) {
        if (std::memcmp(tail.data() + at, kPageMark, 4) != 0)
            continue;
        int64_t granule = 0;
        std::memcpy(&granule, tail.data() + at + 6, sizeof granule);  // little-endian, as x86-64 and ARM run
        if (granule >= 0) {
            previous = last;
            last = granule;
        }
    }
    return std::max<int64_t>(previous, 0);
}

bool IsMpeg(int format)
{
    const int codec = format & SF_FORMAT_SUBMASK;
    return codec == SF_FORMAT_MPEG_LAYER_I || codec == SF_FORMAT_MPEG_LAYER_II || codec == SF_FORMAT_MPEG_LAYER_III;
}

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

namespace {

// libsndfile's handle on the file, read through a buffered StreamFile (then
// in `source`) where libsndfile knows the file by its bytes.
SNDFILE* OpenSoundFile(const std::string& path, std::unique_ptr<StreamFile>& source, SF_INFO& info)
{
    info = {};
    source = std::make_unique<StreamFile>(path);
    SNDFILE* file = source->IsValid() ? sf_open_virtual(source->Io(), SFM_READ, &info, source.get()) : nullptr;
    if (file)
        return file;
    source.reset();  // a few forms libsndfile knows by the file name's extension only
    info = {};
    return sf_open(path.c_str(), SFM_READ, &info);
}

}  // namespace

std::unique_ptr<MusicDecoder> StreamDecoder::Open(const std::string& path)
{
    SF_INFO info{};
    std::unique_ptr<StreamFile> source;
    SNDFILE* file = OpenSoundFile(path, source, info);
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
    auto decoder = std::unique_ptr<StreamDecoder>(new StreamDecoder(path, std::move(source), file, info, resampler));
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
        decoder->seekableFrames = FramesBeforeLastOggPage(path);
    return decoder;
}

// Without a step read off the resampler, a seek restarts it on a period of
// the rates, as close as rounding allows.
StreamDecoder::StreamDecoder(const std::string& path, std::unique_ptr<StreamFile> source, SNDFILE* file,
                             const SF_INFO& info, soxr_t resampler)
    : path(path),
      source(std::move(source)),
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
    if (file)
        sf_close(file);
}

void StreamDecoder::ReadInput()
{
    const sf_count_t got = file ? sf_readf_float(file, raw.data(), kChunkFrames) : 0;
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
// frames. It starts at such a point at least kSeekPrerollFrames before the
// target, the decoder a little earlier where its codec needs, and what
// comes before the target is dropped.
bool StreamDecoder::Seek(int64_t frame)
{
    const int64_t common = std::gcd<int64_t>(info.samplerate, kMusicRate);
    const int64_t fileFrames = info.samplerate / common;
    const int64_t musicFrames = kMusicRate / common;
    const int64_t lead = frame / musicFrames * fileFrames - kSeekPrerollFrames;
    const int64_t start = lead > 0 ? lead / restartFrames * restartFrames : 0;
    const int64_t codecFrames = IsMpeg(info.format) ? kMpegRestartFrames : 1;
    const int64_t decodeFrom = std::max<int64_t>(std::min(start / codecFrames * codecFrames, seekableFrames - 1), 0);
    inputAt = inputFrames = 0;
    inputEnded = false;
    if (resampler)
        soxr_clear(resampler);
    if ((IsMpeg(info.format) && !Reopen()) || sf_seek(file, decodeFrom, SEEK_SET) < 0 ||
        !DropFileFrames(start - decodeFrom)) {
        inputEnded = true;
        return false;
    }
    return Skip(frame - start / fileFrames * musicFrames);
}

// A libmpg123 decoder that has decoded elsewhere keeps the turn of its
// synthesis filter (kMpegRestartFrames); a fresh one, with the index of
// frames it reads anew through the buffer in milliseconds, does not.
bool StreamDecoder::Reopen()
{
    sf_close(file);
    SF_INFO reopened{};
    file = OpenSoundFile(path, source, reopened);
    if (file && reopened.samplerate == info.samplerate && reopened.channels == info.channels)
        return true;
    if (file)
        sf_close(file);
    file = nullptr;
    return false;
}

bool StreamDecoder::DropFileFrames(int64_t frames)
{
    while (frames > 0) {
        const sf_count_t got = sf_readf_float(file, raw.data(), std::min<int64_t>(frames, kChunkFrames));
        if (got <= 0)
            return false;
        frames -= got;
    }
    return true;
}

bool StreamDecoder::SeeksExactly()
{
    if (exactSeek < 0)
        exactSeek = CodecSeeksExactly(info.format) &&
                    (!resampler || ResamplerRestartsExactly(info.samplerate, restartFrames, kSeekPrerollFrames));
    return exactSeek == 1;
}
