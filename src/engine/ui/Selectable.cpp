/*
 * Tracks which fingers hold a widget and turns releases into clicks. PointerDown adds a finger to
 * `held`; PointerUp and PointerCancel both take it out, but just PointerUp can lead to Click.
 * IsHeld and IsPressed read the same list, yet answer false while the widget is not interactable,
 * even if fingers are still in it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::OnDisable() {
    // PointerCancel erases from `held`, so the loop runs over a copy.
    const std::vector<int> fingers = held;
    for (int f : fingers) PointerCancel(f);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(Owner()); }

bool Selectable::IsHeld(int finger) const {
    return IsInteractable() && std::find(held.begin(), held.end(), finger) != held.end();
}

bool Selectable::IsPressed() const { return IsInteractable() && !held.empty(); }

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Owner().GetComponent<Graphic>();
}

Color Selectable::StateColor() const {
    if (!IsInteractable()) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void Selectable::PointerDown(int finger) {
    // A repeated down is ignored, so a finger is in the list at most once and a single erase
    // releases it.
    if (!IsInteractable() || std::find(held.begin(), held.end(), finger) != held.end()) return;
    held.push_back(finger);
    if (held.size() == 1) ShowHeld(true);
    onPointerDown.Invoke(finger);
}

void Selectable::PointerUp(int finger, bool inside) {
    auto it = std::find(held.begin(), held.end(), finger);
    if (it == held.end()) return;
    // The finger leaves the list before the listeners run, so IsHeld is already false for it in
    // onPointerUp.
    held.erase(it);
    if (held.empty()) ShowHeld(false);
    onPointerUp.Invoke(finger);
    // Tested after onPointerUp, whose listeners may have disabled the widget: the release is still
    // reported, but no click follows.
    if (inside && IsInteractable() && IsActiveAndEnabled()) Click();
}

void Selectable::PointerCancel(int finger) {
    auto it = std::find(held.begin(), held.end(), finger);
    if (it == held.end()) return;
    held.erase(it);
    if (held.empty()) ShowHeld(false);
    onPointerUp.Invoke(finger);
}

void Selectable::ShowHeld(bool value) {
    Animator* animator = Owner().GetComponent<Animator>();
    if (!animator || !animator->HasParameter(PRESSED_PARAMETER)) return;
    animator->SetBool(PRESSED_PARAMETER, value);
}

void Selectable::Register(TypeRegistry& registry) {
    registry.Add<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable, "reacts to pointers")
        .Field("normalColor", &Selectable::normalColor, "tint of the target graphic at rest")
        .Field("pressedColor", &Selectable::pressedColor, "tint while held")
        .Field("disabledColor", &Selectable::disabledColor, "tint when not interactable; its alpha fades the widget")
        .Field("targetGraphic", &Selectable::targetGraphic, "the graphic tinted (empty: the one on this object)");
}

} // namespace engine
