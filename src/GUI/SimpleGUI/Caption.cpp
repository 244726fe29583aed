/*
 * Rasterises its text once into a luminance texture and registers its batch and texture with the
 * manager, which draws them after the shared batch. The destructor removes the same pair, so the
 * manager has to outlive every caption.
 */
#include "GUI/SimpleGUI/Caption.h"

#include "GUI/Text.h"

namespace SimpleGUI {

Caption::Caption(GUIManager& guiManager, int captionX, int captionY, const char* text, float textPixelHeight,
                 int captionDepth)
    : manager(guiManager), batch(std::make_unique<SpriteBatch>(guiManager.Shader())),
      pixelHeight(textPixelHeight), depth(captionDepth)
{
    x = captionX;
    y = captionY;
    const TextSize size = MeasureText(text, pixelHeight);
    width = size.bitmapWidth;
    height = size.bitmapHeight;
    textWidth = size.textWidth;
    texture = std::make_unique<GuiTexture>(manager.Context(), width, height, true);
    RenderText(text, pixelHeight, texture->Pixels(), width);
    texture->Upload();
    manager.AddText(batch.get(), texture.get());
}

Caption::~Caption()
{
    manager.RemoveText(batch.get(), texture.get());
}

void Caption::Draw(int originX, int originY)
{
    const int x0 = originX + x;
    const int y0 = originY + y;
    const bool moved = x0 != lastX0 || y0 != lastY0 || width != lastWidth || height != lastHeight;
    // An empty batch has never been built; after that the quad is rebuilt and uploaded only when
    // the placement changes, so an unmoved caption costs nothing here.
    if (batch->Vertices().empty() || moved) {
        batch->Clear();
        batch->SetColour(PackColour(colour));
        batch->AddTexturedRect(x0, y0, x0 + width, y0 + height, depth, 0.0f, 0.0f, 1.0f, 1.0f);
        batch->Upload();
    }
    // Stored every time, so the next Draw compares with this frame's placement.
    lastX0 = x0;
    lastY0 = y0;
    lastWidth = width;
    lastHeight = height;
}

}  // namespace SimpleGUI
