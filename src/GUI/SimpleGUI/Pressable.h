// What buttons and check boxes share: hovering, and a click made of a press
// inside followed by a release inside. The widget says what a click does.
#pragma once

#include "GUI/quGUI/BaseWindow.h"

namespace SimpleGUI {

class Pressable : public quGUI::BaseWindow {
public:
    BaseWindow* HitTest(int x, int y) override { return Contains(x, y) ? this : nullptr; }
    void OnMouseMove(int x, int y) override { hover = HitTest(x, y) != nullptr; }

    bool OnMouseDown(int, int x, int y) override
    {
        if (!HitTest(x, y))
            return false;
        pressed = true;
        return true;
    }

    bool OnMouseUp(int, int x, int y) override
    {
        const bool clicked = pressed && HitTest(x, y) && OnClick();
        pressed = false;
        return clicked;
    }

    bool IsHover() const { return hover; }
    bool IsPressed() const { return pressed; }

protected:
    // Runs the click; false when nothing is attached to it.
    virtual bool OnClick() = 0;

    bool hover = false;
    bool pressed = false;
};

}  // namespace SimpleGUI
