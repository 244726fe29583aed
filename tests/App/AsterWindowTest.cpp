// The real window, under the X server the test command starts (xvfb-run).
#include "App/AsterWindow.h"
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

bool HaveDisplay()
{
    const char* display = getenv("DISPLAY");
    return display && *display;
}

// Expands to a bare if statement that skips the current test when there is no display, so it has
// to come first, before anything opens SDL or GL.
#define REQUIRE_DISPLAY() \
    if (!HaveDisplay())   \
    GTEST_SKIP() << "no X display (run the tests with scripts/test)"

// Counts every hook call, so a test can tell what an event reached.
struct RecordingWindow : CoreWindow {
    // resizes keeps every OnResize size in arrival order; hooks counts draw, key and mouse calls
    // together; idles counts OnIdle calls on their own.
    std::vector<std::pair<int, int>> resizes;
    int hooks = 0;
    int idles = 0;
    void OnResize(int w, int h) override { resizes.push_back({w, h}); }
    void OnDraw() override { ++hooks; }
    void OnKeyDown(int) override { ++hooks; }
    void OnKeyUp(int) override { ++hooks; }
    void OnMouseMove(int, int) override { ++hooks; }
    void OnIdle() override
    {
        // On the third idle call a quit event is queued, so a message loop serving this window
        // ends after exactly three idle passes, which is what the closing test checks.
        if (++idles == 3) {  // let the loop run a little, then close the window
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
};

// Queues a synthetic key event with only its type and key symbol set; the zero initialisation
// leaves every other field at 0.
void PushKey(uint32_t type, SDL_Keycode key)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(AsterWindow, OpensA1280x720CompatibilityContextWithDepthAndStencil)
{
    REQUIRE_DISPLAY();
    AsterWindow window;
    EXPECT_EQ(window.GetWidth(), 1280);
    EXPECT_EQ(window.GetHeight(), 720);
    // Checked apart from the window size: creating the window must also have set the GL viewport
    // to the 1280 by 720 client area.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
    GLint profile = 0, depth = 0, stencil = 0, doubleBuffer = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    // Tested as a bit, because the profile mask may carry other bits beside the compatibility one.
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
    EXPECT_TRUE(doubleBuffer);
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Aster3 demoplayer");
}

TEST(AsterWindow, FKeyTogglesFullScreenAndRestoresTheClientSize)
{
    REQUIRE_DISPLAY();
    AsterWindow window;
    // The toggle is global state, so it is reset here so that the first F press always means going
    // to full screen.
    fullscreenToggle = false;
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);

    // 70 is the virtual key code for F, the code SDLK_f reaches the hooks as in the key test
    // below.
    window.OnKeyUp(70);
    EXPECT_TRUE(fullscreenToggle);
    EXPECT_EQ(window.GetWidth(), desktop.w);
    EXPECT_EQ(window.GetHeight(), desktop.h);
    // FrameWidth follows what OnResize reported, so this shows the size change also reached the
    // window's resize hook, not only SDL.
    EXPECT_EQ(window.FrameWidth(), desktop.w);  // reported through OnResize

    window.OnKeyUp(70);
    EXPECT_FALSE(fullscreenToggle);
    EXPECT_EQ(window.GetWidth(), 1280);
    EXPECT_EQ(window.GetHeight(), 720);
    EXPECT_EQ(window.FrameWidth(), 1280);
    EXPECT_EQ(window.FrameHeight(), 720);
}

TEST(AsterWindow, EscapeEndsTheProcessWithCodeZero)
{
    REQUIRE_DISPLAY();
    // The threadsafe style runs the death test in a freshly started copy of the test binary
    // instead of a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AsterWindow window;
            PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
            RunMessageLoop();
            exit(5);  // the loop must not come back
        },
        testing::ExitedWithCode(0), "");
}

// Demo!! with no archive where the player looks: one line naming the file
// and its folder, and the process ends instead of showing black for ever.
TEST(AsterWindow, DemoStartWithoutAnArchiveSaysWhereItLookedAndEnds)
{
    REQUIRE_DISPLAY();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AsterWindow window;
            window.PlayDemo({"/nonexistent-aster3-folder/", "demo.qdb"}, false);
            exit(5);
        },
        testing::ExitedWithCode(2),
        "cannot read the demo archive /nonexistent-aster3-folder/demo.qdb: nothing to play");
}

// Escape or the window's close, waiting when the load begins, are seen at
// its first report: the player ends there as it would in play (a load that
// came back would end in code 5).
TEST(AsterWindow, EscapeOrCloseDuringTheLoadEndsThePlayerWithCodeZero)
{
    REQUIRE_DISPLAY();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    ArchiveEntries entries = DemoScenes::Files();
    // A scene and a render over nine seconds, so the load has real work to report on before any
    // frame plays.
    entries.push_back({"demo.lua", "Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}}\n"
                                   "Render = {{src='quad', target={'screen'}, demotime={0, 9}}}"});
    ASSERT_TRUE(WriteDemoArchive(folder / "demo.qdb", entries));
    // Each event gets its own child process; it is queued before PlayDemo starts, so it is already
    // waiting when the load makes its first report.
    for (uint32_t event : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_QUIT)}) {
        SCOPED_TRACE(event);
        EXPECT_EXIT(
            {
                AsterWindow window;
                if (event == SDL_QUIT) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                } else {
                    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
                }
                window.PlayDemo(DemoLocationOf(folder / "demo.qdb"), false);
                exit(5);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(CoreWindow, PumpEventsHandsOverWhatWaitsAndReportsAClose)
{
    REQUIRE_DISPLAY();
    RecordingWindow window;
    // Pumping and then flushing drops the events that creating the window queued, so only the
    // pushed key can reach a hook.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKey(SDL_KEYDOWN, SDLK_f);
    EXPECT_TRUE(PumpEvents());
    EXPECT_EQ(window.hooks, 1);
    // PumpEvents hands over queued events but never calls OnIdle itself.
    EXPECT_EQ(window.idles, 0) << "no idle calls";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Once a quit is waiting, PumpEvents returns false to report the close.
    EXPECT_FALSE(PumpEvents());
}

TEST(CoreWindow, ClosingEndsTheLoopWithoutCallingAHook)
{
    REQUIRE_DISPLAY();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingWindow window;  // the first window: it gets the idle calls
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            RunMessageLoop();
            exit(window.idles == 3 && window.hooks == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CoreWindow, KeysReachTheHooksAsVirtualKeyCodes)
{
    REQUIRE_DISPLAY();
    // Key downs are stored as the code and key ups as its negation, so the order and kind of each
    // key event can be compared in one vector.
    struct KeyWindow : RecordingWindow {
        std::vector<int> keys;
        void OnKeyDown(int key) override { keys.push_back(key); }
        void OnKeyUp(int key) override { keys.push_back(-key); }
    } window;
    PushKey(SDL_KEYDOWN, SDLK_f);
    PushKey(SDL_KEYUP, SDLK_f);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    window.idles = 0;
    RunMessageLoop();
    // F down, F up, then Escape as 27, in the order they were queued.
    std::vector<int> expected = {70, -70, 27};
    EXPECT_EQ(window.keys, expected);
}
