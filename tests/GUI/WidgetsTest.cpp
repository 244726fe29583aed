/*
 * Tests the SimpleGUI widgets on a GUI GL context. It covers colour packing, the fixed geometry of
 * frames, buttons, checks and captions, the press-and-release click rules, hover, toggle
 * callbacks, rebuilding caption vertices, and the pixels of a drawn frame. A click is always
 * gui->PressAt followed by Release, which sends the mouse-up through the root.
 */
#include "GUI/SimpleGUI/Button.h"
#include "GUI/SimpleGUI/Caption.h"
#include "GUI/SimpleGUI/Check.h"
#include "GUI/SimpleGUI/Colour.h"
#include "GUI/SimpleGUI/Frame.h"

#include "GuiTestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace SimpleGUI;

TEST(PackColour, TruncatesAndClampsEachComponent)
{
    struct {
        Colour4 colour;
        uint32_t packed;
    } cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFF},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0x7F7F7F7F},
        {{1, 0.8f, 0.7f, 1}, 0xFFB2CCFF},  // the hover colour, R lowest
        {{2.0f, 0, 0, 1.5f}, 0xFF0000FF},  // above 1 gives 255
        {{0, 0, 0, 0}, 0},
    };
    // 0.5 * 255 = 127.5 truncates to 0x7F. 0.8 gives 204 (0xCC) and 0.7 gives 178.5, so 178
    // (0xB2). The packed value reads A, B, G, R from the high byte down.
    for (const auto& c : cases)
        EXPECT_EQ(PackColour(c.colour), c.packed) << std::hex << c.packed;
}

namespace {

struct WidgetFixture : ::testing::Test {
    void SetUp() override
    {
        RequireGuiGL();
        gui = std::make_unique<GUIManager>();
    }
    // The result records whether any widget handled the release; the click tests assert on it.
    void Release(int x, int y) { releaseResult = gui->Root()->DispatchMouseUp(0, x, y); }

    std::unique_ptr<GUIManager> gui;
    bool releaseResult = false;
};

struct Calls {
    int clicks = 0;
    std::vector<bool> toggles;
};

// C-style callbacks get an untyped context pointer, cast back to the test's Calls.
void CountClick(void* context)
{
    ++static_cast<Calls*>(context)->clicks;
}

void RecordToggle(bool checked, void* context)
{
    static_cast<Calls*>(context)->toggles.push_back(checked);
}

}  // namespace

TEST_F(WidgetFixture, FixedPlacesAndSizes)
{
    Frame frame(*gui, {0.5f, 0.5f, 0.5f, 0.5f});
    // The colour plays no part in the geometry: a frame sits at (512, 260), 256 by 200.
    EXPECT_EQ((std::vector<int>{frame.x, frame.y, frame.width, frame.height}), (std::vector<int>{512, 260, 256, 200}));

    auto* exit = new Button(*gui, "Exit", 140);
    auto* demo = new Button(*gui, "Demo!!", 25);
    auto* check = new Check(*gui, "Fullscreen mode", 50);
    frame.AddChild(exit);
    frame.AddChild(demo);
    frame.AddChild(check);
    // A button's number is its x, with y fixed at 170 and size 90x16. A check's number is its y,
    // with x fixed at 5.
    EXPECT_EQ((std::vector<int>{exit->x, exit->y, exit->width, exit->height}), (std::vector<int>{140, 170, 90, 16}));
    const quGUI::BaseWindow* exitCaption = exit->Children()[0].get();
    const quGUI::BaseWindow* demoCaption = demo->Children()[0].get();
    EXPECT_EQ(exitCaption->x, 34);  // (90 - 21) / 2
    EXPECT_EQ(exitCaption->y, 0);
    EXPECT_EQ(demoCaption->x, 26);  // (90 - 37) / 2
    // Check width 103 is the 16-pixel box plus the caption's 87-pixel text width; the caption
    // starts at 16.
    EXPECT_EQ((std::vector<int>{check->x, check->y, check->width, check->height}), (std::vector<int>{5, 50, 103, 16}));
    EXPECT_EQ(check->Children()[0]->x, 16);
}

TEST_F(WidgetFixture, ButtonFiresOnlyWhenPressAndReleaseAreInside)
{
    Calls calls;
    auto* button = new Button(*gui, "Exit", 100);
    gui->Root()->AddChild(button);
    button->SetOnClick(CountClick, &calls);

    gui->PressAt(110, 175);  // inside (100..190, 170..186)
    EXPECT_TRUE(button->IsPressed());
    Release(300, 300);  // outside: no click, pressed cleared
    EXPECT_FALSE(releaseResult);
    EXPECT_FALSE(button->IsPressed());

    gui->PressAt(10, 10);  // outside, then released inside
    Release(110, 175);
    EXPECT_FALSE(releaseResult);

    gui->PressAt(110, 175);
    // (189,185) is the last pixel inside: x 190 and y 186 are the exclusive edges.
    Release(189, 185);
    EXPECT_TRUE(releaseResult);
    EXPECT_EQ(calls.clicks, 1);

    button->SetOnClick(nullptr, nullptr);  // a click without a callback reports nothing
    gui->PressAt(110, 175);
    Release(110, 175);
    EXPECT_FALSE(releaseResult);
    EXPECT_EQ(calls.clicks, 1);
}

