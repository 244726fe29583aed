// The bar the window shows while a demo loads: a translucent grey track,
// 320 x 12 pixels, centred on the GUI's screen, and inside it, behind a
// 2-pixel margin, a white fill whose width is the part done. Drawn with the
// launcher's sprite batch and skin; it is no widget (it takes no input).
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"

namespace SimpleGUI {

class ProgressBar {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 12;
    static constexpr int kMargin = 2;

    explicit ProgressBar(GUIManager& manager) : gui(manager) {}

    // One GUI frame holding only the bar (no widget, no caption), filled to
    // fraction (0 to 1; anything outside is clamped). Leaves blending off,
    // as the GUI does.
    void Draw(float fraction);

private:
    GUIManager& gui;
};

}  // namespace SimpleGUI
