#pragma once
// A viewport (this object's rect) onto content larger than it (a child with a
// RectTransform), dragged by a touch or the mouse and gliding on after release with
// inertia. The content is kept inside: no overscroll. Its movement runs on real
// time, so a list scrolls in a paused match.
//
// normalizedPosition: x 0 shows the content's left edge, 1 its right; y 0 its
// bottom, 1 its top (an axis whose content fits reads 0 for x and 1 for y). Setting
// it, or the content size, moves the content without raising onValueChanged, so a
// listener that sets it does not loop; drags and inertia raise onValueChanged with
// the new normalized position.
//
// Drawing and hit tests cut the content to the viewport's screen box (inside the
// outline of its Image, if it has one).
#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class TypeRegistry;

class ScrollRect : public Component {
public:
    /// A direct child of this object.
    ObjectRef<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    /// The velocity left after one second of gliding.
    float decelerationRate = 0.135f;
    /// Canvas units per step of the mouse wheel.
    float scrollSensitivity = 60;

    Event<Vec2> onValueChanged;
    /// The pointer that went down inside the view went up (dragged or not).
    Event<int> onPointerUp;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    /// Resizes the content (its size delta) and keeps it inside; no event.
    void SetContentSize(Vec2 size);
    /// Canvas units per real second.
    Vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }

    // Interaction (the event system) ---------------------------------------------
    void BeginDrag(Vec2 screen);
    void Drag(Vec2 screen, float realDelta);
    void EndDrag();
    void PointerUp(int finger) { onPointerUp.Invoke(finger); }
    /// The mouse wheel turned over the view (y up: away from the player, which shows
    /// what lies above; a view that scrolls only sideways shows what lies left).
    void Wheel(Vec2 delta);
    /// Inertia; once per frame with the real delta.
    void Advance(float realDelta);
    /// Advances every live scroll view.
    static void AdvanceAll(float realDelta);

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    /// How far the content may move on each axis (>= 0), and where it is in that range.
    void Range(Vec2& hidden, Vec2& offset) const;
    /// Moves the content by `delta` canvas units, kept inside; true when it moved.
    bool MoveContent(Vec2 delta);
    void RaiseChanged();

    Vec2 velocity{};
    Vec2 lastPointer{};
    bool dragging = false;
};

} // namespace engine
