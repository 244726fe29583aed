// The widget base: a position relative to the parent, a size, and counted
// children in insertion order. Events travel down the tree in each child's
// local frame ((0, 0) at its top-left corner); children are always asked
// before their parent, and all of them are asked.
#pragma once

#include "Core/RefPtr.h"

#include <vector>

namespace quGUI {

using Aster::Ref;
using Aster::RefPtr;

class BaseWindow : public RefPtr {
public:
    // Null when the local point is outside this widget.
    virtual BaseWindow* HitTest(int x, int y) = 0;
    // origin is the parent's absolute top-left corner.
    virtual void Draw(int originX, int originY) = 0;
    virtual void DrawAfterChildren(int, int) {}
    virtual bool OnMouseDown(int button, int x, int y) = 0;  // handled?
    virtual bool OnMouseUp(int button, int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnKeyDown(int) {}
    virtual void OnKeyUp(int) {}
    // The pointer was released over this widget after a press elsewhere.
    virtual void OnDrop(BaseWindow*) {}
    virtual bool RoutesToChildren(int, int) { return true; }

    void AddChild(BaseWindow* child);
    void DrawTree(int originX, int originY);
    bool DispatchMouseDown(int button, int x, int y);
    bool DispatchMouseUp(int button, int x, int y);
    void DispatchMouseMove(int x, int y);
    void DispatchKeyDown(int key);
    void DispatchKeyUp(int key);
    // The deepest widget under the local point; later siblings win.
    BaseWindow* FindAt(int x, int y);

    int x = 0;
    int y = 0;
    int width = 100;
    int height = 100;
    BaseWindow* Parent() const { return parent; }
    const std::vector<Ref<BaseWindow>>& Children() const { return children; }

protected:
    bool Contains(int localX, int localY) const
    {
        return localX >= 0 && localX < width && localY >= 0 && localY < height;
    }

private:
    BaseWindow* parent = nullptr;  // not owning; null for the root
    std::vector<Ref<BaseWindow>> children;
};

}  // namespace quGUI
