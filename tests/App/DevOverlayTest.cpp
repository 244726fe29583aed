// The --dev overlay on the headless context: drawn over the frame where the
// panel lies and nowhere else, gone with Tab, and its text describing the
// state the session and the demo are in.
#include "DevFolder.h"

#include "App/DevOverlay.h"
#include "GUI/SpriteShader.h"
#include "Platform/Log.h"
#include "Polling.h"

#include <algorithm>

namespace {

const char* kScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}}
    Render = {{src='quad', target={'screen'}, shader='flat', demotime={0, 9}, vec4={paint='1,0,0,1'}}}
)";

class DevOverlayTest : public DevFolderTest {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"flat.fx", DemoScenes::FlatEffect()});
        files.push_back({"demo.lua", kScript});
        Start(files);
        demo->Clock().Start();
        Press(kSpace);
        for (int i = 0; i < 3; ++i)
            Press(kRight);
        shader = std::make_unique<SpriteShader>(*context);
        overlay = std::make_unique<DevOverlay>(*context, *shader);
    }

    // The whole framebuffer after a frame, with the overlay drawn as the
    // window draws it.
    std::vector<uint8_t> Screen()
    {
        Frame();
        overlay->Draw(*demo, *session, frameTime, kHeadlessWidth, kHeadlessHeight);
        std::vector<uint8_t> pixels(size_t(kHeadlessWidth) * kHeadlessHeight * 4);
        glReadPixels(0, 0, kHeadlessWidth, kHeadlessHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::unique_ptr<SpriteShader> shader;
    std::unique_ptr<DevOverlay> overlay;
};

// Pixels that differ in rows [top, bottom) counted from the top.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int top, int bottom)
{
    int count = 0;
    for (int row = top; row < bottom; ++row) {
        const size_t first = size_t(kHeadlessHeight - 1 - row) * kHeadlessWidth * 4;
        for (size_t i = first; i < first + kHeadlessWidth * 4; i += 4)
            count += !std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i);
    }
    return count;
}

}  // namespace

TEST_F(DevOverlayTest, PanelCoversTheTopLeftOfTheFrameAndTabHidesIt)
{
    Press(kTab);
    ASSERT_FALSE(session->OverlayShown());
    const std::vector<uint8_t> frame = Screen();  // nothing over the frame
    EXPECT_EQ(frame[0], 255);

    Press(kTab);
    const std::vector<uint8_t> shown = Screen();
    EXPECT_GT(Differing(frame, shown, 10, 100), 200 * 80);  // the panel darkens the frame
    EXPECT_EQ(Differing(frame, shown, 0, 8), 0);            // the margin above it
    EXPECT_EQ(Differing(frame, shown, 200, kHeadlessHeight), 0);

    Press(kTab);
    EXPECT_EQ(Screen(), frame);
}

TEST_F(DevOverlayTest, LinesTellTimeLoopAndActiveEntries)
{
    Press(kOpenBracket);
    Press(kRight);
    Press(kCloseBracket);
    Press(kLeft);
    const std::vector<std::string> lines = overlay->Lines(*demo, *session, demo->Clock().GetTime());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "3.000 s  00:03.00  paused");
    EXPECT_EQ(lines[1], "frame -  scale full  reloads 0");  // no frame drawn yet
    EXPECT_EQ(lines[2], "loop 3.00 - 4.00 s");
    EXPECT_EQ(lines[3], "Render quad > screen (flat)");
    EXPECT_EQ(lines[4], "Process quad");
    EXPECT_EQ(overlay->Lines(*demo, *session, 9.5)[3], "Render -");  // past the entries' end
}

TEST(DevOverlay, DemoTimeInSecondsAndMinutes)
{
    struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0.000 s  00:00.00"},
        {75.456, "75.456 s  01:15.45"},
        {3599.999, "3599.999 s  59:59.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoTimeText(c.seconds), c.text);
}

// A demo that starts broken shows why from its first frame, and a line the
// log repeats is shown once.
TEST_F(DevFolderTest, ProblemsOfTheLoadAreShownFromTheStartEachOnce)
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"flat.fx", DemoScenes::FlatEffect(" + undeclared")});
    files.push_back({"demo.lua", kScript});
    Start(files);
    const std::vector<std::string> problems = session->Problems();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& line) { return line.find("flat.fx") != std::string::npos; }))
        << log;
    CaptureStdout quiet;
    {
        DemoContext::Working working(demo->Context());  // as the demo's own work logs
        LogWarning("the same line");
        LogWarning("the same line");
    }
    quiet.Finish();
    EXPECT_EQ(session->Problems().size(), problems.size() + 1);
}

// The error lines of a failed save are the session's problems, the
// compiler's line with its position among them; the next good save of that
// file clears them, and the other files' lines stay.
TEST_F(DevOverlayTest, BrokenEffectShowsItsErrorUntilTheNextSave)
{
    CaptureStdout quiet;
    Save("flat.fx", DemoScenes::FlatEffect(" + undeclared"));
    const bool failed = WaitFor([&] {
        session->BeforeFrame();
        return !demo->ReloadError().empty();
    });
    quiet.Finish();
    ASSERT_TRUE(failed);
    const auto& problems = session->Problems();
    auto mentions = [&](const std::string& part) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("[ERR] effect flat.fx does not build")) << testing::PrintToString(problems);
    EXPECT_TRUE(mentions("undeclared")) << testing::PrintToString(problems);

    Save("flat.fx", DemoScenes::FlatEffect(".bgra"));
    ASSERT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return Frame()[2] == 255;
    }));
    EXPECT_EQ(session->Problems(), (std::vector<std::string>{"[WRN] can't find Camera node. [quad.MRZ]"}));
}
