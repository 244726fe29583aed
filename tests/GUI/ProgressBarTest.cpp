#include "GUI/SimpleGUI/Caption.h"
#include "GUI/SimpleGUI/ProgressBar.h"

#include "GuiTestWindow.h"

#include <gtest/gtest.h>

using namespace SimpleGUI;

// The bar's middle row, read back: white where it is filled, the grey track
// around the fill, black outside, whatever the fraction. The launcher's
// captions, still registered with the GUI, stay hidden.
TEST(ProgressBar, FillsItsPartOfTheWidthInsideTheTrack)
{
    RequireGuiGL();
    GUIManager gui;
    gui.Root()->AddChild(new Caption(gui, 10, 5, "Tessaline", 16.0f, 0));
    gui.Begin();  // as the launcher's frames did before the load
    gui.Root()->DrawTree(0, 0);
    gui.End();
    ProgressBar bar(gui);
    const int left = (kGuiWidth - ProgressBar::kWidth) / 2;
    const int right = left + ProgressBar::kWidth;  // first pixel past the track
    const int row = kGuiHeight / 2;
    const int inner = ProgressBar::kWidth - 2 * ProgressBar::kMargin;
    struct {
        float fraction;
        int whitePixels;
    } cases[] = {{0.0f, 0}, {0.5f, inner / 2}, {0.25f, inner / 4}, {1.0f, inner}, {3.0f, inner}, {-1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        ClearToBlack();
        bar.Draw(c.fraction);
        int white = 0;
        for (int x = left; x < right; ++x)
            white += PixelAt(x, row) == Rgb{255, 255, 255};
        EXPECT_NEAR(white, c.whitePixels, 1);
        if (c.whitePixels > 0) {
            EXPECT_EQ(PixelAt(left + ProgressBar::kMargin, row), (Rgb{255, 255, 255})) << "filled from the left";
        }
        EXPECT_NEAR(PixelAt(left, row)[0], 64, 2) << "the track's margins";
        EXPECT_NEAR(PixelAt(right - 1, row)[0], 64, 2);
        EXPECT_EQ(PixelAt(left - 1, row), (Rgb{0, 0, 0}));
        EXPECT_EQ(PixelAt(right, row), (Rgb{0, 0, 0}));
        EXPECT_EQ(PixelAt(left + 10, row - ProgressBar::kHeight), (Rgb{0, 0, 0}));
        int lit = 0;
        for (int y = 5; y < 21; ++y)
            for (int x = 10; x < 70; ++x)
                lit += PixelAt(x, y) != Rgb{0, 0, 0};
        EXPECT_EQ(lit, 0) << "no caption";
    }
}
