/*
 * Exercises DecodeJpeg by encoding small fixtures with EncodeJpeg in each frame type and colour
 * space, decoding them back, and comparing pixels within a small tolerance, because the encoded
 * files are nearly but not exactly lossless. Expected pixels follow the decoder's layout: four
 * bytes per pixel in B, G, R, A order with the bottom row first. Refusal tests start from a
 * prefilled one-pixel image and check that a failed decode leaves its width and first byte as they
 * were. Tests that start from an empty Image check that pixels stays null. CaptureStdout wraps the
 * failing decodes, so each test also asserts that nothing was printed.
 */
#include "Resource/Image.h"

#include "CaptureStdout.h"
#include "Resource/ImageFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Six RGB bytes in top-down order give two rows of one pixel each: red on top, blue below.
JpegFixture RedOverBlue(JpegFrame frame)
{
    JpegFixture f;
    f.height = 2;
    f.pixels = {0xFF, 0, 0, 0, 0, 0xFF};
    f.frame = frame;
    return f;
}

// Pixels equal up to the compression error of a nearly lossless file.
void ExpectNear(const Image& image, const std::vector<uint8_t>& expected)
{
    // This assertion comes before the loop so the loop never indexes past the decoded buffer; a
    // failing ASSERT returns only from this helper.
    ASSERT_EQ(size_t(image.width) * image.height * 4, expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(image.pixels[i], expected[i], 4) << "byte " << i;
}

// An image with content, to see whether a failed decode touches it.
Image Prefilled()
{
    Image image;
    // The values 1 to 4 are markers: a decode that wrote into the buffer or replaced it would show
    // up as a changed first byte.
    image.pixels.reset(new uint8_t[4]{1, 2, 3, 4});
    image.width = image.height = 1;
    return image;
}

}  // namespace

TEST(DecodeJpeg, RedOverBlueInEveryHuffmanFrameType)
{
    // Each frame type is paired with the start-of-frame marker its file must carry.
    struct {
        JpegFrame frame;
        int marker;
    } cases[] = {
        {JpegFrame::Baseline, 0xC0},
        {JpegFrame::ExtendedSequential, 0xC1},
        {JpegFrame::Progressive, 0xC2},
    };
    // Bottom row first, so blue (B=FF) comes before red (R=FF), and both are opaque.
    const std::vector<uint8_t> blueThenRed = {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF};
    for (const auto& c : cases) {
        std::vector<uint8_t> file = EncodeJpeg(RedOverBlue(c.frame));
        // Checking the marker before decoding makes an encoder that quietly produced another frame
        // type fail here, instead of the case passing on the wrong kind of file.
        ASSERT_EQ(JpegFrameMarker(file), c.marker);
        SCOPED_TRACE(c.marker);
        Image image;
        ASSERT_TRUE(DecodeJpeg(image, file.data(), file.size()));
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 2);
        ExpectNear(image, blueThenRed);
    }
}

TEST(DecodeJpeg, GreyscaleGivesEqualChannelsAndOpaqueAlpha)
{
    for (JpegFrame frame : {JpegFrame::Baseline, JpegFrame::Progressive}) {
        JpegFixture f;
        f.width = 2;
        f.height = 2;
        // A one-component file: the decoder must spread the single sample over the three colour
        // bytes.
        f.colorSpace = JCS_GRAYSCALE;
        f.pixels = {0x20, 0x60, 0xA0, 0xE0};
        f.frame = frame;
        std::vector<uint8_t> file = EncodeJpeg(f);
        Image image;
        ASSERT_TRUE(DecodeJpeg(image, file.data(), file.size()));
        // The source rows 20,60 / A0,E0 come back with the second row first, and each grey value
        // is repeated three times with alpha FF.
        ExpectNear(image, {0xA0, 0xA0, 0xA0, 0xFF, 0xE0, 0xE0, 0xE0, 0xFF,  //
                           0x20, 0x20, 0x20, 0xFF, 0x60, 0x60, 0x60, 0xFF});
        // Beyond the tolerance check, the three colour bytes of a pixel must match exactly, since
        // all three come from one sample.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(image.pixels[4 * i], image.pixels[4 * i + 1]);
            EXPECT_EQ(image.pixels[4 * i], image.pixels[4 * i + 2]);
            EXPECT_EQ(image.pixels[4 * i + 3], 0xFF);
        }
    }
}

