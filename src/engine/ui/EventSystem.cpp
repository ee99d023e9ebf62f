/*
 * Turns the frame's touches, mouse position and wheel into calls on widgets and scroll views.
 * SampleInput applies layouts, then sends each touch through Began, Moved or Ended, which keep one
 * Pointer record per finger from press to release. Separately, overs records where each pointer is
 * in this frame and answers IsPointerOverInterface. Presses and scroll views are held as handles
 * and resolved at each use, because they can disappear while a finger is down.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine {

namespace {

/// Finds the last (topmost) graphic containing the point.
class HitWalk final : public UiWalk {
public:
    explicit HitWalk(Vec2 point) : point(point) {}
    Graphic* hit = nullptr;

protected:
    bool Enter(const Node& node) override {
        if (!node.takesPointers) return false;
        if (node.clipped && !node.clip.Contains(point)) return true; // children may not be cut the same way
        Affine2 inverse;
        // A placement that cannot be inverted, such as one scaled to zero, has no area to hit, but
        // the walk still goes on to its children.
        if (!InvertAffine(node.placement.toScreen, inverse)) return true;
        const Vec2 local = inverse.Apply(point);
        if (!node.placement.rect.Contains(local)) return true;
        // Each match overwrites the one before, so the result is right only while the walk visits
        // nodes in drawing order.
        for (Graphic* g : node.object->GetComponents<Graphic>())
            if (g->Enabled() && g->raycastTarget) hit = g;
        return true;
    }

private:
    Vec2 point;
};

// Disabled or inactive components are passed over and the search goes on upward.
template <typename T> T* FirstUp(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        if (T* t = o->GetComponent<T>(); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}

} // namespace

EventSystem::EventSystem() {
    assert(!current && "one event system at a time");
    current = this;
}

EventSystem::~EventSystem() {
    // Where asserts are compiled out a second system may have taken over current; the older one
    // must not clear it.
    if (current == this) current = nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) const {
    HitWalk walk(screen);
    // One walk object serves all the roots in rising order, so a hit on a higher canvas replaces
    // one on a lower canvas.
    for (Canvas* canvas : Canvas::Roots())
        if (GraphicRaycaster::CanvasTakesPointers(*canvas)) walk.Walk(*canvas);
    return walk.hit;
}

bool EventSystem::IsOver(const Over& o) const {
    // The answer is kept until the next SampleInput clears overs, so repeated questions in a frame
    // cost one raycast.
    if (!o.known) {
        o.over = Raycast(o.position) != nullptr;
        o.known = true;
    }
    return o.over;
}

bool EventSystem::IsPointerOverInterface(int fingerId) const {
    for (const Over& o : overs)
        if (o.finger == fingerId) return IsOver(o);
    return false;
}

bool EventSystem::IsPointerOverInterface() const {
    return std::any_of(overs.begin(), overs.end(), [this](const Over& o) { return IsOver(o); });
}

Selectable* EventSystem::PressedBy(int fingerId) const {
    for (const Pointer& p : pointers)
        if (p.finger == fingerId) return p.press.Get();
    return nullptr;
}

EventSystem::Pointer* EventSystem::Find(int finger) {
    for (Pointer& p : pointers)
        if (p.finger == finger) return &p;
    return nullptr;
}

void EventSystem::Began(int finger, Vec2 position) {
    // A finger that begins again without having ended has its old press canceled, not clicked, and
    // its record removed, so that Find meets one record per finger.
    if (Pointer* old = Find(finger)) Ended(*old, position, true);
    std::erase_if(pointers, [finger](const Pointer& p) { return p.finger == finger; });
    Pointer p;
    p.finger = finger;
    p.start = position;
    p.seen = true;
    if (Graphic* hit = Raycast(position)) {
        GameObject* object = &hit->Owner();
        if (Selectable* s = FirstUp<Selectable>(object); s && s->IsInteractable()) p.press = Handle<Selectable>(s);
        p.scroll = Handle<ScrollRect>(FirstUp<ScrollRect>(object));
    }
    pointers.push_back(p);
    // Called after the record is stored, so a handler that asks PressedBy already finds this
    // widget.
    if (Selectable* s = p.press.Get()) s->PointerDown(finger);
}

void EventSystem::Moved(Pointer& p, Vec2 position, float realDelta) {
    ScrollRect* scroll = p.scroll.Get();
    if (!scroll) return;
    // Measures the straight distance from the start, not the path travelled: an offset of (8, 8)
    // is about 11.3 and stays a press, (9, 8) is about 12.04 and starts a drag. Once set, dragging
    // lasts until the pointer ends, even if it returns to its start.
    if (!p.dragging && Vec2::Distance(position, p.start) > DRAG_THRESHOLD) {
        p.dragging = true;
        if (Selectable* s = p.press.Get()) s->PointerCancel(p.finger);
        p.press.Reset();
        // From where the pointer went down, so the content follows the finger exactly.
        scroll->BeginDrag(p.start);
    }
    if (p.dragging) scroll->Drag(position, realDelta);
}

void EventSystem::Ended(Pointer& p, Vec2 position, bool canceled) {
    // Empty once a drag has taken the pointer, so ending a drag never clicks.
    if (Selectable* s = p.press.Get()) {
        if (canceled) s->PointerCancel(p.finger);
        else {
            const RectTransform* r = s->Owner().GetComponent<RectTransform>();
            // Tests the widget's own rect rather than raycasting again, so a graphic now covering
            // the widget does not matter. Without a RectTransform the release counts as outside.
            s->PointerUp(p.finger, r && r->ContainsScreenPoint(position));
        }
    }
    p.press.Reset();
    if (ScrollRect* scroll = p.scroll.Get()) {
        if (p.dragging) scroll->EndDrag();
        scroll->PointerUp(p.finger);
    }
    p.scroll.Reset();
    p.dragging = false;
}

void EventSystem::SampleInput() {
    const float realDelta = Time::UnscaledDeltaTime();
    // The raycasts below read the rects that the layouts set.
    LayoutGroup::ApplyAll();

    overs.clear();
    // Records still unmarked after the touch loop have lost their touch; they are canceled and
    // removed below.
    for (Pointer& p : pointers) p.seen = false;
    // Copy: listeners may do anything, even read touches again.
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        // Touches are settled now, before a press handled below can change the interface.
        overs.push_back({t.fingerId, t.position, true, Raycast(t.position) != nullptr});
        Pointer* p = Find(t.fingerId);
        if (t.phase == TouchPhase::BEGAN) {
            Began(t.fingerId, t.position);
            continue;
        }
        if (!p) continue; // went down before the event system existed
        p->seen = true;
        if (t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED) {
            Ended(*p, t.position, t.phase == TouchPhase::CANCELED);
            const int finger = t.fingerId;
            std::erase_if(pointers, [finger](const Pointer& q) { return q.finger == finger; });
        } else {
            Moved(*p, t.position, realDelta);
        }
    }
    // Pointers whose touch vanished without an end.
    for (Pointer& p : pointers)
        if (!p.seen) Ended(p, p.start, true);
    std::erase_if(pointers, [](const Pointer& p) { return !p.seen; });
    // The mouse gets an entry even when idle, unless it is already among the touches.
    if (std::none_of(overs.begin(), overs.end(), [](const Over& o) { return o.finger == MOUSE_FINGER_ID; })) {
        const Vec2 mouse = Input::MousePosition();
        bool buttonActivity = false;
        for (int button = 0; button < 3; ++button)
            buttonActivity = buttonActivity || Input::GetMouseButton(button) || Input::GetMouseButtonDown(button) ||
                             Input::GetMouseButtonUp(button);
        // With a button in use the answer is settled at once; for an idle mouse it is left to
        // IsOver.
        if (buttonActivity) overs.push_back({MOUSE_FINGER_ID, mouse, true, Raycast(mouse) != nullptr});
        else overs.push_back({MOUSE_FINGER_ID, mouse, false, false});
    }

    if (const Vec2 wheel = Input::MouseScrollDelta(); wheel.x != 0 || wheel.y != 0)
        if (Graphic* hit = Raycast(Input::MousePosition()))
            if (ScrollRect* scroll = FirstUp<ScrollRect>(&hit->Owner())) scroll->Wheel(wheel);

    // Runs after routing, so this frame's drags and wheel steps are already in.
    ScrollRect::AdvanceAll(realDelta);
}

} // namespace engine
