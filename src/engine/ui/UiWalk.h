#pragma once
// The one walk over a canvas tree that drawing and hit-testing share: active
// objects with a RectTransform in draw order (pre-order, siblings in order), each
// with its placement, the alpha of the CanvasGroups and disabled widgets above it,
// whether pointers reach it, and the clip box of the scroll views and masks above it.
#include "engine/object/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;

class UiWalk {
public:
    struct Node {
        GameObject* object = nullptr;
        RectTransform::Placement placement;
        float alpha = 1;          ///< the subtree's alpha (groups, disabled widgets)
        bool takesPointers = true; ///< no group above blocks raycasts
        bool clipped = false;
        Rect clip{};              ///< screen box the node is cut to, when `clipped`
    };

    virtual ~UiWalk() = default;
    /// Walks one root canvas.
    void Walk(Canvas& canvas);

protected:
    /// Before the children; false skips them.
    virtual bool Enter(const Node& node) = 0;
    /// After the children.
    virtual void Leave(const Node& /*node*/) {}
    /// A scroll view's children are cut to `box` from here until the matching PopClip.
    virtual void PushClip(const Rect& /*box*/) {}
    virtual void PopClip() {}

private:
    void Visit(GameObject& object, const Node& parent, bool root);
};

/// The intersection (empty width or height when they do not overlap).
Rect IntersectRects(const Rect& a, const Rect& b);

} // namespace engine
