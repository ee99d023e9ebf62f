#pragma once
// Routes every pointer (each touch, and the mouse, which acts as the touch
// MOUSE_FINGER_ID) to the interface. Add it to the engine after the InputSystem:
// its SampleInput then runs in the input phase right after sampling, before any
// physics or frame hook, so game code in the same frame already knows whether a
// touch belongs to the interface.
//
// A pointer that goes down goes to the topmost element under it that takes
// pointers: an enabled Graphic with raycastTarget on an active object, canvases in
// sortingOrder, then draw order (later siblings on top); a CanvasGroup with
// blocksRaycasts false takes its subtree out; scroll views cut their content to
// their viewport (and masks their children); a canvas whose GraphicRaycaster is
// disabled takes none. From the hit element up, the first Selectable is pressed (if it is
// interactable: otherwise nothing is) and the first ScrollRect is noted. Once the
// pointer moves DRAG_THRESHOLD pixels the scroll view takes it: the press is
// released without a click and the pointer drags the view. Each pointer is routed on
// its own, so two fingers hold two widgets at once (joystick and attack button).
//
// The mouse wheel scrolls the scroll view under the mouse.
//
// The toolkit's own motion (scroll inertia) runs here on real time, so it works at
// time scale 0. Layout groups are applied before routing.
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine {

class GameObject;
class Graphic;
class ScrollRect;
class Selectable;

class EventSystem : public EngineSystem {
public:
    /// Pixels a pointer moves before a scroll view takes it from a widget.
    static constexpr float DRAG_THRESHOLD = 12.0f;

    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The live event system; null when none.
    static EventSystem* Current() { return current; }

    void SampleInput() override;

    /// Whether the pointer `fingerId` is over an element that takes pointers this
    /// frame (the mouse answers even with no button down). Unknown pointers: false.
    bool IsPointerOverInterface(int fingerId) const;
    /// Any current pointer.
    bool IsPointerOverInterface() const;
    /// The topmost element at a screen point that takes pointers; null when none.
    Graphic* Raycast(Vec2 screen) const;
    /// The widget the pointer holds; null when none.
    Selectable* PressedBy(int fingerId) const;

private:
    struct Pointer {
        int finger = 0;
        Handle<Selectable> press;
        Handle<ScrollRect> scroll;
        Vec2 start{};
        bool dragging = false;
        bool seen = false;
    };
    // Where a pointer was this frame; whether it is over the interface is worked out
    // when first asked (an idle mouse is asked rarely, and a raycast walks every canvas).
    struct Over {
        int finger;
        Vec2 position;
        mutable bool known;
        mutable bool over;
    };
    bool IsOver(const Over& over) const;

    void Began(int finger, Vec2 position);
    void Moved(Pointer& pointer, Vec2 position, float realDelta);
    void Ended(Pointer& pointer, Vec2 position, bool canceled);
    Pointer* Find(int finger);

    std::vector<Pointer> pointers;
    std::vector<Over> overs;

    static inline EventSystem* current = nullptr;
};

} // namespace engine
