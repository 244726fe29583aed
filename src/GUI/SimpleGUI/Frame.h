// A translucent panel of one colour, fixed at (512, 260), 256 x 200: the
// launcher's dialog background. Presses and releases inside it count as
// handled, so clicks on the panel's empty parts go nowhere else.
#pragma once

#include "GUI/SimpleGUI/Colour.h"
#include "GUI/SimpleGUI/GUIManager.h"

namespace SimpleGUI {

class Frame : public quGUI::BaseWindow {
public:
    Frame(GUIManager& manager, const Colour4& colour);

    BaseWindow* HitTest(int x, int y) override { return Contains(x, y) ? this : nullptr; }
    void Draw(int originX, int originY) override;
    bool OnMouseDown(int, int x, int y) override { return Contains(x, y); }
    bool OnMouseUp(int, int x, int y) override { return Contains(x, y); }
    void OnMouseMove(int, int) override {}

private:
    SpriteBatch& batch;
    Colour4 colour;
    int depth = 0;
};

}  // namespace SimpleGUI
