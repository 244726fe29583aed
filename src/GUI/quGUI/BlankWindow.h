// The invisible root of a widget tree: it draws nothing, is never hit and
// handles nothing itself; it only passes events on to its children.
#pragma once

#include "GUI/quGUI/BaseWindow.h"

namespace quGUI {

class BlankWindow : public BaseWindow {
public:
    BaseWindow* HitTest(int, int) override { return nullptr; }
    void Draw(int, int) override {}
    bool OnMouseDown(int, int, int) override { return false; }
    bool OnMouseUp(int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}
};

}  // namespace quGUI