TEST_F(WidgetFixture, HoverFollowsThePointer)
{
    auto* button = new Button(*gui, "Exit", 100);
    gui->Root()->AddChild(button);
    gui->Root()->DispatchMouseMove(150, 180);
    EXPECT_TRUE(button->IsHover());
    // y 186 = 170 + 16 lies just outside the button.
    gui->Root()->DispatchMouseMove(150, 186);
    EXPECT_FALSE(button->IsHover());
}

TEST_F(WidgetFixture, ClickTogglesTheCheckBoxAndReportsTheNewState)
{
    Calls calls;
    auto* check = new Check(*gui, "Window mode", 70);
    gui->Root()->AddChild(check);
    check->SetOnToggle(RecordToggle, &calls);
    for (int i = 0; i < 2; ++i) {
        // (8,75) lies inside the check at (5,70). Each press and release flips the state, so the
        // reports are true and then false.
        gui->PressAt(8, 75);
        Release(8, 75);
        EXPECT_TRUE(releaseResult);
    }
    EXPECT_EQ(calls.toggles, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->IsChecked());

    // SetChecked reports through the callback too. After the callback is cleared, nothing is
    // recorded and the count stays at 3.
    check->SetChecked(true);
    EXPECT_EQ(calls.toggles.back(), true);
    check->SetOnToggle(nullptr, nullptr);
    check->SetChecked(false);
    EXPECT_EQ(calls.toggles.size(), 3u);
}

TEST_F(WidgetFixture, CaptionsRebuildTheirQuadOnlyWhenTheyMove)
{
    auto* button = new Button(*gui, "Exit", 100);
    gui->Root()->AddChild(button);
    const auto& caption = static_cast<const Caption&>(*button->Children()[0]);
    // The caption texture width is a multiple of 4, like the bitmapWidth values MeasureText
    // reports (28, 44, 92).
    EXPECT_EQ(caption.Texture().Width() % 4, 0);

    gui->Root()->DrawTree(0, 0);
    ASSERT_EQ(caption.Batch().Vertices().size(), 4u);
    // The caption quad is in absolute pixels: button x 100 plus caption x 34 gives 134, at the
    // button's y of 170.
    EXPECT_FLOAT_EQ(caption.Batch().Vertices()[0].x, 134.0f);
    EXPECT_FLOAT_EQ(caption.Batch().Vertices()[0].y, 170.0f);

    button->x = 200;  // moving the parent moves the caption
    gui->Root()->DrawTree(0, 0);
    ASSERT_EQ(caption.Batch().Vertices().size(), 4u);
    // Rebuilt after the move: 200 + 34.
    EXPECT_FLOAT_EQ(caption.Batch().Vertices()[0].x, 234.0f);
}

// Over black, a frame is its colour at half alpha; captions add white.
TEST_F(WidgetFixture, FrameAndCaptionPixels)
{
    auto* frame = new Frame(*gui, {1.0f, 0.0f, 0.0f, 0.5f});
    gui->Root()->AddChild(frame);
    frame->AddChild(new Caption(*gui, 10, 5, "Tessaline", 16.0f, 0));
    ClearToBlack();
    gui->Begin();
    gui->Root()->DrawTree(0, 0);
    gui->End();

    Rgb panel = PixelAt(700, 400);
    // Red 1.0 at alpha 0.5 over black blends to about 127; 511 and 768 lie just outside the
    // frame's 512–767 span.
    EXPECT_NEAR(panel[0], 127, 2);
    EXPECT_EQ(panel[1], 0);
    EXPECT_EQ(PixelAt(511, 400), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(768, 400), (Rgb{0, 0, 0}));
    int white = 0;
    // The caption sits at the frame origin plus (10,5), that is (522,265). The scan covers its
    // 56-pixel bitmap width and 16 rows.
    for (int y = 265; y < 281; ++y)
        for (int x = 522; x < 578; ++x)
            white += PixelAt(x, y) == Rgb{255, 255, 255};
    EXPECT_GT(white, 20);

    // Starts at GL_TRUE, so a query that writes nothing cannot pass the check.
    GLboolean blend = GL_TRUE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_FALSE(blend) << "End leaves blending off";
}
