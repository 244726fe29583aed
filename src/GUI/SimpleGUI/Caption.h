// One line of text, rasterised once into its own luminance texture and drawn
// as one quad of exactly the bitmap's size. The quad is rebuilt only when
// the caption's absolute position or size changes; the manager draws it, with
// the other captions, at the end of the GUI frame.
#pragma once

#include "GUI/SimpleGUI/Colour.h"
#include "GUI/SimpleGUI/GUIManager.h"

#include <memory>

namespace SimpleGUI {

class Caption : public quGUI::BaseWindow {
public:
    Caption(GUIManager& manager, int x, int y, const char* text, float pixelHeight, int depth);
    ~Caption() override;

    BaseWindow* HitTest(int x, int y) override { return Contains(x, y) ? this : nullptr; }
    void Draw(int originX, int originY) override;
    bool OnMouseDown(int, int, int) override { return false; }
    bool OnMouseUp(int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}

    int TextWidth() const { return textWidth; }
    const SpriteBatch& Batch() const { return *batch; }
    const GuiTexture& Texture() const { return *texture; }

private:
    GUIManager& manager;
    std::unique_ptr<SpriteBatch> batch;
    std::unique_ptr<GuiTexture> texture;
    Colour4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    int lastX0 = 0;  // where the quad was last built
    int lastY0 = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    float pixelHeight;
    int depth;
    int textWidth = 0;
};

}  // namespace SimpleGUI
