/*
 * Builds soxr resamplers from a file's rate to the music rate, and finds where a fresh resampler
 * can start so that its output matches one run from the file's start. ResamplerRestartFrames feeds
 * a probe resampler one frame at a time to read off soxr's block step, then combines that step
 * with the period of the two rates. ResamplerRestartsExactly tests such a candidate on fixed
 * pseudo-random noise: it resamples the noise once whole, then again from one and from two
 * multiples of the candidate, and compares a stretch of output sample for sample. Every resampler
 * comes from CreateResampler and is deleted before its function returns.
 */
#include "Resource/StreamResampler.h"

#include "Resource/AudioDecoder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Far beyond any block soxr uses: a rate whose step is not found by then
// restarts only at the file's start.
constexpr int64_t kMaxStepFrames = 1 << 16;
constexpr int64_t kComparedFrames = 4096;  // music frames compared after each restart

// The smallest number of file frames that maps to a whole number of music frames. With rates 44100
// and 48000, for example, the gcd is 300, which gives 147 file frames.
int64_t PeriodFrames(int fileRate)
{
    return fileRate / std::gcd(fileRate, kMusicRate);
}

// The music frames resampler makes of `frames` file frames, all fed at once.
std::vector<float> Resample(int fileRate, const float* in, int64_t frames)
{
    // The buffer is sized for the exact rate ratio plus 64 frames of slack, because a resampler's
    // output can run slightly past the plain ratio.
    std::vector<float> out(size_t(double(frames) * kMusicRate / fileRate + 64) * kMusicChannels);
    soxr_t resampler = CreateResampler(fileRate);
    size_t made = 0;
    // A null resampler skips the loop, so `made` stays 0 and the result is empty.
    while (resampler) {
        size_t used = 0, produced = 0;
        const bool feeding = frames > 0;
        // Once every input frame has been used, null input tells soxr that the input has ended, so
        // it flushes what its filter still holds.
        if (soxr_process(resampler, feeding ? in : nullptr, size_t(frames), &used,
                         out.data() + made * kMusicChannels, out.size() / kMusicChannels - made, &produced))
            break;
        in += used * kMusicChannels;
        frames -= int64_t(used);
        made += produced;
        // The loop ends only when a flush call gives nothing more.
        if (!feeding && produced == 0)
            break;
    }
    soxr_delete(resampler);
    out.resize(made * kMusicChannels);
    return out;
}

}  // namespace

soxr_t CreateResampler(int fileRate)
{
    // The resampler uses high quality with soxr's default input and output formats, and no runtime
    // options.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(fileRate, kMusicRate, kMusicChannels, &error, nullptr, &quality, nullptr);
    // When soxr reports an error, any half-built resampler is deleted and null is returned.
    if (error) {
        soxr_delete(resampler);
        return nullptr;
    }
    return resampler;
}

// Fed one frame at a time, soxr gives output only as each block of input
// completes: the distance between two such frames is the block's step.
int64_t ResamplerRestartFrames(int fileRate)
{
    const int64_t period = PeriodFrames(fileRate);
    soxr_t resampler = CreateResampler(fileRate);
    const float frame[kMusicChannels] = {0.25f, -0.25f};
    std::vector<float> out(size_t(kMaxStepFrames) * kMusicChannels);
    int64_t firstOutput = -1, step = 0;
    // Each pass feeds one more frame. The pass that first gives output sets `firstOutput`, and the
    // next pass that gives output sets the step. With no step after 2 * kMaxStepFrames feeds, or
    // with a null resampler, the step stays 0.
    for (int64_t fed = 1; resampler && fed <= 2 * kMaxStepFrames && step == 0; ++fed) {
        size_t used = 0, produced = 0, total = 0;
        do {
            // Only the first call of a pass feeds the frame. The calls after it pass a length of 0
            // with non-null input, which drains output without ending the input.
            if (soxr_process(resampler, frame, total == 0 ? 1 : 0, &used, out.data(), out.size() / kMusicChannels,
                             &produced))
                break;
            total += produced;
        } while (produced > 0);
        if (total > 0 && firstOutput >= 0)
            step = fed - firstOutput;
        else if (total > 0)
            firstOutput = fed;
    }
    soxr_delete(resampler);
    // The step is combined with the rate period, so a restart lands on both a block boundary and a
    // period boundary. For example, a step of 1024 and a period of 147 give 150528 frames. A
    // result of 0 means no step was found.
    return step > 0 ? std::lcm(step, period) : 0;
}

bool ResamplerRestartsExactly(int fileRate, int64_t restartFrames, int64_t prerollFrames)
{
    // A restart size of 0 comes from ResamplerRestartFrames finding no step, so exactness cannot
    // be shown.
    if (restartFrames <= 0)
        return false;
    const int64_t period = PeriodFrames(fileRate);
    // The number of music frames that one period of file frames becomes.
    const int64_t musicPeriod = kMusicRate / std::gcd(fileRate, kMusicRate);
    // The preroll is rounded up to whole periods, so the compared output starts on a period
    // boundary. For example, with a period of 147, a preroll of 1000 becomes 1029, which is 7
    // periods.
    const int64_t lead = (prerollFrames + period - 1) / period * period;
    // Enough noise for the later restart, the lead, the compared stretch counted in file frames,
    // and slack for the filter.
    const int64_t frames = 2 * restartFrames + lead + kComparedFrames * fileRate / kMusicRate + 2 * period + 4096;
    std::vector<float> noise(size_t(frames) * kMusicChannels);
    // A fixed-seed linear congruential generator, so every call tests the same noise. Reading each
    // state as int32 and dividing by 2^32 gives samples in [-0.5, 0.5).
    uint32_t state = 12345;
    for (float& sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = float(int32_t(state)) / 4294967296.0f;
    }
    const std::vector<float> whole = Resample(fileRate, noise.data(), frames);
    for (int64_t start : {restartFrames, 2 * restartFrames}) {
        const std::vector<float> fresh =
            Resample(fileRate, noise.data() + start * kMusicChannels, frames - start);
        // The lead maps to whole music frames in the fresh run. For example, 7 periods with a
        // music period of 160 start the comparison at frame 1120. `wholeAt` does the same mapping
        // from start + lead, which divides evenly when the start is a multiple of the period.
        const size_t at = size_t(lead / period * musicPeriod) * kMusicChannels;
        const size_t wholeAt = size_t((start + lead) / period * musicPeriod) * kMusicChannels;
        const size_t compared = size_t(kComparedFrames) * kMusicChannels;
        // The test fails if either output is too short or if any float differs at all.
        if (fresh.size() < at + compared || whole.size() < wholeAt + compared ||
            !std::equal(fresh.begin() + std::ptrdiff_t(at), fresh.begin() + std::ptrdiff_t(at + compared),
                        whole.begin() + std::ptrdiff_t(wholeAt)))
            return false;
    }
    return true;
}
