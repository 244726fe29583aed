// A check box at x 5, 16 pixels high: a 12 x 12 box from the skin with its
// caption to the right. A click toggles it and reports the new state; two
// boxes are made to act as one choice by their callbacks, not here.
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"

namespace SimpleGUI {

class Check : public quGUI::BaseWindow {
public:
    using ToggleFunction = void (*)(bool checked, void* context);

    Check(GUIManager& manager, const char* text, int y);

    void SetOnToggle(ToggleFunction function, void* context)
    {
        onToggle = function;
        toggleContext = context;
    }
    // Sets the state and, when a callback is attached, reports it.
    void SetChecked(bool value);
    bool IsChecked() const { return checked; }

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
    bool checked = false;
    ToggleFunction onToggle = nullptr;
    void* toggleContext = nullptr;
};

}  // namespace SimpleGUI
