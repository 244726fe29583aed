// A check box at x 5, 16 pixels high: a 12 x 12 box from the skin with its
// caption to the right. A click toggles it and reports the new state; two
// boxes are made to act as one choice by their callbacks, not here.
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"
#include "GUI/SimpleGUI/Pressable.h"

namespace SimpleGUI {

class Check : public Pressable {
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

    void Draw(int originX, int originY) override;

private:
    bool OnClick() override;

    SpriteBatch& batch;
    int depth = 0;
    bool checked = false;
    ToggleFunction onToggle = nullptr;
    void* toggleContext = nullptr;
};

}  // namespace SimpleGUI
