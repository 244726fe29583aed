/*
 * Holds a blank root, finds the pressed widget before dispatching a press, and releases pressed
 * before root.
 */
#include "GUI/quGUI/GUIManager.h"

namespace quGUI {

GUIManager::GUIManager() : root(new BlankWindow)
{
}

GUIManager::~GUIManager()
{
    ReleaseTree();
}

void GUIManager::ReleaseTree()
{
    pressed.Reset();
    root.Reset();
}

bool GUIManager::PressAt(int x, int y)
{
    pressed.Reset(root->FindAt(x, y));
    return root->DispatchMouseDown(0, x, y);
}

}  // namespace quGUI

