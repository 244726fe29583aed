// A push button, 90 x 16 at y 170, drawn as a nine-slice of the skin's
// button frame with its caption centred. The release decides: a click is a
// press inside followed by a release inside.
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"

namespace SimpleGUI {

class Button : public quGUI::BaseWindow {
public:
    using ClickFunction = void (*)(void* context);

    Button(GUIManager& manager, const char* text, int x);

    void SetOnClick(ClickFunction function, void* context)
    {
        onClick = function;
        clickContext = context;
    }

    BaseWindow* HitTest(int x, int y) override { return Contains(x, y) ? this : nullptr; }
    void Draw(int originX, int originY) override;
    bool OnMouseDown(int button, int x, int y) override;
    bool OnMouseUp(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override { hover = HitTest(x, y) != nullptr; }

    bool IsHover() const { return hover; }
    bool IsPressed() const { return pressed; }

private:
    SpriteBatch& batch;
    int depth = 0;
    bool hover = false;
    bool pressed = false;
    ClickFunction onClick = nullptr;
    void* clickContext = nullptr;
};

}  // namespace SimpleGUI
