// The preview scale on the headless context: the demo's buffers and its
// screen drawn at a half or a quarter a side give the full frame made
// smaller, the buffers' textures shrink while the script, the records and
// the budget keep the declared sizes, and the frame is stretched back over
// the window, or drawn at full scale where the driver cannot stretch it.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Gfx/FrameBufferObject.h"
#include "Gfx/FrameState.h"
#include "Gfx/GLExtensions.h"
#include "Gfx/RenderBuffer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWindowWidth = 128;
constexpr int kWindowHeight = 64;

// A picture drawn into the buffer "pic", then sampled onto the screen with
// a second pass: smooth everywhere, so a frame drawn at a half a side and
// the full frame averaged over 2x2 pixels agree up to rounding.
const char* kScript = R"(
    Buffer = {{name='pic', color='RGBA8', depth='D24', width=64, height=32}}
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 1}}}
    Render = {
        {src='clear', target={'pic'}, demotime={0, 1}, vec4={flag='1,1,0,0'}},
        {src='quad', target={'pic'}, shader='paint', demotime={0, 1}},
        {src='quad', target={'screen'}, shader='show', demotime={0, 1}, tex={src='pic'}},
    }
)";

ArchiveEntries Files()
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"paint.fx", DemoScenes::Effect("",
                                                    "gl_FragColor = vec4(st.x, st.y, 0.5 + 0.5 * sin(st.x * 6.2832),"
                                                    " 1.0);")});
    files.push_back({"show.fx", DemoScenes::Effect("uniform sampler2D src;",
                                                   "gl_FragColor = vec4(texture2D(src, st).rgb, 1.0);")});
    return files;
}

using Pixels = std::vector<uint8_t>;  // RGBA rows, bottom row first

Pixels ReadPixels(int width, int height)
{
    Pixels pixels(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Each pixel the mean of a scale x scale block.
Pixels Downsampled(const Pixels& pixels, int width, int height, int scale)
{
    Pixels small;
    for (int y = 0; y < height / scale; ++y)
        for (int x = 0; x < width / scale; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += pixels[(size_t(y * scale + dy) * width + x * scale + dx) * 4 + c];
                small.push_back(uint8_t((sum + scale * scale / 2) / (scale * scale)));
            }
    return small;
}

// The largest difference of a channel within the frames of width x height,
// leaving out a margin of pixels at their edges.
int LargestDifference(const Pixels& a, const Pixels& b, int width, int height, int margin)
{
    if (a.size() != b.size() || a.size() != size_t(width) * height * 4)
        return 256;
    int largest = 0;
    for (int y = margin; y < height - margin; ++y)
        for (int x = margin; x < width - margin; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t i = (size_t(y) * width + x) * 4 + c;
                largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
            }
    return largest;
}

class PreviewScaleTest : public DemoTest {
protected:
    std::unique_ptr<Demo> Loaded()
    {
        auto demo = Load(kScript, Files());
        demo->Resize(kWindowWidth, kWindowHeight);
        return demo;
    }

    // A frame as the window draws it, the window's pixels read back.
    Pixels WindowFrame(Demo& demo)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        demo.BeginScreen();
        BeginDemoFrame();
        demo.Update(0.5);
        demo.Render(0.5);
        EndDemoFrame();
        demo.EndScreen();
        return ReadPixels(kWindowWidth, kWindowHeight);
    }

    // The frame at its drawn size: the screen target's pixels.
    Pixels ScreenTargetPixels(const Demo& demo)
    {
        const FrameBufferObject& target = *demo.ScreenTarget();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.Name());
        Pixels pixels = ReadPixels(target.Width(), target.Height());
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return pixels;
    }
};

}  // namespace

