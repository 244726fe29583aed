// A push button, 90 x 16 at y 170, drawn as a nine-slice of the skin's
// button frame with its caption centred. The release decides: a click is a
// press inside followed by a release inside.
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"
#include "GUI/SimpleGUI/Pressable.h"

namespace SimpleGUI {

class Button : public Pressable {
public:
    using ClickFunction = void (*)(void* context);

    Button(GUIManager& manager, const char* text, int x);

    void SetOnClick(ClickFunction function, void* context)
    {
        onClick = function;
        clickContext = context;
    }

    void Draw(int originX, int originY) override;

private:
    bool OnClick() override;

    SpriteBatch& batch;
    int depth = 0;
    ClickFunction onClick = nullptr;
    void* clickContext = nullptr;
};

}  // namespace SimpleGUI
