/*
 * Ties the release of a pointer on this object to the named call inherited from ButtonCall, and
 * keeps the finger's id readable for as long as that call runs.
 */
#include "interface/PointerUpCall.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace game {

void PointerUpCall::OnCreate() {
    // The scroll view wins when the object has both, so one release never runs the call twice.
    if (auto* view = Owner().GetComponent<engine::ScrollRect>())
        view->onPointerUp.AddListener(this, [this](int finger) { RunFor(finger); });
    else if (auto* widget = Owner().GetComponent<engine::Selectable>())
        widget->onPointerUp.AddListener(this, [this](int finger) { RunFor(finger); });
    else
        engine::Log::Warning("PointerUpCall (", Owner().Path(), "): no scroll view or widget for \"", call, "\"");
}

void PointerUpCall::RunFor(int finger) {
    // Restored, not cleared: a called method may end another pointer inside.
    const int outer = currentPointer;
    currentPointer = finger;
    Run();
    // If finger 1's call ends finger 2 inside it, CurrentPointer answers 1, then 2, then 1 again.
    currentPointer = outer;
}

void PointerUpCall::Register(engine::TypeRegistry& registry) {
    registry.Add<PointerUpCall>("PointerUpCall").Base<ButtonCall>();
}

} // namespace game
