/*
 * Lays out a check box with its caption 16 pixels to the right, draws the box from the skin into
 * the shared batch and flips the state on each click, reporting it.
 */
#include "GUI/SimpleGUI/Check.h"

#include "GUI/SimpleGUI/Caption.h"
#include "GUI/SimpleGUI/Colour.h"

namespace SimpleGUI {

namespace {
// The boxes in the 64 x 32 skin: 12 x 12 at (28, 0) unchecked, (28, 12) checked.
constexpr float kSkinWidth = 64.0f;
constexpr float kSkinHeight = 32.0f;
}  // namespace

Check::Check(GUIManager& manager, const char* text, int checkY) : batch(manager.SharedBatch())
{
    x = 5;
    y = checkY;
    height = 16;
    auto* caption = new Caption(manager, 0, 0, text, 16.0f, 1);
    caption->x = 16;
    caption->y = (height - caption->height) / 2;
    AddChild(caption);
    // The 16-pixel box column plus the text: the whole line is the widget's area.
    width = caption->TextWidth() + 16;
}

void Check::SetChecked(bool value)
{
    checked = value;
    if (onToggle)
        onToggle(value, toggleContext);
}

void Check::Draw(int originX, int originY)
{
    batch.SetColour(hover ? kHoverColour : kWhiteColour);
    // The checked box sits 12 rows below the unchecked one in the skin, so k moves V by 12 / 32.
    const int k = checked ? 12 : 0;
    const int x0 = originX + x;
    const int y0 = originY + y;
    // The 12 x 12 box is inset 3 pixels inside the 16-pixel cell.
    batch.AddTexturedRect(x0 + 3, y0 + 3, x0 + 15, y0 + 15, depth, 28 / kSkinWidth, 1.0f - k / kSkinHeight,
                          40 / kSkinWidth, 1.0f - (k + 12) / kSkinHeight);
}

bool Check::OnClick()
{
    checked = !checked;
    if (onToggle)
        onToggle(checked, toggleContext);
    // Every click is handled.
    return true;
}

}  // namespace SimpleGUI
