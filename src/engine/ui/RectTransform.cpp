/*
 * Works out where an interface element lies by climbing to the root canvas, then placing each
 * level inside the one above on the way back. Resolve yields the full placement, and the point and
 * box queries build on it. Size follows the same chain but carries only widths and heights, so a
 * change to the sizing or root rules in one must be made in the other. Nothing is stored between
 * calls, so edited fields count at the next query.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Leaves `out` untouched on failure. The threshold is on the determinant, so a uniform scale below
// about 1e-6 counts as collapsed. The translation is the old one sent back through the inverted
// 2x2 part: scale 2 with tx 10 gives scale 0.5 with tx -5.
bool InvertAffine(const Affine2& m, Affine2& out) {
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return false;
    const float ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    out = {ia, ib, ic, id, -(ia * m.tx + ic * m.ty), -(ib * m.tx + id * m.ty)};
    return true;
}

// Looks at the immediate parent only; an object in between without a RectTransform is not skipped.
RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = Owner().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The climb goes on after a match, so with nested canvases the topmost wins.
    for (GameObject* o = &Owner(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Rect& p = parent.rect;
    // Anchor points in the parent's units. In a parent 200 wide starting at -100, anchors 0 and 1
    // give -100 and 100, and a sizeDelta of -20 makes the element 180 wide.
    const Vec2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    const Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    const Transform& t = GetTransform();
    const Vec3 offset = t.LocalPosition();
    const Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x + offset.x,
                       aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y + offset.y};
    const Vec3 s = t.LocalScale();
    float cs = 1.0f, sn = 0.0f; // most elements never turn
    if (const float r = t.LocalRotation() * math::DEG_TO_RAD; r != 0.0f) {
        cs = std::cos(r);
        sn = std::sin(r);
    }
    // Scale is applied first, then the turn, then the move to the pivot. Both act about the pivot
    // because the rect below is laid out with the pivot at its origin; its size stays unscaled.
    const Affine2 local{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, pivotAt.x, pivotAt.y};
    Placement out;
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    out.toScreen = parent.toScreen * local;
    out.valid = parent.valid;
    return out;
}

// A root canvas supplies its own placement and its anchors are ignored; a nested canvas is placed
// like any other element. A chain that reaches no root canvas ends in an invalid placement, and
// PlaceIn hands that flag down to the descendants.
RectTransform::Placement RectTransform::Resolve() const {
    if (const Canvas* canvas = Owner().GetComponent<Canvas>(); canvas && canvas->IsRoot())
        return {canvas->RootRect(), canvas->RootMatrix(), true};
    const GameObject* parent = Owner().Parent();
    if (!parent) return {};
    const RectTransform* parentRect = parent->GetComponent<RectTransform>();
    Placement up;
    if (parentRect) {
        up = parentRect->Resolve();
    } else if (const Canvas* canvas = parent->GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        up = {canvas->RootRect(), canvas->RootMatrix(), true};
    } else {
        return {};
    }
    return PlaceIn(up);
}

Vec2 RectTransform::Size() const {
    // Only the sizes up the chain: layout asks every frame, and the whole placement
    // (a matrix and a turn at each level) is many times the work.
    auto rootSize = [](const GameObject& object, Vec2& size) {
        const Canvas* canvas = object.GetComponent<Canvas>();
        if (!canvas || !canvas->IsRoot()) return false;
        const Rect r = canvas->RootRect();
        size = {r.width, r.height};
        return true;
    };
    Vec2 up;
    if (rootSize(Owner(), up)) return up;
    const GameObject* parent = Owner().Parent();
    if (!parent) return {};
    if (const RectTransform* parentRect = parent->GetComponent<RectTransform>()) up = parentRect->Size();
    else if (!rootSize(*parent, up)) return {};
    // The same sum as in PlaceIn: anchors 0.25 and 0.75 in a parent of 200 with a sizeDelta of 10
    // give 110.
    return {(anchorMax.x - anchorMin.x) * up.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * up.y + sizeDelta.y};
}

Rect RectTransform::RectInParent() const {
    const RectTransform* parent = ParentRect();
    Placement up;
    if (parent) up = parent->Resolve();
    // The translation of the own map is the pivot on screen. Taking it back through the parent's
    // inverse gives the pivot in parent units; if the parent's map cannot be inverted, the screen
    // position is used unchanged.
    const Placement own = PlaceIn(up);
    // Offset of the pivot in the parent's units, without rotation or scale.
    const Vec2 pivotAt{own.toScreen.tx, own.toScreen.ty};
    Affine2 inverse;
    Vec2 at = pivotAt;
    if (InvertAffine(up.toScreen, inverse)) at = inverse.Apply(pivotAt);
    return {at.x + own.rect.x, at.y + own.rect.y, own.rect.width, own.rect.height};
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 local) const { return Resolve().toScreen.Apply(local); }

bool RectTransform::ScreenToLocalPoint(Vec2 screen, Vec2& local) const {
    const Placement p = Resolve();
    Affine2 inverse;
    if (!p.valid || !InvertAffine(p.toScreen, inverse)) return false;
    local = inverse.Apply(screen);
    return true;
}

// Tests in the element's own units, so a turned element is hit by its real shape and not by its
// screen box.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocalPoint(screen, local) && LocalRect().Contains(local);
}

Vec2 RectTransform::ScreenCenter() const {
    const Placement p = Resolve();
    return p.toScreen.Apply(p.rect.Center());
}

Rect RectTransform::ScreenRect() const {
    const Placement p = Resolve();
    const Rect& r = p.rect;
    const Vec2 c[4] = {p.toScreen.Apply({r.x, r.y}), p.toScreen.Apply({r.x + r.width, r.y}),
                       p.toScreen.Apply({r.x + r.width, r.y + r.height}), p.toScreen.Apply({r.x, r.y + r.height})};
    // Takes extremes over the four corners because a turn or a negative scale can make any of them
    // the lowest or leftmost. A 100 x 100 square turned 45 degrees at scale 1 gives a box about
    // 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Register(TypeRegistry& registry) {
    registry.Add<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin, "lower-left anchor, fraction of the parent rect")
        .Field("anchorMax", &RectTransform::anchorMax, "upper-right anchor, fraction of the parent rect")
        .Field("pivot", &RectTransform::pivot, "the point of the own rect that the position places")
        .Field("anchoredPosition", &RectTransform::anchoredPosition, "pivot offset from the anchors, canvas units")
        .Field("sizeDelta", &RectTransform::sizeDelta, "size beyond the anchors' span, canvas units");
}

} // namespace engine
