// The abstract GUI manager: owns the root of the widget tree, remembers the
// widget under the last left-button press, and knows the drawing area's
// size in pixels. Concrete managers bracket each GUI frame with Begin and End.
#pragma once

#include "GUI/quGUI/BlankWindow.h"

namespace quGUI {

class GUIManager {
public:
    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    virtual void Begin() = 0;
    virtual void End() = 0;

    // Left button pressed at (x, y): remembers the widget there and passes
    // the press down the tree. Returns whether any widget handled it.
    bool PressAt(int x, int y);

    BaseWindow* Root() const { return root.get(); }
    BaseWindow* PressedWidget() const { return pressed.get(); }
    void SetScreenSize(int width, int height)
    {
        screenWidth = width;
        screenHeight = height;
    }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

protected:
    // Releases the pressed widget, then the root and with it the whole tree.
    // Derived managers call it while the resources widgets unregister from
    // still exist.
    void ReleaseTree();

private:
    Ref<BaseWindow> root;
    Ref<BaseWindow> pressed;
    int screenWidth = 1280;
    int screenHeight = 720;
};

}  // namespace quGUI
