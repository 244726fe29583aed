#include "GUI/SimpleGUI/ProgressBar.h"

#include "GUI/SimpleGUI/Colour.h"

#include <algorithm>

namespace SimpleGUI {

namespace {
// The launcher panel's colour, so the load looks like the same program.
const Colour4 kTrackColour = {0.5f, 0.5f, 0.5f, 0.5f};
}  // namespace

void ProgressBar::Draw(float fraction)
{
    const float done = std::clamp(fraction, 0.0f, 1.0f);
    const int x0 = (gui.ScreenWidth() - kWidth) / 2;
    const int y0 = (gui.ScreenHeight() - kHeight) / 2;
    const float innerWidth = float(kWidth - 2 * kMargin);
    SpriteBatch& batch = gui.SharedBatch();
    gui.Begin();
    batch.SetTexCoord(1.0f, 1.0f);  // the skin's white corner
    batch.SetColour(PackColour(kTrackColour));
    batch.AddRect(x0, y0, x0 + kWidth, y0 + kHeight, 0);
    if (done > 0) {
        batch.SetColour(kWhiteColour);
        batch.AddRect(x0 + kMargin, y0 + kMargin, x0 + kMargin + innerWidth * done, y0 + kHeight - kMargin, 0);
    }
    gui.EndWithoutText();  // the launcher's captions stay registered, and hidden
}

}  // namespace SimpleGUI
