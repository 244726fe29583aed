// Decoding ahead on the second thread: a decode taken gives what decoding
// at once gives, in whatever order the decodes are taken; blocks given back
// are written again; what is past the cap, cancelled or never started is
// left to the caller.
#include "Resource/ImageDecodeAhead.h"

#include "Resource/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encodes an 8-bit grey PNG, one byte per pixel, all set to fill.
std::vector<uint8_t> GreyPng(uint32_t width, uint32_t height, uint8_t fill)
{
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_GRAY;
    png.rows.assign(size_t(width) * height, fill);
    return EncodePng(png);
}

// An 8x8 grey JPEG cut short still decodes, but with a warning.
std::vector<uint8_t> GreyJpegWithoutItsEnd()
{
    JpegFixture jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    jpeg.colorSpace = JCS_GRAYSCALE;
    jpeg.pixels.assign(64, 0x80);
    std::vector<uint8_t> bytes = EncodeJpeg(jpeg);
    bytes.resize(bytes.size() - 2);  // the end-of-image marker
    return bytes;
}

// Decoded images are RGBA, so the used pixels are width * height * 4 bytes. The block itself may
// hold more, as capacity shows after a reuse.
std::vector<uint8_t> Pixels(const Image& image)
{
    return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height * 4);
}

}  // namespace

TEST(ImageDecodeAhead, DecodesTakenInAnyOrderMatchADecodeAtOnce)
{
    struct {
        const char* key;
        std::vector<uint8_t> bytes;
        bool png;
        bool decoded;
        bool sized;
        bool warned;
    } cases[] = {
        {"small", GreyPng(3, 2, 0x10), true, true, true, false},
        {"large", GreyPng(64, 32, 0x20), true, true, true, false},
        {"junk", {'n', 'o', 't', ' ', 'P', 'N', 'G'}, true, false, false, false},
        {"cut jpeg", GreyJpegWithoutItsEnd(), false, true, true, true},
    };
    // A 1 MiB cap fits every case, so none should come back deferred.
    ImageDecodeAhead ahead(uint64_t(1) << 20);
    for (const auto& c : cases)
        ahead.Start(c.key, c.bytes.data(), c.bytes.size(), c.png);
    for (int i = int(std::size(cases)) - 1; i >= 0; --i) {  // backwards: the last is wanted first
        const auto& c = cases[i];
        SCOPED_TRACE(c.key);
        DecodedImage decoded;
        // Take hands over the finished result and waits if the decode is not done yet.
        ASSERT_TRUE(ahead.Take(c.key, decoded));
        EXPECT_EQ(decoded.decoded, c.decoded);
        EXPECT_EQ(decoded.sized, c.sized);
        EXPECT_FALSE(decoded.deferred);
        EXPECT_EQ(!decoded.warning.empty(), c.warned);
        Image here;
        // Decodes the same bytes on this thread as the reference.
        const bool decodedHere = c.png ? DecodePng(here, c.bytes.data(), c.bytes.size())
                                       : DecodeJpeg(here, c.bytes.data(), c.bytes.size());
        ASSERT_EQ(decodedHere, c.decoded);
        if (c.decoded) {
            EXPECT_EQ(decoded.width, here.width);
            EXPECT_EQ(decoded.image.height, here.height);
            EXPECT_EQ(Pixels(decoded.image), Pixels(here));
        }
        // A taken key is removed, so a second Take finds nothing.
        EXPECT_FALSE(ahead.Take(c.key, decoded)) << "taken once";
    }
}

TEST(ImageDecodeAhead, ABlockGivenBackIsWrittenAgain)
{
    const std::vector<uint8_t> large = GreyPng(64, 64, 0x30), small = GreyPng(8, 8, 0x40);
    ImageDecodeAhead ahead(uint64_t(1) << 20);
    DecodedImage first, second;
    ahead.Start("large", large.data(), large.size(), true);
    ASSERT_TRUE(ahead.Take("large", first));
    const uint8_t* block = first.image.pixels.get();
    // GiveBack returns the 64x64 block for later decodes to reuse.
    ahead.GiveBack(std::move(first.image));
    ahead.Start("small", small.data(), small.size(), true);
    ASSERT_TRUE(ahead.Take("small", second));
    // The 8x8 decode is written into the 16384-byte block, which keeps its capacity.
    EXPECT_EQ(second.image.pixels.get(), block);
    EXPECT_EQ(second.image.capacity, 64u * 64 * 4);
    EXPECT_EQ(second.image.width, 8);
    Image here;
    ASSERT_TRUE(DecodePng(here, small.data(), small.size()));
    EXPECT_EQ(Pixels(second.image), Pixels(here));
}

TEST(ImageDecodeAhead, PastTheCapCancelledOrNeverStartedIsLeftToTheCaller)
{
    const std::vector<uint8_t> png = GreyPng(16, 16, 0x50);  // 1024 bytes of pixels
    // The cap is 1023 bytes, one below the 1024 the picture needs, so the decode is deferred after
    // reading only the header.
    ImageDecodeAhead ahead(16 * 16 * 4 - 1);
    DecodedImage decoded;
    ahead.Start("a", png.data(), png.size(), true);
    ASSERT_TRUE(ahead.Take("a", decoded));
    EXPECT_TRUE(decoded.deferred);
    EXPECT_FALSE(decoded.decoded);
    EXPECT_TRUE(decoded.sized) << "the size the caller's own check needs";
    EXPECT_EQ(decoded.width, 16);

    // A key never started, or one cancelled before being taken, is not found, and the caller
    // decodes it itself.
    EXPECT_FALSE(ahead.Take("never", decoded));
    ahead.Start("b", png.data(), png.size(), true);
    ahead.Cancel();
    EXPECT_FALSE(ahead.Take("b", decoded));
}