TEST_F(PreviewScaleTest, ScaledFrameIsTheFullFrameMadeSmaller)
{
    auto demo = Loaded();
    const Pixels full = WindowFrame(*demo);
    ASSERT_GT(full[(size_t(40) * kWindowWidth + 100) * 4], 150) << log;  // the picture reached the screen
    for (int scale : {2, 4}) {
        SCOPED_TRACE(scale);
        demo->SetPreviewScale(scale);
        const Pixels stretched = WindowFrame(*demo);
        const int w = kWindowWidth / scale;
        const int h = kWindowHeight / scale;
        ASSERT_NE(demo->ScreenTarget(), nullptr);
        EXPECT_EQ(demo->ScreenTarget()->Width(), w);
        EXPECT_EQ(demo->ScreenTarget()->Height(), h);
        const Pixels small = ScreenTargetPixels(*demo);
        const Pixels expected = Downsampled(full, kWindowWidth, kWindowHeight, scale);
        // Within a pixel of the edges, where the smaller buffer's texels are
        // clamped over a wider band; a unit or two for rounding.
        EXPECT_LE(LargestDifference(small, expected, w, h, 1), 3);
        // Stretched back, linearly: close to the full frame everywhere but
        // the same band, by as much as a scaled pixel spans.
        EXPECT_LE(LargestDifference(stretched, full, kWindowWidth, kWindowHeight, scale), scale + 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    demo->SetPreviewScale(1);
    EXPECT_EQ(demo->ScreenTarget(), nullptr);
    EXPECT_EQ(WindowFrame(*demo), full);  // full scale draws as before, byte for byte
}

// After the frame the window draws on at its own size: its framebuffer
// bound, its viewport whole, as at full scale.
TEST_F(PreviewScaleTest, WindowIsBoundAgainAfterTheFrame)
{
    auto demo = Loaded();
    demo->SetPreviewScale(4);
    WindowFrame(*demo);
    GLint viewport[4], framebuffer = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(viewport[2], kWindowWidth);
    EXPECT_EQ(viewport[3], kWindowHeight);
}

// The textures shrink, rounded up; what the script, the records and the
// budget see does not move, and going back to full gives the declared size.
TEST_F(PreviewScaleTest, BufferTexturesShrinkAndDeclaredSizesStay)
{
    auto demo = Load(R"(
        Buffer = {
            {name='wide', color='RGBA16F', depth='D24', width=64, height=32},
            {name='odd', color='RGBA8', depth='D16', width=5, height=3},
        }
    )");
    const uint64_t used = demo->Budget().Used();
    struct Case {
        int scale;
        int wideWidth, wideHeight, oddWidth, oddHeight;
    } cases[] = {{2, 32, 16, 3, 2}, {4, 16, 8, 2, 1}, {1, 64, 32, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        demo->SetPreviewScale(c.scale);
        RenderBuffer& wide = *demo->FindBuffer("wide");
        RenderBuffer& odd = *demo->FindBuffer("odd");
        EXPECT_EQ(wide.FrameBuffer().Width(), c.wideWidth);
        EXPECT_EQ(wide.FrameBuffer().Height(), c.wideHeight);
        EXPECT_EQ(odd.FrameBuffer().Width(), c.oddWidth);
        EXPECT_EQ(odd.FrameBuffer().Height(), c.oddHeight);
        EXPECT_EQ(wide.FrameBuffer().Status(), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        EXPECT_EQ(wide.Width(), 64);
        EXPECT_EQ(odd.Height(), 3);
        EXPECT_EQ(demo->Budget().Used(), used);
        for (const BufferRecord& record : demo->Records().buffers)
            EXPECT_EQ(record.width, record.name == "wide" ? 64 : 5);
    }
}

// Set before the load, as the window sets --preview-scale: the script
// still sees its 1920x1080 screen, and what it declares from it is made
// smaller.
TEST_F(PreviewScaleTest, ScaleSetBeforeTheLoadMakesTheBuffersSmallerFromTheStart)
{
    WriteArchive("Buffer = {{name='half', width=screen_width / 2, height=screen_height / 2}}");
    Demo demo(*context);
    Open(demo);
    demo.SetPreviewScale(4);
    CaptureStdout capture;
    ASSERT_TRUE(demo.LoadScript("demo.lua"));
    capture.Finish();
    RenderBuffer& half = *demo.FindBuffer("half");
    EXPECT_EQ(half.Width(), 960);
    EXPECT_EQ(half.FrameBuffer().Width(), 240);
    EXPECT_EQ(half.FrameBuffer().Height(), 135);
}

// Without GL_EXT_framebuffer_blit the frame cannot be stretched: one line
// says so and the demo draws at full scale from the next frame on.
TEST_F(PreviewScaleTest, ADriverThatCannotStretchFallsBackToFullScale)
{
    auto demo = Loaded();
    const Pixels full = WindowFrame(*demo);
    const auto saved = glBlitFramebufferEXT;
    glBlitFramebufferEXT = nullptr;
    demo->SetPreviewScale(2);
    CaptureStdout capture;
    WindowFrame(*demo);
    const std::string said = capture.Finish();
    glBlitFramebufferEXT = saved;
    EXPECT_NE(said.find("does not provide glBlitFramebufferEXT"), std::string::npos) << said;
    EXPECT_EQ(demo->PreviewScale(), 1);
    EXPECT_EQ(demo->ScreenTarget(), nullptr);
    EXPECT_EQ(demo->FindBuffer("pic")->FrameBuffer().Width(), 64);
    EXPECT_EQ(WindowFrame(*demo), full);
}
