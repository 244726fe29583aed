/*
 * Walks the widget tree recursively. Each point is shifted by the child's offset so every widget
 * sees its local frame, and drawing origins add up to absolute positions.
 */
#include "GUI/quGUI/BaseWindow.h"

namespace quGUI {

void BaseWindow::AddChild(BaseWindow* child)
{
    child->parent = this;
    children.emplace_back(child);
}

void BaseWindow::DrawTree(int originX, int originY)
{
    Draw(originX, originY);
    for (const Ref<BaseWindow>& child : children)
        child->DrawTree(originX + x, originY + y);
    DrawAfterChildren(originX, originY);
}

bool BaseWindow::DispatchMouseDown(int button, int px, int py)
{
    bool handled = false;
    if (RoutesToChildren(px, py))
        for (const Ref<BaseWindow>& child : children)
            handled |= child->DispatchMouseDown(button, px - child->x, py - child->y);
    return OnMouseDown(button, px, py) || handled;
}

bool BaseWindow::DispatchMouseUp(int button, int px, int py)
{
    bool handled = false;
    if (RoutesToChildren(px, py))
        for (const Ref<BaseWindow>& child : children)
            handled |= child->DispatchMouseUp(button, px - child->x, py - child->y);
    return OnMouseUp(button, px, py) || handled;
}

void BaseWindow::DispatchMouseMove(int px, int py)
{
    // Unlike the button events, a move reaches this widget before its children.
    OnMouseMove(px, py);
    if (RoutesToChildren(px, py))
        for (const Ref<BaseWindow>& child : children)
            child->DispatchMouseMove(px - child->x, py - child->y);
}

void BaseWindow::DispatchKeyDown(int key)
{
    OnKeyDown(key);
    // Key events carry no point, so routing is asked with (0, 0).
    if (RoutesToChildren(0, 0))
        for (const Ref<BaseWindow>& child : children)
            child->DispatchKeyDown(key);
}

void BaseWindow::DispatchKeyUp(int key)
{
    OnKeyUp(key);
    if (RoutesToChildren(0, 0))
        for (const Ref<BaseWindow>& child : children)
            child->DispatchKeyUp(key);
}

BaseWindow* BaseWindow::FindAt(int px, int py)
{
    BaseWindow* found = nullptr;
    if (RoutesToChildren(px, py))
        for (const Ref<BaseWindow>& child : children)
            if (BaseWindow* hit = child->FindAt(px - child->x, py - child->y))
                found = hit;
    // This widget's own HitTest is asked only when no child reports a hit.
    return found ? found : HitTest(px, py);
}

}  // namespace quGUI
