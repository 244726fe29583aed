/*
 * Draws the dialog panel as one flat quad in the shared batch.
 */
#include "GUI/SimpleGUI/Frame.h"

namespace SimpleGUI {

Frame::Frame(GUIManager& manager, const Colour4& frameColour) : batch(manager.SharedBatch()), colour(frameColour)
{
    x = 512;
    y = 260;
    width = 256;
    height = 200;
}

void Frame::Draw(int originX, int originY)
{
    batch.SetColour(PackColour(colour));
    batch.SetTexCoord(1.0f, 1.0f);  // the skin's white corner
    const int x0 = originX + x;
    const int y0 = originY + y;
    // The colour's alpha gives the translucency under the manager's alpha blending.
    batch.AddRect(x0, y0, x0 + width, y0 + height, depth);
}

}  // namespace SimpleGUI
