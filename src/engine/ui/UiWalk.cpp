/*
 * Carries placement, alpha, pointer reach and clip box down a canvas tree by recursion. Walk
 * builds the root's node from the canvas, and Visit derives a child's node from its parent's,
 * hands it to Enter, then descends with a second copy that may hold a tighter clip. PushClip and
 * PopClip bracket the children of a clipping object, and Leave follows them. The per-depth child
 * lists are static and shared by all walks, so walks must stay on one thread.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Spans 0..10 and 6..16 give x0 = 6, x1 = 10, width 4. With the second at 15..25, x1 - x0 is -5
// and the clamp makes it 0.
Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void UiWalk::Walk(Canvas& canvas) {
    if (!canvas.IsActiveAndEnabled()) return;
    Node start;
    start.placement = {canvas.RootRect(), canvas.RootMatrix(), true};
    Visit(canvas.Owner(), start, true);
}

void UiWalk::Visit(GameObject& object, const Node& parent, bool root) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    Node node = parent;
    node.object = &object;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!root) {
        if (!rect) return; // not an interface element: nothing below it is placed
        node.placement = rect->PlaceIn(parent.placement);
    }
    // Factors multiply down the tree: a group at 0.5 inside another at 0.5 gives 0.25. Pointers
    // can be switched off here but not on again by a nested group.
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (g->Enabled()) {
            node.alpha *= math::Clamp01(g->alpha);
            if (!g->blocksRaycasts) node.takesPointers = false;
        }
    });
    if (const Selectable* s = object.GetComponent<Selectable>(); s && s->Enabled() && !s->IsInteractable())
        node.alpha *= math::Clamp01(s->disabledColor.a);
    // A refused node returns before PushClip, so it gets neither PopClip nor Leave.
    if (!Enter(node)) return;
    Node below = node;
    const ScrollRect* scroll = object.GetComponent<ScrollRect>();
    const Mask* mask = object.GetComponent<Mask>();
    const bool clips = ((scroll && scroll->Enabled()) || (mask && mask->Enabled())) && rect;
    if (clips) {
        const Rect& r = node.placement.rect;
        const Affine2& m = node.placement.toScreen;
        const Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                           m.Apply({r.x, r.y + r.height})};
        // The clip is the axis-aligned box around the four transformed corners, so a rotated
        // viewport clips to its bounds.
        Rect box{c[0].x, c[0].y, 0, 0};
        float x1 = c[0].x, y1 = c[0].y;
        for (const Vec2& v : c) {
            box.x = std::min(box.x, v.x);
            box.y = std::min(box.y, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        // Inside the viewport's own frame, so scrolled content never covers it.
        float inset = 0;
        if (const Image* frame = object.GetComponent<Image>(); frame && frame->Enabled())
            inset = std::max(0.0f, frame->outlineWidth) * m.Scale();
        box.x += inset;
        box.y += inset;
        // box.x has already moved, so one more inset trims the far side: 10..110 with inset 2
        // starts at 12 and is 96 wide.
        box.width = std::max(0.0f, x1 - box.x - inset);
        box.height = std::max(0.0f, y1 - box.y - inset);
        // An unclipped node's clip is an empty rectangle; intersecting with it would hide
        // everything below.
        below.clip = node.clipped ? IntersectRects(node.clip, box) : box;
        below.clipped = true;
        PushClip(below.clip);
    }
    // Copy: a listener run from a hook below must not invalidate the iteration. One
    // list per depth, kept from walk to walk, so a frame's walk builds none.
    static std::vector<std::vector<GameObject*>> levels;
    static size_t depth = 0;
    if (levels.size() <= depth) levels.resize(depth + 1);
    levels[depth].assign(object.GetTransform().Children().begin(), object.GetTransform().Children().end());
    ++depth;
    // Indexed afresh on each pass because a deeper Visit may grow `levels` and move its lists,
    // which would leave a reference dangling.
    for (size_t i = 0; i < levels[depth - 1].size(); ++i) Visit(*levels[depth - 1][i], below, false);
    --depth;
    if (clips) PopClip();
    Leave(node);
}

} // namespace engine
