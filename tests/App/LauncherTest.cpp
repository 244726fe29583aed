// The launcher on a 1280x720 headless context: widget wiring, the exclusive
// check boxes, the buttons' actions and the pixels of a drawn frame. The
// frame is also written to launcher.png in the build folder for a look.
#include "App/Launcher.h"

#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Stands in for the application window: remembers what the launcher asked.
struct RecordingWindow : HeadlessWindow {
    RecordingWindow() : HeadlessWindow(kWidth, kHeight) {}
    void SetFullscreen(bool fullscreen, bool showCursor) override { modes.push_back({fullscreen, showCursor}); }
    void OnDraw() override { ++draws; }
    std::vector<std::pair<bool, bool>> modes;
    int draws = 0;
};

RecordingWindow* TestWindow()
{
    static RecordingWindow* window = new RecordingWindow;
    return window->IsValid() ? window : nullptr;
}

using Rgb = std::array<int, 3>;

Rgb PixelAt(int x, int y, int surfaceHeight = kHeight)
{
    uint8_t p[4] = {};
    glReadPixels(x, surfaceHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool IsOrange(const Rgb& p)
{
    return p[0] > 180 && p[1] < 120 && p[2] < 80;
}

int CountInBox(int x0, int y0, int x1, int y1, bool (*test)(const Rgb&), int surfaceHeight = kHeight)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += test(PixelAt(x, y, surfaceHeight));
    return count;
}

void SavePng(const char* path, int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    FILE* file = fopen(path, "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_STRIP_ALPHA, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

struct LauncherFixture : ::testing::Test {
    void SetUp() override
    {
        window = TestWindow();
        ASSERT_NE(window, nullptr) << "no headless GL context (EGL surfaceless)";
        window->MakeCurrent();
        window->modes.clear();
        window->draws = 0;
        gui = std::make_unique<SimpleGUI::GUIManager>();
        gui->SetScreenSize(kWidth, kHeight);
        launcher = std::make_unique<Launcher>(*gui, *window, [this] { ++demoStarts; });
    }
    void TearDown() override { glViewport(0, 0, kWidth, kHeight); }

    void Click(int x, int y)
    {
        launcher->OnMouseLeftDown(x, y);
        launcher->OnMouseLeftUp(x, y);
    }
    // One frame as the application window draws it.
    void DrawFrame()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        launcher->Draw();
        glFinish();
    }

    RecordingWindow* window = nullptr;
    std::unique_ptr<SimpleGUI::GUIManager> gui;
    std::unique_ptr<Launcher> launcher;  // released first, like in the window
    int demoStarts = 0;
};

// Absolute places of the layout: frame (512, 260), boxes at (517, 310) and
// (517, 330), "Demo!!" at (537, 430), "Exit" at (652, 430).
constexpr int kFullscreenBox[2] = {522, 315};
constexpr int kWindowBox[2] = {522, 335};
constexpr int kDemoButton[2] = {580, 437};
constexpr int kExitButton[2] = {700, 437};

}  // namespace

TEST_F(LauncherFixture, StartsWithFullscreenChosen)
{
    EXPECT_TRUE(launcher->IsVisible());
    EXPECT_TRUE(launcher->FullscreenCheck().IsChecked());
    EXPECT_FALSE(launcher->WindowCheck().IsChecked());
    EXPECT_EQ(gui->Root()->FindAt(kFullscreenBox[0], kFullscreenBox[1]), &launcher->FullscreenCheck());
    EXPECT_EQ(gui->Root()->FindAt(kWindowBox[0], kWindowBox[1]), &launcher->WindowCheck());
}

TEST_F(LauncherFixture, CheckBoxesStayExclusiveThroughClicks)
{
    struct {
        const int* box;
        bool fullscreenAfter;
    } clicks[] = {
        {kWindowBox, false}, {kWindowBox, true}, {kFullscreenBox, false},
        {kFullscreenBox, true}, {kWindowBox, false}, {kFullscreenBox, true},
    };
    for (const auto& c : clicks) {
        Click(c.box[0], c.box[1]);
        EXPECT_EQ(launcher->FullscreenCheck().IsChecked(), c.fullscreenAfter);
        EXPECT_NE(launcher->WindowCheck().IsChecked(), launcher->FullscreenCheck().IsChecked());
    }
}

TEST_F(LauncherFixture, DemoInWindowModeHidesTheLauncherAndStartsTheDemo)
{
    Click(kWindowBox[0], kWindowBox[1]);
    Click(kDemoButton[0], kDemoButton[1]);
    EXPECT_TRUE(window->modes.empty()) << "window mode keeps the window as it is";
    EXPECT_FALSE(launcher->IsVisible());
    EXPECT_EQ(window->draws, 1);
    EXPECT_EQ(demoStarts, 1);

    // The launcher is gone for good: presses there do nothing any more.
    Click(kDemoButton[0], kDemoButton[1]);
    Click(kFullscreenBox[0], kFullscreenBox[1]);
    EXPECT_EQ(demoStarts, 1);
    EXPECT_FALSE(launcher->FullscreenCheck().IsChecked());
}

TEST_F(LauncherFixture, DemoInFullscreenModeSwitchesFirstAndHidesTheCursor)
{
    Click(kDemoButton[0], kDemoButton[1]);
    ASSERT_EQ(window->modes.size(), 1u);
    EXPECT_EQ(window->modes[0], std::make_pair(true, false));
    EXPECT_EQ(demoStarts, 1);
}

TEST_F(LauncherFixture, ReleasingOutsideAButtonFiresNothing)
{
    launcher->OnMouseLeftDown(kDemoButton[0], kDemoButton[1]);
    launcher->OnMouseLeftUp(kDemoButton[0], kDemoButton[1] + 40);
    EXPECT_EQ(demoStarts, 0);
    EXPECT_TRUE(launcher->IsVisible());
}

TEST_F(LauncherFixture, ExitEndsTheProcessWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Click(kExitButton[0], kExitButton[1]);
            exit(5);  // the click must not come back
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(LauncherFixture, DrawsTheDialogOverBlack)
{
    DrawFrame();
    SavePng(ASTER_BINARY_DIR "/launcher.png", kWidth, kHeight);

    // The panel: 50 % grey at half alpha over black, nothing outside it.
    for (auto [x, y] : {std::pair{700, 300}, std::pair{515, 263}, std::pair{767, 459}}) {
        Rgb p = PixelAt(x, y);
        EXPECT_NEAR(p[0], 63, 2) << x << "," << y;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
    for (auto [x, y] : {std::pair{511, 300}, std::pair{768, 300}, std::pair{600, 259}, std::pair{600, 460}})
        EXPECT_EQ(PixelAt(x, y), (Rgb{0, 0, 0})) << x << "," << y;

    // White text in each caption's place, none between the captions' rows and the boxes.
    auto white = [](const Rgb& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    const int captions[][4] = {
        {522, 265, 578, 281},  // "Tessaline"
        {522, 281, 680, 297},  // "  - Velmora 2014 Invitation -"
        {533, 310, 625, 326},  // "Fullscreen mode"
        {533, 330, 613, 346},  // "Window mode"
        {563, 430, 607, 446},  // "Demo!!"
        {686, 430, 714, 446},  // "Exit"
    };
    for (const auto& c : captions)
        EXPECT_GT(CountInBox(c[0], c[1], c[2], c[3], white), 10) << c[0] << "," << c[1];
    EXPECT_EQ(CountInBox(512, 298, 768, 308, white), 0);

    // The chosen box shows the orange tick; the other box none.
    EXPECT_GT(CountInBox(520, 313, 532, 325, IsOrange), 6);
    EXPECT_EQ(CountInBox(520, 333, 532, 345, IsOrange), 0);

    // Button faces are dark grey, darker than nothing around them is bright.
    Rgb face = PixelAt(540, 440);
    EXPECT_NEAR(face[0], 80, 16);
}

TEST_F(LauncherFixture, ResizeKeepsWidgetsAtTheirPixelPositions)
{
    glViewport(0, 0, 640, 360);
    gui->SetScreenSize(640, 360);
    DrawFrame();
    EXPECT_GT(CountInBox(520, 313, 532, 325, IsOrange, 360), 6);
    EXPECT_NEAR(PixelAt(600, 300, 360)[0], 63, 2);
    EXPECT_EQ(PixelAt(511, 300, 360), (Rgb{0, 0, 0}));
}