TEST(DecodeJpeg, UnsupportedFilesAreRefusedAndTheImageKept)
{
    JpegFixture cmyk;
    cmyk.colorSpace = JCS_CMYK;
    cmyk.pixels = {0, 0xFF, 0xFF, 0};
    // A baseline file whose frame header is changed at `offset` from its
    // marker (marker byte 1, sample precision 4, height 5).
    auto patched = [](int offset, uint8_t value) {
        std::vector<uint8_t> file = EncodeJpeg(RedOverBlue(JpegFrame::Baseline));
        for (size_t i = 0; i + 8 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == 0xC0) {
                file[i + offset] = value;
                break;
            }
        return file;
    };
    struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"four components", EncodeJpeg(cmyk)},
        {"arithmetic coding", EncodeJpeg(RedOverBlue(JpegFrame::Arithmetic))},
        {"taller than the limit", patched(5, 0x40)},  // height 0x4002
        {"12-bit samples", patched(4, 12)},
        {"lossless", patched(1, 0xC3)},
    };
    // Refusals must be silent as well as unsuccessful.
    CaptureStdout out;
    for (const auto& c : cases) {
        Image image = Prefilled();
        EXPECT_FALSE(DecodeJpeg(image, c.file.data(), c.file.size())) << c.name;
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.pixels[0], 1);
    }
    EXPECT_EQ(out.Finish(), "");
}

TEST(DecodeJpeg, DamagedInputNeitherEndsTheProgramNorPrints)
{
    // A fixed seed makes the noise the same on every run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::vector<uint8_t> noise(300);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    CaptureStdout out;
    // The empty vector passes whatever data() returns for no bytes, together with a size of zero.
    for (const auto& bytes : {std::vector<uint8_t>{}, noise, png}) {
        Image image = Prefilled();
        EXPECT_FALSE(DecodeJpeg(image, bytes.data(), bytes.size()));
        EXPECT_EQ(image.pixels[0], 1);
    }
    Image image;
    // A null pointer with zero length must fail without reading anything.
    EXPECT_FALSE(DecodeJpeg(image, nullptr, 0));

    // A cut file either fails or, past the frame header, decodes to its full
    // size with the missing part filled in (as libjpeg does).
    JpegFixture f;
    f.width = f.height = 16;
    f.frame = JpegFrame::Progressive;
    // Random pixels compress poorly, which gives the progressive file many scan bytes, so the cut
    // points land in headers, tables and scan data alike.
    for (int i = 0; i < 16 * 16 * 3; ++i)
        f.pixels.push_back(uint8_t(random()));
    std::vector<uint8_t> file = EncodeJpeg(f);
    // Every prefix from zero bytes up to one short of the whole file is tried. Dimensions are
    // checked only when the decode succeeds, so either outcome is accepted, but a success must
    // report the full 16 x 16.
    for (size_t n = 0; n < file.size(); ++n) {
        Image cut;
        if (DecodeJpeg(cut, file.data(), n)) {
            EXPECT_EQ(cut.width, 16);
            EXPECT_EQ(cut.height, 16);
        }
    }
    EXPECT_EQ(out.Finish(), "");
}

