/*
 * Lays out a button with its caption centred as a child, draws its frame into the manager's shared
 * batch tinted by press and hover, and on a click runs the attached callback.
 */
#include "GUI/SimpleGUI/Button.h"

#include "GUI/SimpleGUI/Caption.h"
#include "GUI/SimpleGUI/Colour.h"

namespace SimpleGUI {

namespace {
// The button frame in the 64 x 32 skin: 12 x 12 at (14, 0), 4-pixel borders.
constexpr float kSkinWidth = 64.0f;
constexpr float kSkinHeight = 32.0f;
constexpr int kSkinX = 14;
constexpr int kSkinY = 0;
constexpr int kFrameSize = 12;
constexpr int kBorder = 4;
}  // namespace

Button::Button(GUIManager& manager, const char* text, int buttonX) : batch(manager.SharedBatch())
{
    x = buttonX;
    y = 170;
    width = 90;
    height = 16;
    auto* caption = new Caption(manager, 0, 0, text, 16.0f, 1);
    // Centring uses the text's width, not the caption bitmap's: for width 90 and text 40 wide, x
    // is 25.
    caption->x = (width - caption->TextWidth()) / 2;
    caption->y = (height - caption->height) / 2;
    AddChild(caption);
}

void Button::Draw(int originX, int originY)
{
    batch.SetColour(pressed ? kPressedColour : hover ? kHoverColour : kWhiteColour);
    const int x0 = originX + x;
    const int y0 = originY + y;
    // V counts from 1 at the skin's top downwards, hence 1 - y / height and the negative border
    // size in V.
    batch.AddNineSlice(x0, y0, x0 + width, y0 + height, depth, kBorder, kSkinX / kSkinWidth,
                       1.0f - kSkinY / kSkinHeight, (kSkinX + kFrameSize) / kSkinWidth,
                       1.0f - (kSkinY + kFrameSize) / kSkinHeight, kBorder / kSkinWidth, -kBorder / kSkinHeight);
}

bool Button::OnClick()
{
    // Without a callback the click counts as not handled.
    if (!onClick)
        return false;
    onClick(clickContext);
    return true;
}

}  // namespace SimpleGUI
