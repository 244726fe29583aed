// The preview scale in a --dev session: P cycles full, a half, a quarter
// and full again at once, leaving the time, the pause and the session as
// they were; saves and R made at a scale keep it; a track's name being
// typed takes P as a letter.
#include "DevFolder.h"

#include "Gfx/FrameBufferObject.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderBuffer.h"
#include "Polling.h"

namespace {

constexpr int kPreviewKey = 'P';

std::string Script(int width, int height)
{
    return "Buffer = {{name='pic', width=" + std::to_string(width) + ", height=" + std::to_string(height) +
           "}}\n"
           "Scene = {{name='quad', path='quad.MRZ'}}\n"
           "Process = {{scene='quad', demotime={0, 9}}}\n"
           "Render = {\n"
           "  {src='clear', target={'pic'}, demotime={0, 9}, vec4={flag='1,1,0,0'}},\n"
           "  {src='quad', target={'pic'}, shader='flat', demotime={0, 9}, vec4={paint='0,1,0,1'}},\n"
           "  {src='quad', target={'screen'}, shader='show', demotime={0, 9}, tex={src='pic'}},\n"
           "}\n";
}

class DevPreviewScaleTest : public DevFolderTest {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"flat.fx", DemoScenes::FlatEffect()});
        files.push_back({"show.fx", DemoScenes::Effect("uniform sampler2D src;", "gl_FragColor = texture2D(src, st);")});
        files.push_back({"demo.lua", Script(64, 32)});
        Start(files);
        demo->Clock().Start();
        Press(kSpace);
        Press(kRight);
        Press(kRight);
    }

    int PicWidth() const { return demo->FindBuffer("pic")->FrameBuffer().Width(); }

    // The window's top right pixel after a frame drawn as the window draws
    // it: covered only where the frame is stretched over the whole window.
    Rgb WindowFrame()
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        demo->BeginScreen();
        BeginDemoFrame();
        frameTime = FrameTime(demo->Clock().GetTime());
        demo->Update(frameTime);
        demo->Render(frameTime);
        EndDemoFrame();
        demo->EndScreen();
        std::vector<uint8_t> p = ReadPixelRGBA(kHeadlessWidth - 1, kHeadlessHeight - 1);
        return {p[0], p[1], p[2]};
    }
};

}  // namespace

TEST_F(DevPreviewScaleTest, KeyCyclesTheScaleAndKeepsTimeAndPause)
{
    ASSERT_EQ(demo->PreviewScale(), 1);
    ASSERT_EQ(WindowFrame(), (Rgb{0, 255, 0})) << log;
    struct Step {
        int scale;
        int picWidth;
        int screenWidth;  // 0: no screen target
    } steps[] = {{2, 32, kHeadlessWidth / 2}, {4, 16, kHeadlessWidth / 4}, {1, 64, 0}, {2, 32, kHeadlessWidth / 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scale);
        CaptureStdout capture;
        Press(kPreviewKey);
        const std::string said = capture.Finish();
        EXPECT_EQ(demo->PreviewScale(), step.scale);
        EXPECT_EQ(PicWidth(), step.picWidth);
        EXPECT_EQ(demo->ScreenTarget() ? demo->ScreenTarget()->Width() : 0, step.screenWidth);
        EXPECT_NE(said.find(step.scale == 1 ? "preview scale full" : "preview scale 1/" + std::to_string(step.scale)),
                  std::string::npos)
            << said;
        EXPECT_EQ(WindowFrame(), (Rgb{0, 255, 0}));
        EXPECT_EQ(demo->Clock().GetTime(), 2);
        EXPECT_TRUE(demo->Clock().IsPaused());
    }
}

TEST_F(DevPreviewScaleTest, SavesAndReloadAllKeepTheScale)
{
    Press(kPreviewKey);
    Press(kPreviewKey);
    ASSERT_EQ(demo->PreviewScale(), 4);
    Save("demo.lua", Script(128, 64));
    EXPECT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return demo->FindBuffer("pic")->Width() == 128;
    }));
    EXPECT_EQ(PicWidth(), 32);
    Press('R');
    EXPECT_EQ(session->Reloads(), 2);
    EXPECT_EQ(demo->PreviewScale(), 4);
    EXPECT_EQ(PicWidth(), 32);
    EXPECT_EQ(WindowFrame(), (Rgb{0, 255, 0}));
    EXPECT_EQ(demo->Clock().GetTime(), 2);
}

TEST_F(DevPreviewScaleTest, ATrackNameTakesTheKeyAsALetter)
{
    Press('T');
    Press('N');
    Press(kPreviewKey);
    EXPECT_EQ(session->Editor().Typed(), "p");
    EXPECT_EQ(demo->PreviewScale(), 1);
}
