#pragma once
// Base of the widgets a pointer presses (Button, Toggle): interactable, the state
// colours that tint the target graphic (the Image on the same object unless set),
// and per-pointer press tracking. The event system (EventSystem.h) calls the
// Pointer… operations; widgets react in Click.
//
// A pointer holds the widget from its down on it until it goes up or is cancelled,
// wherever it moves meanwhile; a click is an up inside the rect. A widget that is
// not interactable (its flag, or a CanvasGroup above it) shows the disabled look
// (its disabledColor tints the target, and its alpha fades the whole subtree) and is
// held by nobody.
//
// An Animator on the widget's object that has a bool parameter "Pressed" gets it
// set while some pointer holds the widget and cleared when the last one lets go
// (or the widget is disabled), so a controller can show a held look and game code
// can read "held" from the animator's state.
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class TypeRegistry;

class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    /// On a #E0C68A face this gives #C9A960.
    Color pressedColor{0.897f, 0.882f, 0.70f, 1};
    /// Its alpha fades the whole widget (text and icon too).
    Color disabledColor{1, 1, 1, 0.5f};
    ObjectRef<Graphic> targetGraphic;

    /// Raised with the finger id when a pointer goes down on the widget / that pointer goes up.
    Event<int> onPointerDown;
    Event<int> onPointerUp;

    void OnDisable() override;

    /// Own flag and every CanvasGroup above.
    bool IsInteractable() const;
    /// The pointer `finger` went down on this widget and is still down.
    bool IsHeld(int finger) const;
    /// Some pointer holds it.
    bool IsPressed() const;
    Graphic* TargetGraphic() const;
    /// The tint of the target graphic in the current state.
    Color StateColor() const;

    // Interaction (the event system) -------------------------------------------
    void PointerDown(int finger);
    /// `inside`: the pointer is over the widget (a click).
    void PointerUp(int finger, bool inside);
    /// Release without a click (a drag took the pointer, a cancelled touch).
    void PointerCancel(int finger);

    /// The animator bool that follows the held state.
    static constexpr std::string_view PRESSED_PARAMETER = "Pressed";

    static void Register(TypeRegistry& registry);

protected:
    virtual void Click() {}

private:
    /// Tells the animator on this object, when it has the bool, whether it is held.
    void ShowHeld(bool value);
    std::vector<int> held;
};

} // namespace engine
