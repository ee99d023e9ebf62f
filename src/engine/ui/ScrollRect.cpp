#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

constexpr float STOP_SPEED = 1.0f; // canvas units per second

} // namespace

void ScrollRect::Range(Vec2& hidden, Vec2& offset) const {
    hidden = {};
    offset = {};
    const RectTransform* c = content.Get();
    const RectTransform* view = Owner().GetComponent<RectTransform>();
    if (!c || !view) return;
    const Rect v = view->LocalRect();
    const Rect r = c->RectInParent();
    hidden = {std::max(0.0f, r.width - v.width), std::max(0.0f, r.height - v.height)};
    // x: how far the content's left edge sits left of the view's; y: how far its top
    // sits above the view's top.
    offset = {v.x - r.x, (r.y + r.height) - (v.y + v.height)};
}

Vec2 ScrollRect::NormalizedPosition() const {
    Vec2 hidden, offset;
    Range(hidden, offset);
    return {hidden.x > 0 ? math::Clamp01(offset.x / hidden.x) : 0.0f,
            hidden.y > 0 ? 1.0f - math::Clamp01(offset.y / hidden.y) : 1.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 hidden, offset;
    Range(hidden, offset);
    const float wantX = hidden.x * math::Clamp01(position.x);
    const float wantY = hidden.y * (1.0f - math::Clamp01(position.y));
    // The content moves right to show less of its left; up to show more of its bottom.
    c->anchoredPosition.x -= wantX - offset.x;
    c->anchoredPosition.y += wantY - offset.y;
    velocity = {};
}

void ScrollRect::SetContentSize(Vec2 size) {
    RectTransform* c = content.Get();
    if (!c) return;
    c->sizeDelta = size;
    MoveContent({});
}

bool ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    if (!c) return false;
    const Vec2 before = c->anchoredPosition;
    if (horizontal) c->anchoredPosition.x += delta.x;
    if (vertical) c->anchoredPosition.y += delta.y;
    Vec2 hidden, offset;
    Range(hidden, offset);
    // Keep the offsets within 0..hidden.
    if (offset.x < 0) c->anchoredPosition.x += offset.x;
    else if (offset.x > hidden.x) c->anchoredPosition.x += offset.x - hidden.x;
    if (offset.y < 0) c->anchoredPosition.y -= offset.y;
    else if (offset.y > hidden.y) c->anchoredPosition.y -= offset.y - hidden.y;
    return c->anchoredPosition != before;
}

void ScrollRect::RaiseChanged() { onValueChanged.Invoke(NormalizedPosition()); }

void ScrollRect::BeginDrag(Vec2 screen) {
    dragging = true;
    velocity = {};
    lastPointer = screen;
}

void ScrollRect::Drag(Vec2 screen, float realDelta) {
    if (!dragging) return;
    const RectTransform* view = Owner().GetComponent<RectTransform>();
    Vec2 a, b;
    if (!view || !view->ScreenToLocalPoint(lastPointer, a) || !view->ScreenToLocalPoint(screen, b)) return;
    lastPointer = screen;
    Vec2 delta = b - a;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (realDelta > 0) {
        // Smoothed, so one uneven frame does not decide the glide.
        const Vec2 now = delta / realDelta;
        velocity = velocity * 0.2f + now * 0.8f;
    }
    if (MoveContent(delta)) RaiseChanged();
}

void ScrollRect::EndDrag() {
    dragging = false;
    if (!inertia) velocity = {};
}

void ScrollRect::Wheel(Vec2 delta) {
    velocity = {};
    // Content moves against the wheel. A sideways-only view takes the common wheel's
    // turns too, toward the player showing what lies to the right (as further down a
    // list); a vertical-only view ignores the wheel's x.
    Vec2 move{-delta.x * scrollSensitivity, -delta.y * scrollSensitivity};
    if (!horizontal && vertical) move = {0, -delta.y * scrollSensitivity};
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) move = {delta.y * scrollSensitivity, 0};
    if (MoveContent(move)) RaiseChanged();
}

void ScrollRect::Advance(float realDelta) {
    if (dragging || realDelta <= 0) return;
    if (velocity.Length() < STOP_SPEED) {
        velocity = {};
        return;
    }
    velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), realDelta);
    const bool moved = MoveContent(velocity * realDelta);
    // Stop at an edge instead of pressing against it.
    Vec2 hidden, offset;
    Range(hidden, offset);
    if (offset.x <= 0 || offset.x >= hidden.x) velocity.x = 0;
    if (offset.y <= 0 || offset.y >= hidden.y) velocity.y = 0;
    if (moved) RaiseChanged();
}

namespace {

std::vector<Handle<ScrollRect>>& LiveViews() {
    static std::vector<Handle<ScrollRect>> live;
    return live;
}

} // namespace

void ScrollRect::OnEnable() { LiveViews().push_back(Handle<ScrollRect>(this)); }

void ScrollRect::OnDisable() {
    std::erase_if(LiveViews(), [this](const Handle<ScrollRect>& h) { return !h || h.Get() == this; });
}

void ScrollRect::AdvanceAll(float realDelta) {
    // By index: a view's change listener may enable or disable others.
    for (size_t i = 0; i < LiveViews().size(); ++i) {
        const Handle<ScrollRect> view = LiveViews()[i];
        if (ScrollRect* s = view.Get(); s && s->IsActiveAndEnabled()) s->Advance(realDelta);
    }
}

void ScrollRect::Register(TypeRegistry& registry) {
    registry.Add<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content, "the moving child (a RectTransform)")
        .Field("horizontal", &ScrollRect::horizontal, "scrolls sideways")
        .Field("vertical", &ScrollRect::vertical, "scrolls up and down")
        .Field("inertia", &ScrollRect::inertia, "glides on after a drag")
        .Field("decelerationRate", &ScrollRect::decelerationRate, "velocity left after one second of gliding")
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity, "canvas units per mouse-wheel step");
}

} // namespace engine
