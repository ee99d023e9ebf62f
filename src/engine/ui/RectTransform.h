#pragma once
// The place and size of an interface element, relative to its parent's rect:
// anchors (fractions of the parent rect), a pivot (a fraction of the own rect),
// an anchored position (pivot offset from the anchor point, canvas units) and a
// size delta (the size beyond the anchors' span; with collapsed anchors, the size).
// The object's Transform adds its local x, y as a further offset and its rotation and
// scale about the pivot, so animators that move, scale or turn objects work here too.
//
// Units are canvas units (reference pixels under a CanvasScaler); screen points are
// pixels with the origin at the bottom left, as touches are. Sibling order is draw
// order. The root of an interface tree is the object with the Canvas, whose rect the
// canvas gives (the screen, or its own size in the world).
//
// Limits: rects are computed on demand from the parent chain (no cache): cheap for
// menu-sized trees. An element whose parent has no RectTransform sits in a zero rect.
#include "engine/object/Component.h"
#include "engine/object/Math.h"
#include "engine/render/VectorShape.h"

namespace engine {

class Canvas;
class TypeRegistry;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    /// Where an element is: its rect in its own units (pivot at the origin) and the
    /// map from those units to screen pixels.
    struct Placement {
        Rect rect{};
        Affine2 toScreen{};
        bool valid = false; ///< false outside any canvas
    };

    /// This element placed inside a parent's placement.
    Placement PlaceIn(const Placement& parent) const;
    /// Resolved from the canvas down (walks the parent chain).
    Placement Resolve() const;

    /// The rect in own units, pivot at the origin.
    Rect LocalRect() const { return Resolve().rect; }
    Vec2 Size() const;
    /// The rect in the parent's units (ignores this object's rotation and scale).
    Rect RectInParent() const;

    Vec2 LocalToScreenPoint(Vec2 local) const;
    /// False (and `local` untouched) when the element is outside a canvas or collapsed.
    bool ScreenToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    /// The centre of the rect in screen pixels (tests click there).
    Vec2 ScreenCenter() const;
    /// The axis-aligned screen box around the rect.
    Rect ScreenRect() const;

    /// The root canvas above (or on) this object; null when none.
    Canvas* RootCanvas() const;
    RectTransform* ParentRect() const;

    static void Register(TypeRegistry& registry);
};

/// The inverse map; false when it is degenerate.
bool InvertAffine(const Affine2& m, Affine2& out);

} // namespace engine