// libjpeg fills in what a file lacks; left alone, 117 bytes (found by the
// fuzzer) decoded to 11779 x 12065 pixels of grey after seconds of work.
TEST(DecodeJpeg, MissingOrEndlessScanDataFails)
{
    // The fuzzer's 117-byte input, kept verbatim.
    const std::vector<uint8_t> bomb = {
        0xff, 0xd8, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x04, 0x04, 0x00, 0x80, 0x60, 0x00, 0x00, 0x10, 0x61, 0x00,
        0x00, 0x01, 0x01, 0x01, 0xe3, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0xf8, 0x01, 0x01, 0x01,
        0x01, 0x11, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0, 0x00, 0x0b,
        0x08, 0x2f, 0x21, 0x2e, 0x03, 0x01, 0x01, 0x11, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03,
        0x05, 0x05, 0x04, 0x04, 0x00, 0xa5, 0xfa, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0xfc,
        0x2f, 0x89, 0x8d, 0x1a, 0x20, 0xd9, 0xd9};
    std::mt19937 random(5);
    auto grey = [&](JpegFrame frame) {
        // 24 x 16 random grey samples; the fixed seed 5 keeps all three files the same from run to
        // run.
        JpegFixture f{.width = 24, .height = 16, .colorSpace = JCS_GRAYSCALE, .pixels = {}, .frame = frame};
        for (int i = 0; i < 24 * 16; ++i)
            f.pixels.push_back(uint8_t(random()));
        return EncodeJpeg(f);
    };
    std::vector<uint8_t> baseline = grey(JpegFrame::Baseline);
    std::vector<uint8_t> progressive = grey(JpegFrame::Progressive);
    std::vector<uint8_t> manyScans = grey(JpegFrame::ManyScans);
    // The 127-scan file is still a progressive frame, so its refusal comes from the number of
    // scans and not from its frame type.
    ASSERT_EQ(JpegFrameMarker(manyScans), 0xC2);
    struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"fuzzer's truncated frame", bomb},
        {"baseline cut in its scan", std::vector<uint8_t>(baseline.begin(), baseline.end() - 40)},
        {"progressive cut in its scans", std::vector<uint8_t>(progressive.begin(), progressive.end() - 40)},
        {"progressive in 127 scans", manyScans},
    };
    CaptureStdout out;
    for (const auto& c : cases) {
        Image image;
        // The width is printed so that a wrongly accepted file shows how large a picture it
        // produced.
        EXPECT_FALSE(DecodeJpeg(image, c.file.data(), c.file.size())) << c.name << ": " << image.width;
        // A failure must leave no buffer behind in an Image that started empty.
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
    Image whole;
    // The uncut progressive file decodes, so the refusal of its cut copy above comes from the cut
    // alone.
    EXPECT_TRUE(DecodeJpeg(whole, progressive.data(), progressive.size()));
    EXPECT_EQ(out.Finish(), "");
}

// Old exporters leave out the end-of-image marker: with every scan whole the
// picture is all there, so it loads, with a note for the caller's warning.
// Data cut inside a scan still fails, marker or not.
TEST(DecodeJpeg, MissingEndMarkerAloneLoadsWithAWarning)
{
    std::mt19937 random(3);
    for (JpegFrame frame : {JpegFrame::Baseline, JpegFrame::Progressive}) {
        JpegFixture f{.width = 24, .height = 16, .colorSpace = JCS_RGB, .pixels = {}, .frame = frame};
        for (int i = 0; i < 24 * 16 * 3; ++i)
            f.pixels.push_back(uint8_t(random()));
        const std::vector<uint8_t> file = EncodeJpeg(f);
        // The file must end in FF D9, so that dropping exactly two bytes removes the end-of-image
        // marker and nothing else.
        ASSERT_EQ(file[file.size() - 2], 0xFF);
        ASSERT_EQ(file[file.size() - 1], 0xD9);
        Image whole;
        std::string note;
        // With the marker present, the note stays empty.
        ASSERT_TRUE(DecodeJpeg(whole, file.data(), file.size(), nullptr, &note));
        EXPECT_EQ(note, "");

        Image unended;
        // The same note string is reused; only the presence of the phrase is checked.
        ASSERT_TRUE(DecodeJpeg(unended, file.data(), file.size() - 2, nullptr, &note)) << int(frame);
        EXPECT_NE(note.find("without its end-of-image marker"), std::string::npos) << note;
        ASSERT_EQ(unended.width, 24);
        ASSERT_EQ(unended.height, 16);
        // All 24 * 16 * 4 bytes must match the complete file's decode, so nothing is filled in or
        // shifted.
        EXPECT_TRUE(std::equal(whole.pixels.get(), whole.pixels.get() + 24 * 16 * 4, unended.pixels.get()));

        // A cut of 3 removes the marker plus one byte of scan data, and larger cuts remove more;
        // each must fail and leave pixels null, even though no end marker is expected any longer.
        for (size_t cut : {3, 4, 10, 40}) {
            Image truncated;
            EXPECT_FALSE(DecodeJpeg(truncated, file.data(), file.size() - cut)) << int(frame) << " cut " << cut;
            EXPECT_EQ(truncated.pixels, nullptr);
        }
    }
}
