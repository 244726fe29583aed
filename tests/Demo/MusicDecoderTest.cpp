#include "Resource/AudioDecoder.h"
#include "Demo/MusicFft.h"

#include "MusicTestFiles.h"
#include "ReadWholeMusic.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 16 * 44100 / 512 Hz: centred on spectrum bin 16 at the music rate.
constexpr double kBin16Hz = 16.0 * kMusicRate / kSpectrumWindow;

double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

}  // namespace

TEST(MusicDecoder, StreamFilesComeOutAsStereoAtTheMusicRate)
{
    struct {
        const char* name;
        int format, rate, channels;
        float level;      // expected spectrum reading in bin 16
        float tolerance;  // lossy codecs are looser
        int64_t padding;  // frames a codec may add at the ends
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5f, 0.01f, 0},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 0.5f, 0.01f, 0},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, 0.5f, 0.05f, 2048},
        {"a.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, 0.5f, 0.05f, 2048},
        {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 0.5f, 0.1f, 4096},
    };
    TempFolder folder;
    Spectrum spectrum;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(WriteSineFile(path, c.format, c.rate, c.channels, 1.0, kBin16Hz, 0.5f));
        std::vector<float> music;
        ASSERT_TRUE(ReadWholeMusic(path, music));
        const int64_t frames = int64_t(music.size() / kMusicChannels);
        EXPECT_EQ(music.size() % kMusicChannels, 0u);
        EXPECT_NEAR(double(frames), double(kMusicRate), 2.0 + double(c.padding));
        const SpectrumMagnitudes& m = spectrum.Analyse(music, kMusicRate / 2);
        EXPECT_EQ(std::max_element(m.begin(), m.end()) - m.begin(), 16);
        EXPECT_NEAR(m[16], c.level, c.tolerance);
        // The same on both sides, mono included.
        EXPECT_NEAR(music[kMusicRate], music[kMusicRate + 1], 1e-6);
    }
}

TEST(MusicDecoder, TrackerModulesAreRenderedOnceThrough)
{
    TempFolder folder;
    const std::string path = folder / "tiny.mod";
    WriteTinyMod(path);
    std::vector<float> music;
    ASSERT_TRUE(ReadWholeMusic(path, music));
    // libopenmpt lets the last row ring out for a moment after the song.
    const double seconds = double(music.size() / kMusicChannels) / kMusicRate;
    EXPECT_GE(seconds, kTinyModSeconds - 0.01);
    EXPECT_LE(seconds, kTinyModSeconds + 0.15);
    EXPECT_GT(Rms(music), 0.02);
}

// Where a seek can go; MusicStreamTest checks what is read after it.
TEST(MusicDecoder, SeeksInsideTheMusicOnly)
{
    TempFolder folder;
    ASSERT_TRUE(WriteSineFile(folder / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 1.0, 440.0));
    WriteTinyMod(folder / "a.mod", 2);
    for (const std::string name : {"a.flac", "a.mod"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(folder / name);
        ASSERT_TRUE(decoder);
        float frame[2];
        struct {
            double seconds;
            bool inside;
        } cases[] = {{0.5, true}, {0.0, true}, {0.9, true}, {30.0, false}, {0.1, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.seconds);
            EXPECT_EQ(decoder->Seek(MusicFrameAt(c.seconds)), c.inside);
            EXPECT_EQ(decoder->Read(frame, 1), c.inside ? 1 : 0);
        }
    }
}

// A capture seeks the music only where the decoder says the seek gives
// the samples of a read from the start bit for bit: at the music rate or
// resampled, lossless or lossy, forward and back, near the start and the
// end. A module's seek, an Opus file and 8 kHz (whose resampler's later
// stages keep steps of their own) do not claim it.
TEST(MusicDecoder, ExactSeeksGiveTheSamplesOfAReadFromTheStart)
{
    struct {
        const char* name;
        int format, rate, channels;
        bool exact;
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, true},
        {"b.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, true},
        {"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 1, true},
        {"d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, true},
        {"e.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, true},
        {"f.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, true},
        {"g.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 32000, 1, true},
        {"h.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, false},
        {"i.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, false},
        {"j.mod", 0, 0, 0, false},
    };
    constexpr double kSeconds = 8;
    constexpr int kFrames = 6000;  // compared after each seek
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        if (c.format)
            ASSERT_TRUE(WriteGlideFile(path, c.format, c.rate, c.channels, kSeconds));
        else
            WriteTinyMod(path, 9);
        std::vector<float> whole;
        ASSERT_TRUE(ReadWholeMusic(path, whole));
        std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->SeeksExactly(), c.exact);
        if (!c.exact)
            continue;
        const int64_t end = int64_t(whole.size() / kMusicChannels);
        for (int64_t frame : {MusicFrameAt(6.5), MusicFrameAt(2.25) + 7, int64_t(100), MusicFrameAt(4.0) + 1,
                              end - kFrames}) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(decoder->Seek(frame));
            std::vector<float> read(size_t(kFrames) * kMusicChannels);
            for (int got = 0, piece = 1; got < kFrames && piece > 0; got += piece)
                piece = decoder->Read(read.data() + size_t(got) * kMusicChannels, std::min(1000, kFrames - got));
            EXPECT_TRUE(std::equal(read.begin(), read.end(), whole.begin() + std::ptrdiff_t(frame * kMusicChannels)));
        }
    }
}

TEST(MusicDecoder, FilesThatAreNoMusicFail)
{
    TempFolder folder;
    ASSERT_TRUE(WriteSineFile(folder / "slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 500, 1, 1.0, 50.0));
    WriteTextFile(folder / "notes.txt", "soundfile = \"music.ogg\"\nnot music at all\n");
    WriteTextFile(folder / "empty.ogg", "");
    WriteTextFile(folder / "cut.mod", "aster test");
    ASSERT_EQ(mkfifo((folder / "pipe.ogg").c_str(), 0600), 0);  // opening it would wait for a writer
    for (const std::string name : {"missing.ogg", "notes.txt", "empty.ogg", "cut.mod", "slow.wav", "pipe.ogg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MusicDecoder::Open(folder / name), nullptr);
    }
}

TEST(MusicDecoder, FrameAtSeconds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double seconds;
        int64_t frame;
    } cases[] = {
        {0, 0},
        {1, 44100},
        {0.5 / 44100 * 0.99, 0},  // nearest frame
        {1.5 / 44100, 2},
        {-1, -44100},
        {nan, 0},
        {1e300, int64_t(1e9) * 44100},  // far beyond any music, but no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicFrameAt(c.seconds), c.frame) << c.seconds;
}
